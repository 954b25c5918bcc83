// sdl_pad_test.cpp -- pads through SDL's game controller layer, driven by SDL's virtual joysticks in this process: their buttons as the game's keys, the trigger, the sticks, plugging in and pulling out, and a whole game played from a pad.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/sdl/sdl_platform.h"
#include "shell/frame_loop.h"
#include "world/game.h"

namespace {

using platform::SdlPlatform;

// Sets an environment variable for the life of the object and removes it afterwards.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name) { put(value); }
    ~Setting() { put(nullptr); }

private:
    void put(const char* value) {
#if defined(_WIN32)
        _putenv_s(name_.c_str(), value ? value : "");
#else
        if (value)
            setenv(name_.c_str(), value, 1);
        else
            unsetenv(name_.c_str());
#endif
    }
    std::string name_;
};

// One virtual pad with every button and axis of SDL's standard pad, numbered as the game controller
// layer numbers them, so that button i of the joystick is controller button i.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Skyhook test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) throw std::runtime_error(std::string("no virtual joystick: ") + SDL_GetError());
        joystick_ = SDL_JoystickOpen(index);
        if (joystick_ == nullptr) throw std::runtime_error(std::string("cannot open the virtual joystick: ") + SDL_GetError());
        // Triggers rest fully out, as a real pad's do (the layer reads the axis's lowest value as 0).
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis which, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, which, value); }
    void unplug() {
        if (joystick_ == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

// A real SDL window (the dummy video driver: no display here) with the game controller layer up. The
// dummy window never has the focus, and SDL hands pad events only to a focused program unless told.
class SdlPad : public ::testing::Test {
protected:
    void SetUp() override { p.openWindow(240, 320, 60); }
    // Asks the backend until the condition holds: SDL looks at its joysticks at most once a millisecond.
    ::testing::AssertionResult soon(const std::function<bool()>& condition, const char* what) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            p.keyHeld(platform::KeyEscape);  // any query takes in what SDL has
            if (condition()) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ::testing::AssertionFailure() << "never: " << what;
    }
    // Long enough for the backend to have looked at the pads again.
    void settle() {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        p.keyHeld(platform::KeyEscape);
    }

    Setting video{"SDL_VIDEODRIVER", "dummy"};
    Setting audio{"SDL_AUDIODRIVER", "dummy"};
    Setting background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
    SdlPlatform p;
};

TEST_F(SdlPad, ButtonsPressTheGamesKeys) {
    VirtualPad pad;
    ASSERT_TRUE(soon([&] { return p.padCount() == 1; }, "the pad is open"));
    struct Case {
        SDL_GameControllerButton button;
        int code;  // -1: the game leaves the button alone
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, platform::KeySpace},       {SDL_CONTROLLER_BUTTON_START, platform::KeyTab},
        {SDL_CONTROLLER_BUTTON_BACK, platform::KeyS},        {SDL_CONTROLLER_BUTTON_Y, platform::KeyS},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, platform::KeyLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, platform::KeyRight},
        {SDL_CONTROLLER_BUTTON_B, -1},                       {SDL_CONTROLLER_BUTTON_X, -1},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, -1},
    };
    const int keys[] = {platform::KeySpace, platform::KeyTab, platform::KeyS, platform::KeyLeft, platform::KeyRight};
    for (const Case& c : cases) {
        pad.button(c.button, true);
        settle();
        for (const int key : keys) {
            EXPECT_EQ(p.keyHeld(key), key == c.code) << "button " << c.button << ", key " << key;
        }
        pad.button(c.button, false);
        settle();
        for (const int key : keys) {
            EXPECT_EQ(p.keyHits(key), key == c.code ? 1 : 0) << "button " << c.button << ", key " << key;
            EXPECT_FALSE(p.keyHeld(key)) << "button " << c.button << ", key " << key;
        }
    }
}

TEST_F(SdlPad, TheRightTriggerIsOnePressEachTimeItGoesPastHalfWay) {
    VirtualPad pad;
    ASSERT_TRUE(soon([&] { return p.padCount() == 1; }, "the pad is open"));
    // The layer reads the trigger's axis from -32768 (0) to 32767 (full): half way is 0, a quarter -16384.
    struct Step {
        Sint16 axis;
        int hits;
    } steps[] = {
        {-1000, 0},  // not yet half way
        {1000, 1},   // past it
        {32767, 0},  // held further
        {-12000, 0}, // eased off, but not below a quarter: still held
        {2000, 0},
        {-20000, 0}, // let go below a quarter
        {32767, 1},  // pressed again
    };
    for (const Step& step : steps) {
        pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, step.axis);
        settle();
        EXPECT_EQ(p.keyHits(platform::KeySpace), step.hits) << "trigger at " << step.axis;
    }
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    settle();
    EXPECT_EQ(p.keyHits(platform::KeySpace), 0) << "the left trigger does nothing";
}

TEST_F(SdlPad, TheStickPushedOutLastIsTheOneThatAims) {
    VirtualPad first;
    VirtualPad second;
    ASSERT_TRUE(soon([&] { return p.padCount() == 2; }, "both pads are open"));
    EXPECT_EQ(p.stick(), (platform::Stick{0, 0}));
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_TRUE(soon([&] { return p.stick() == platform::Stick{-30000, 0}; }, "the first pad's left stick aims"));
    // A stick nudged within its rest zone takes nothing over.
    second.axis(SDL_CONTROLLER_AXIS_RIGHTY, 3000);
    settle();
    EXPECT_EQ(p.stick(), (platform::Stick{-30000, 0}));
    second.axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    EXPECT_TRUE(soon([&] { return p.stick() == platform::Stick{0, -32768}; }, "the second pad's right stick aims"));
    // Let go, it still aims (from its centre, which the game reads as no change).
    second.axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    EXPECT_TRUE(soon([&] { return p.stick() == platform::Stick{0, 0}; }, "the let-go stick reads its centre"));
    first.axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
    EXPECT_TRUE(soon([&] { return p.stick() == platform::Stick{-30000, 20000}; }, "the first pad aims again"));
    // Its pad pulled out, the stick aims no more.
    first.unplug();
    EXPECT_TRUE(soon([&] { return p.padCount() == 1; }, "the pad is gone"));
    EXPECT_EQ(p.stick(), (platform::Stick{0, 0}));
}

TEST_F(SdlPad, APadPulledOutLetsGoOfWhatItHeldAndNothingElse) {
    VirtualPad keyboardLike;
    VirtualPad pulled;
    ASSERT_TRUE(soon([&] { return p.padCount() == 2; }, "both pads are open"));
    keyboardLike.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pulled.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pulled.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    ASSERT_TRUE(soon([&] { return p.keyHeld(platform::KeyRight); }, "the pad holds Right"));
    EXPECT_EQ(p.keyHits(platform::KeyLeft), 2);
    pulled.unplug();
    ASSERT_TRUE(soon([&] { return p.padCount() == 1; }, "the pad is gone"));
    EXPECT_FALSE(p.keyHeld(platform::KeyRight));
    EXPECT_TRUE(p.keyHeld(platform::KeyLeft)) << "the other pad still holds it";
    EXPECT_EQ(p.keyHits(platform::KeyRight), 1) << "the press made before stays counted";
    EXPECT_FALSE(p.keyHeld(platform::KeyEscape)) << "a pad pulled out does not end the game";
    // Plugged in again, it plays at once.
    VirtualPad again;
    ASSERT_TRUE(soon([&] { return p.padCount() == 2; }, "the pad is back"));
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(soon([&] { return p.keyHits(platform::KeyTab) == 1; }, "its Start is seen"));
}

TEST_F(SdlPad, TheWindowLosingTheFocusLetsGoOfThePadsKeys) {
    VirtualPad pad;
    ASSERT_TRUE(soon([&] { return p.padCount() == 1; }, "the pad is open"));
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    ASSERT_TRUE(soon([&] { return p.keyHeld(platform::KeyRight); }, "the pad holds Right"));
    // The window system's word that another window has the focus (the dummy driver never sends it itself).
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    lost.window.windowID = SDL_GetWindowID(p.sdlWindow());
    ASSERT_EQ(SDL_PushEvent(&lost), 1);
    EXPECT_FALSE(p.keyHeld(platform::KeyRight)) << "its release may never come: it is let go";
    EXPECT_EQ(p.keyHits(platform::KeyRight), 1);
}

// The whole game on the SDL backend, played from a pad alone: start, aim, fire, sound, pause, and the pad
// pulled out and plugged back in the middle of the run.
class SdlPadGame : public ::testing::Test {
protected:
    SdlPadGame() { startUp(game); }
    // One pass as the game's own loop runs it; what the pass waited for.
    platform::LoopWait pass() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const platform::LoopWait wait = stepGame(game);
        if (wait == platform::LoopWait::Tick) p.waitTimer();
        return wait;
    }
    ::testing::AssertionResult passUntil(const std::function<bool()>& condition, const char* what) {
        for (int i = 0; i < 300; ++i) {
            if (condition()) return ::testing::AssertionSuccess();
            pass();
        }
        return ::testing::AssertionFailure() << "never in 300 passes: " << what;
    }
    void tap(VirtualPad& pad, SDL_GameControllerButton button) {
        pad.button(button, true);
        pass();
        pad.button(button, false);
        pass();
    }

    Setting video{"SDL_VIDEODRIVER", "dummy"};
    Setting audio{"SDL_AUDIODRIVER", "dummy"};
    Setting background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"};
    SdlPlatform p;
    Game game{p};
};

TEST_F(SdlPadGame, StartAimFireSoundPauseAndAPadPulledOutMidRun) {
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(passUntil([&] { return p.padCount() == 1; }, "the pad is open"));
    tap(*pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_FALSE(game.attractMode) << "A starts a run";

    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    EXPECT_TRUE(passUntil([&] { return game.aimAngle == 135; }, "the stick aims up and right"));
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    pass();
    tap(*pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(game.aimAngle, 134) << "a tap on the D-pad turns the dial one degree";

    const std::int32_t shots = game.currentRun->wireUse;
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_TRUE(passUntil([&] { return game.currentRun->wireUse == shots + 1; }, "the trigger fires"));
    EXPECT_FLOAT_EQ(game.hook->angle, 44.0f);
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);

    tap(*pad, SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(game.soundSwitch, 0) << "Y switches the sound off";
    tap(*pad, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(game.soundSwitch, 1) << "Back switches it on again";

    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(pass(), platform::LoopWait::Events) << "Start pauses: the game waits for events";
    EXPECT_TRUE(game.paused);
    pad->button(SDL_CONTROLLER_BUTTON_START, false);
    pass();
    pad->button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(passUntil([&] { return !game.paused; }, "Start again resumes"));
    pad->button(SDL_CONTROLLER_BUTTON_START, false);

    // Pulled out while it turns the dial: the turning stops, the run goes on, nothing else changes.
    ASSERT_TRUE(passUntil([&] { return game.hook->flying == 0; }, "the hook is back"));
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    ASSERT_TRUE(passUntil([&] { return game.aimAngle > 134; }, "the D-pad turns the dial"));
    pad.reset();
    ASSERT_TRUE(passUntil([&] { return p.padCount() == 0; }, "the pad is gone"));
    const std::int32_t aim = game.aimAngle;
    for (int i = 0; i < 20; ++i) pass();
    EXPECT_EQ(game.aimAngle, aim) << "the D-pad it held is let go";
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(game.soundSwitch, 1);

    // Plugged back in, it plays on at once.
    VirtualPad again;
    ASSERT_TRUE(passUntil([&] { return p.padCount() == 1; }, "the pad is back"));
    again.axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_TRUE(passUntil([&] { return game.aimAngle == 0; }, "its stick aims left"));
}

}  // namespace

// sdl_test.cpp -- the SDL backend on SDL's dummy video and audio drivers: scaling, input, quitting, the no-display and no-sound paths, mixer channels.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace {

using platform::Letterbox;
using platform::SdlPlatform;

// Sets environment variables for one test and puts the old values back afterwards.
class Environment {
public:
    ~Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            put(it->first, it->second ? it->second->c_str() : nullptr);
        }
    }
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        put(name, value);
    }

private:
    // The C library's own call: POSIX's setenv and unsetenv, or Windows's _putenv_s (an empty value removes).
    static void put(const std::string& name, const char* value) {
#if defined(_WIN32)
        _putenv_s(name.c_str(), value ? value : "");
#else
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// SDL's dummy drivers: a window and a speaker with no display and no sound card behind them.
struct DummyDevices {
    Environment env;
    DummyDevices(const char* audioDriver = "dummy") {
        env.set("SDL_VIDEODRIVER", "dummy");
        env.set("SDL_AUDIODRIVER", audioDriver);
    }
};

// --- Letterbox and scaling ---------------------------------------------------------------------

TEST(SdlLetterbox, LargestWholeScaleCentred) {
    struct Case {
        int width, height, scale, offsetX, offsetY;
    };
    const std::array<Case, 6> cases{{
        {240, 320, 1, 0, 0},
        {479, 639, 1, 119, 159},  // not yet room for 2
        {480, 640, 2, 0, 0},
        {1920, 1080, 3, 600, 60},  // height decides
        {500, 2000, 2, 10, 680},   // width decides
        {200, 300, 1, -20, -10},   // smaller than the frame: still 1, cropped evenly
    }};
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::fit(c.width, c.height);
        EXPECT_EQ(box.scale, c.scale) << c.width << "x" << c.height;
        EXPECT_EQ(box.offsetX, c.offsetX) << c.width << "x" << c.height;
        EXPECT_EQ(box.offsetY, c.offsetY) << c.width << "x" << c.height;
    }
}

TEST(SdlLetterbox, WindowToGamePixelsRoundsDown) {
    Letterbox box;
    box.scale = 3;
    box.offsetX = 600;
    box.offsetY = 60;
    struct Case {
        int window, game;
    };
    // Over the left border the result goes negative instead of sticking at 0.
    for (const Case c : {Case{600, 0}, Case{602, 0}, Case{603, 1}, Case{599, -1}, Case{597, -1}, Case{596, -2},
                         Case{600 + 719, 239}, Case{600 + 720, 240}, Case{0, -200}}) {
        EXPECT_EQ(box.gameX(c.window), c.game) << c.window;
    }
    EXPECT_EQ(box.gameY(60 + 959), 319);
    EXPECT_EQ(box.gameY(59), -1);
}

TEST(SdlScale, ReplicatesPixelsAndLeavesTheRestAlone) {
    // A 3 x 2 frame scaled by 2 into a 9 x 6 destination with padded rows, at (2, 1).
    const std::array<std::uint32_t, 6> frame{1, 2, 3, 4, 5, 6};
    const int pitchPixels = 11;
    std::vector<std::uint32_t> dest(static_cast<std::size_t>(pitchPixels) * 6, 0xDEADu);
    platform::scaleFrame(frame.data(), 3, 2, 2, dest.data(), pitchPixels * 4, 9, 6, 2, 1);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < pitchPixels; ++x) {
            const bool inside = x >= 2 && x < 8 && y >= 1 && y < 5;
            const std::uint32_t expected = inside ? frame[static_cast<std::size_t>(((y - 1) / 2) * 3 + (x - 2) / 2)]
                                                  : 0xDEADu;
            ASSERT_EQ(dest[static_cast<std::size_t>(y * pitchPixels + x)], expected) << x << "," << y;
        }
    }
}

TEST(SdlScale, ClipsToASmallerDestination) {
    // Frame 4 x 4 at scale 1 and 2, placed partly off every edge of a 3 x 3 destination.
    std::array<std::uint32_t, 16> frame{};
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(100 + i);
    for (int scale : {1, 2}) {
        std::vector<std::uint32_t> dest(9, 0);
        platform::scaleFrame(frame.data(), 4, 4, scale, dest.data(), 3 * 4, 3, 3, -1, -1);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                const int sx = (x + 1) / scale, sy = (y + 1) / scale;
                EXPECT_EQ(dest[static_cast<std::size_t>(y * 3 + x)], frame[static_cast<std::size_t>(sy * 4 + sx)])
                    << "scale " << scale << " at " << x << "," << y;
            }
        }
    }
}

// --- Window ------------------------------------------------------------------------------------

TEST(SdlWindow, NoDisplayIsFatalWithTheGraphicsMessage) {
#if !defined(SDL_VIDEO_DRIVER_X11) && !defined(SDL_VIDEO_DRIVER_WAYLAND)
    GTEST_SKIP() << "this SDL's video driver is the system's own desktop, never missing";
#endif
    Environment env;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.set(name, nullptr);
    SdlPlatform p;
    try {
        p.openWindow(240, 320, 60);
        FAIL() << "opened a window without a display";
    } catch (const platform::Fatal& failure) {
        EXPECT_STREQ(failure.what(), "Unable to set graphics mode");
    }
}

TEST(SdlWindow, UnusableVideoDriverIsFatalToo) {
    Environment env;
    env.set("SDL_VIDEODRIVER", "no-such-driver");
    SdlPlatform p;
    EXPECT_THROW(p.openWindow(240, 320, 60), platform::Fatal);
}

TEST(SdlWindow, PresentScalesTheFrameIntoTheMiddleOfTheWindow) {
    DummyDevices devices;
    SdlPlatform p;
    p.openWindow(240, 320, 60);
    ASSERT_NE(p.sdlWindow(), nullptr);
    SDL_SetWindowSize(p.sdlWindow(), 500, 700);  // scale 2 at (10, 30)
    p.canvas().setClearColour({10, 76, 117});
    p.canvas().clear();
    p.canvas().setColour({255, 200, 0});
    p.canvas().fillRect(239, 319, 1, 1);  // the bottom-right pixel
    p.present();
    SDL_Surface* surface = SDL_GetWindowSurface(p.sdlWindow());
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 500);
    ASSERT_EQ(surface->h, 700);
    auto colourAt = [&](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        std::uint32_t value = 0;
        std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
        std::array<Uint8, 3> rgb{};
        SDL_GetRGB(value, surface->format, &rgb[0], &rgb[1], &rgb[2]);
        return rgb;
    };
    using Colour = std::array<Uint8, 3>;
    EXPECT_EQ(colourAt(10, 30), (Colour{10, 76, 117}));
    EXPECT_EQ(colourAt(250, 350), (Colour{10, 76, 117}));
    EXPECT_EQ(colourAt(10 + 477, 30 + 637), (Colour{10, 76, 117}));
    EXPECT_EQ(colourAt(10 + 478, 30 + 638), (Colour{255, 200, 0}));
    EXPECT_EQ(colourAt(10 + 479, 30 + 639), (Colour{255, 200, 0}));
    // The letterbox is black.
    for (const auto& [x, y] : {std::pair{9, 30}, std::pair{490, 30}, std::pair{250, 29}, std::pair{250, 670},
                               std::pair{0, 0}, std::pair{499, 699}})
        EXPECT_EQ(colourAt(x, y), (Colour{0, 0, 0})) << x << "," << y;
}

// At 1:1 the frame is drawn straight into the window's pixels; a resize takes it back out, whole,
// before those pixels go away, and a return to 1:1 draws in the window again.
TEST(SdlWindow, AtOneToOneTheFrameIsDrawnInTheWindowItselfAndSurvivesResizes) {
    DummyDevices devices;
    SdlPlatform p;
    p.openWindow(240, 320, 60);
    ASSERT_NE(p.sdlWindow(), nullptr);
    SDL_SetWindowSize(p.sdlWindow(), 240, 320);  // the dummy display is large enough to open at 2x
    auto drawFrame = [&](platform::Rgb sky) {
        p.canvas().setClearColour(sky);
        p.canvas().clear();
        p.canvas().setColour({255, 200, 0});
        p.canvas().fillRect(0, 0, 1, 1);  // the top-left pixel
    };
    auto windowPixel = [&](int x, int y) {
        SDL_Surface* surface = SDL_GetWindowSurface(p.sdlWindow());
        std::uint32_t value = 0;
        std::memcpy(&value, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        return value & 0xFFFFFFu;
    };
    drawFrame({10, 76, 117});
    p.present();
    ASSERT_TRUE(p.canvas().drawsElsewhere());
    EXPECT_EQ(p.canvas().pixels(), SDL_GetWindowSurface(p.sdlWindow())->pixels);

    drawFrame({1, 2, 3});
    EXPECT_EQ(windowPixel(5, 5), 0x010203u);  // drawn in place, before presenting
    p.present();
    EXPECT_EQ(windowPixel(0, 0), 0xFFC800u);

    // Enlarged after drawing: the frame leaves the old pixels whole and is shown scaled.
    drawFrame({4, 5, 6});
    SDL_SetWindowSize(p.sdlWindow(), 480, 640);
    p.present();
    EXPECT_FALSE(p.canvas().drawsElsewhere());
    EXPECT_EQ(p.canvas().pixel(5, 5), 0xFF040506u);
    EXPECT_EQ(windowPixel(1, 1), 0xFFC800u);
    EXPECT_EQ(windowPixel(2, 2), 0x040506u);
    EXPECT_EQ(windowPixel(479, 639), 0x040506u);

    SDL_SetWindowSize(p.sdlWindow(), 240, 320);
    drawFrame({7, 8, 9});
    p.present();
    EXPECT_TRUE(p.canvas().drawsElsewhere());
    EXPECT_EQ(windowPixel(239, 319), 0x070809u);

    // Closing the window hands the frame back to the canvas first.
    p.closeWindow();
    EXPECT_FALSE(p.canvas().drawsElsewhere());
    EXPECT_EQ(p.canvas().pixel(239, 319), 0xFF070809u);
}

// The launch size: whole factors of the frame, 64 pixels spare each way, never below 1.
TEST(SdlWindow, LaunchScaleIsTheLargestThatLeavesRoom) {
    struct Case {
        int width, height, scale;
    };
    for (const Case c : {Case{800, 600, 1}, Case{240, 320, 1}, Case{100, 100, 1}, Case{1366, 768, 2},
                         Case{1366, 704, 2}, Case{1366, 703, 1}, Case{1920, 1080, 3}, Case{1920, 1050, 3},
                         Case{2560, 1440, 4}, Case{3840, 2160, 6}, Case{600, 2000, 2}}) {
        EXPECT_EQ(platform::launchScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

// On a scaled display the factor counts device pixels, and the room grows as the title bar does: a
// 2880 x 1800 panel at 200 % (1440 x 900 units) opens the game at 5 times, as X11 does on it.
TEST(SdlWindow, LaunchScaleCountsDevicePixels) {
    struct Case {
        int width, height;
        double density;
        int scale;
    };
    for (const Case c : {Case{1440, 900, 2.0, 5}, Case{960, 540, 2.0, 2}, Case{1920, 1080, 1.0, 3},
                         Case{1280, 720, 1.5, 3}, Case{1536, 864, 1.25, 3}, Case{1280, 800, 2.0, 4},
                         Case{1707, 960, 1.5, 4}, Case{300, 300, 3.0, 2}, Case{200, 300, 1.5, 1}}) {
        EXPECT_EQ(platform::launchScale(c.width, c.height, c.density), c.scale)
            << c.width << "x" << c.height << " at " << c.density;
    }
}

// The pointer comes in the window system's units; the picture is placed in device pixels.
TEST(SdlWindow, PointerUnitsBecomeDevicePixels) {
    struct Case {
        int position, units, pixels, device;
    };
    for (const Case c : {Case{100, 480, 480, 100}, Case{100, 480, 960, 200}, Case{101, 480, 720, 151},
                         Case{-1, 480, 720, -2}, Case{0, 576, 720, 0}, Case{575, 576, 720, 718},
                         Case{7, 0, 0, 7}}) {
        EXPECT_EQ(platform::toDevicePixels(c.position, c.units, c.pixels), c.device)
            << c.position << " of " << c.units << " units, " << c.pixels << " pixels";
    }
}

// Wayland first, but on GNOME, which draws no title bars for Wayland windows, only where SDL can load
// libdecor to draw its own; else X11 first, so the window keeps a frame.
TEST(SdlWindow, VideoDriversWaylandFirstUnlessGnomeHasNoDecorations) {
    struct Case {
        const char* desktop;
        bool decorations;
        const char* order;
    };
    for (const Case c : {Case{"GNOME", true, "wayland,x11"}, Case{"GNOME", false, "x11,wayland"},
                         Case{"ubuntu:GNOME", false, "x11,wayland"}, Case{"KDE", false, "wayland,x11"},
                         Case{"sway", false, "wayland,x11"}, Case{nullptr, false, "wayland,x11"},
                         Case{"", true, "wayland,x11"}}) {
        EXPECT_STREQ(platform::videoDriverOrder(c.desktop, c.decorations), c.order)
            << (c.desktop ? c.desktop : "no desktop") << (c.decorations ? ", libdecor" : ", no libdecor");
    }
}

TEST(SdlWindow, OpensAtTheLaunchScaleOfItsDisplay) {
    DummyDevices devices;
    SdlPlatform p;
    p.openWindow(240, 320, 60);
    ASSERT_NE(p.sdlWindow(), nullptr);
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const int scale = platform::launchScale(usable.w, usable.h);
    int width = 0, height = 0;
    SDL_GetWindowSize(p.sdlWindow(), &width, &height);
    EXPECT_EQ(width, 240 * scale);
    EXPECT_EQ(height, 320 * scale);
    // It can still be made as small as the frame, and no smaller.
    int minWidth = 0, minHeight = 0;
    SDL_GetWindowMinimumSize(p.sdlWindow(), &minWidth, &minHeight);
    EXPECT_EQ(minWidth, 240);
    EXPECT_EQ(minHeight, 320);
}

// The seed is read from this clock once at start-up: time since the program started lands in a
// narrow range at every launch, so the clock has to count from outside the process.
TEST(SdlTime, MillisecondsCountFromOutsideTheProcess) {
    SdlPlatform p;
    const auto wall = static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     std::chrono::system_clock::now().time_since_epoch())
                                                     .count());
    const std::uint32_t gap = p.milliseconds() - wall;  // modulo 2^32, as the clock wraps
    EXPECT_LT(gap, 1000u) << "the clock reads " << p.milliseconds() << ", the wall clock " << wall;
}

// --- Input -------------------------------------------------------------------------------------

void pushKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void pushEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
}

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { p.openWindow(240, 320, 60); }
    DummyDevices devices;
    SdlPlatform p;
};

TEST_F(SdlInput, KeyPressesBecomeHitsInTheGamesCodesAndRepeatsDoNot) {
    struct Case {
        SDL_Keycode key;
        int code;
    };
    for (const Case c : {Case{SDLK_ESCAPE, 27}, Case{SDLK_TAB, 9}, Case{SDLK_SPACE, 32}, Case{SDLK_m, 77},
                         Case{SDLK_s, 83}, Case{SDLK_a, 65}, Case{SDLK_d, 68}, Case{SDLK_LEFT, 256},
                         Case{SDLK_RIGHT, 257}}) {
        pushKey(SDL_KEYDOWN, c.key);
        pushKey(SDL_KEYDOWN, c.key, 1);  // auto-repeat while held
        pushKey(SDL_KEYDOWN, c.key, 1);
        EXPECT_TRUE(p.keyHeld(c.code)) << c.code;
        pushKey(SDL_KEYUP, c.key);
        pushKey(SDL_KEYDOWN, c.key);
        pushKey(SDL_KEYUP, c.key);
        EXPECT_EQ(p.keyHits(c.code), 2) << c.code;
        EXPECT_EQ(p.keyHits(c.code), 0) << c.code;
        EXPECT_FALSE(p.keyHeld(c.code)) << c.code;
    }
}

// F11 and Alt+Enter belong to the window: they switch fullscreen there and back to the same size,
// and the game's input never hears of them. Enter without Alt is still the game's.
TEST_F(SdlInput, FullscreenKeysSwitchTheWindowAndNeverReachTheGame) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
    };
    SDL_SetWindowSize(p.sdlWindow(), 700, 660);
    for (const Case c : {Case{SDLK_F11, KMOD_NONE}, Case{SDLK_RETURN, KMOD_LALT}, Case{SDLK_RETURN, KMOD_RALT},
                         Case{SDLK_KP_ENTER, KMOD_LALT}}) {
        for (const bool fullscreen : {true, false}) {
            pushKey(SDL_KEYDOWN, c.key, 0, c.modifiers);
            pushKey(SDL_KEYDOWN, c.key, 1, c.modifiers);  // auto-repeat does not switch back
            pushKey(SDL_KEYUP, c.key, 0, c.modifiers);
            EXPECT_EQ(p.keyHits(13), 0) << c.key;
            EXPECT_FALSE(p.keyHeld(13)) << c.key;
            EXPECT_EQ((SDL_GetWindowFlags(p.sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP,
                      fullscreen)
                << c.key;
        }
        int width = 0, height = 0;
        SDL_GetWindowSize(p.sdlWindow(), &width, &height);
        EXPECT_EQ(width, 700) << c.key;
        EXPECT_EQ(height, 660) << c.key;
    }
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pushKey(SDL_KEYUP, SDLK_RETURN);
    EXPECT_EQ(p.keyHits(13), 1);
    EXPECT_EQ(SDL_GetWindowFlags(p.sdlWindow()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlInput, HitsOfOneKeyWaitForItsOwnQuery) {
    pushKey(SDL_KEYDOWN, SDLK_s);
    pushKey(SDL_KEYUP, SDLK_s);
    EXPECT_EQ(p.keyHits(platform::KeyM), 0);  // drains the queue, but the S press is kept
    EXPECT_EQ(p.mouseHits(), 0);
    EXPECT_EQ(p.keyHits(platform::KeyS), 1);
}

TEST_F(SdlInput, LosingFocusReleasesHeldKeys) {
    pushKey(SDL_KEYDOWN, SDLK_SPACE);
    ASSERT_TRUE(p.keyHeld(platform::KeySpace));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    EXPECT_FALSE(p.keyHeld(platform::KeySpace));
}

TEST_F(SdlInput, LeftClicksCountAndTheMouseMapsThroughTheLetterbox) {
    SDL_SetWindowSize(p.sdlWindow(), 500, 700);  // scale 2 at (10, 30)
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 11;
    event.button.y = 31;
    SDL_PushEvent(&event);
    SDL_PushEvent(&event);
    event.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&event);
    EXPECT_EQ(p.mouseHits(), 2);
    EXPECT_EQ(p.mouseHits(), 0);
    EXPECT_EQ(p.mouseX(), 0);
    EXPECT_EQ(p.mouseY(), 0);

    struct Case {
        int windowX, windowY, gameX, gameY;
    };
    for (const Case c : {Case{10 + 2 * 120 + 1, 30 + 2 * 160, 120, 160}, Case{489, 669, 239, 319},
                         Case{490, 670, 240, 320}, Case{9, 29, -1, -1}, Case{0, 0, -5, -15}}) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = c.windowX;
        motion.motion.y = c.windowY;
        SDL_PushEvent(&motion);
        EXPECT_EQ(p.mouseX(), c.gameX) << c.windowX;
        EXPECT_EQ(p.mouseY(), c.gameY) << c.windowY;
    }
}

TEST_F(SdlInput, ClosingTheWindowHoldsEscape) {
    EXPECT_FALSE(p.keyHeld(platform::KeyEscape));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
    EXPECT_TRUE(p.keyHeld(platform::KeyEscape));
    EXPECT_TRUE(p.keyHeld(platform::KeyEscape));
    // Outside the pause a close gives no Tab: the game would pause on its way out.
    EXPECT_EQ(p.keyHits(platform::KeyTab), 0);
}

TEST_F(SdlInput, QuitDuringThePauseLetsThePauseLoopEnd) {
    pushEvent(SDL_QUIT);
    int waits = 0;
    // The game's pause loop; a quit must end it rather than leave it waiting for ever.
    while (p.keyHits(platform::KeyTab) == 0) {
        ASSERT_LT(waits, 3) << "the pause loop never saw a Tab";
        p.waitForEvents();
        ++waits;
    }
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(p.keyHeld(platform::KeyEscape));
}

TEST_F(SdlInput, WaitForEventsTakesInWhatArrived) {
    pushKey(SDL_KEYDOWN, SDLK_TAB);
    p.waitForEvents();
    EXPECT_TRUE(p.keyHeld(platform::KeyTab));
    EXPECT_EQ(p.keyHits(platform::KeyTab), 1);
    EXPECT_FALSE(p.keyHeld(platform::KeyEscape));
}

// --- Sound -------------------------------------------------------------------------------------

// A RIFF WAVE of 16-bit mono PCM holding a quiet square wave.
std::vector<unsigned char> makeWave(int rate, int samples) {
    std::vector<unsigned char> bytes;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples) * 2;
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate) * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int i = 0; i < samples; ++i) put16(static_cast<std::uint16_t>((i / 20) % 2 ? 1000 : -1000));
    return bytes;
}

// Waits for a condition the mixer thread brings about, with a deadline far beyond any stall.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        SDL_Delay(10);
    }
    return condition();
}

TEST(SdlSound, ChannelsAreReusedAndStaleHandlesPauseNothing) {
    DummyDevices devices;
    SdlPlatform p;
    p.openWindow(240, 320, 60);
    ASSERT_TRUE(p.soundAvailable());
    const std::vector<unsigned char> shortWave = makeWave(22050, 441);        // 20 ms
    const std::vector<unsigned char> longWave = makeWave(8000, 8000 * 30);    // 30 s
    p.registerFile("sounds/short.wav", shortWave.data(), shortWave.size());
    p.registerFile("sounds/long.wav", longWave.data(), longWave.size());
    const auto blip = p.loadSound("incbin::sounds/short.wav");
    const auto drone = p.loadSound("incbin::sounds/long.wav");
    ASSERT_NE(blip->backendData, nullptr);

    const platform::Channel old = p.playSound(*blip);
    ASSERT_FALSE(old.empty());
    ASSERT_TRUE(eventually([&] { return Mix_Playing(old.number) == 0; }));

    // The mixer hands the finished number straight to the next sound.
    const platform::Channel fresh = p.playSound(*drone);
    ASSERT_EQ(fresh.number, old.number);
    EXPECT_NE(fresh.generation, old.generation);
    p.pauseChannel(old);
    EXPECT_EQ(Mix_Paused(fresh.number), 0) << "a stale handle paused the newer sound";
    p.pauseChannel(fresh);
    EXPECT_NE(Mix_Paused(fresh.number), 0);

    // A paused channel stays taken until nothing else is free, then gives way.
    std::vector<int> numbers;
    for (int i = 0; i < 31; ++i) numbers.push_back(p.playSound(*drone).number);
    for (int i = 0; i < 31; ++i) EXPECT_NE(numbers[static_cast<std::size_t>(i)], fresh.number);
    const platform::Channel reclaimed = p.playSound(*drone);
    EXPECT_EQ(reclaimed.number, fresh.number);
    EXPECT_EQ(Mix_Paused(reclaimed.number), 0);
    EXPECT_TRUE(p.playSound(*drone).empty());  // every channel busy, none paused
}

// A sound starts in the mixer's next buffer and is heard once the buffers ahead of it have played: the
// buffer the device really opened must stay small (at most 512 frames, under 12 ms).
TEST(SdlSound, TheMixerFillsBuffersOfAtMost512Frames) {
    DummyDevices devices;
    SdlPlatform p;
    p.openWindow(240, 320, 60);
    ASSERT_TRUE(p.soundAvailable());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    std::atomic<int> bufferBytes{0};
    Mix_SetPostMix([](void* seen, Uint8*, int length) { static_cast<std::atomic<int>*>(seen)->store(length); },
                   &bufferBytes);
    const bool mixed = eventually([&] { return bufferBytes.load() > 0; });
    Mix_SetPostMix(nullptr, nullptr);
    ASSERT_TRUE(mixed);
    const int frames = bufferBytes.load() / (channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 512);
    EXPECT_LT(1000.0 * frames / rate, 12.0) << frames << " frames at " << rate << " Hz";
}

// Where the driver does not say what its device plays at (SDL's dummy one says nothing), the mixer
// asks for 44.1 kHz, and a device that takes any rate gives it that.
TEST(SdlSound, WithoutTheDevicesRateTheMixerOpensAt44100Hz) {
    DummyDevices devices;
    SdlPlatform p;
    p.openWindow(240, 320, 60);
    ASSERT_TRUE(p.soundAvailable());
    SDL_AudioSpec device{};
    ASSERT_NE(SDL_GetDefaultAudioInfo(nullptr, &device, 0), 0) << "the dummy driver now reports " << device.freq << " Hz";
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(rate, 44100);
}

// The buffers stay small, but the server is asked to keep 30 ms of them queued, so that a busy machine
// leaves no holes: libpulse reads PULSE_LATENCY_MSEC in the game's own process as SDL connects its stream.
// A player's own value is left alone. (libpulse, and so this, is Linux's alone.)
#if defined(__linux__)
TEST(SdlSound, TheMixerAsksTheSoundServerToQueue30Milliseconds) {
    struct Case {
        const char* before;
        const char* asked;
    };
    for (const Case& c : {Case{nullptr, "30"}, Case{"90", "90"}}) {
        DummyDevices devices;
        devices.env.set("PULSE_LATENCY_MSEC", c.before);
        SdlPlatform p;
        p.openWindow(240, 320, 60);
        ASSERT_TRUE(p.soundAvailable());
        const char* asked = std::getenv("PULSE_LATENCY_MSEC");
        ASSERT_NE(asked, nullptr) << "set before: " << (c.before ? c.before : "nothing");
        EXPECT_STREQ(asked, c.asked);
    }
}
#endif

TEST(SdlSound, NoSoundDeviceWarnsOnceAndPlaysOnSilently) {
    DummyDevices devices("nonexistent-driver");
    SdlPlatform p;
    testing::internal::CaptureStderr();
    p.openWindow(240, 320, 60);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(p.soundAvailable());
    EXPECT_EQ(warning.rfind("Skyhook Tower: no sound device (", 0), 0u) << warning;
    EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;

    const std::vector<unsigned char> wave = makeWave(22050, 441);
    p.registerFile("sounds/short.wav", wave.data(), wave.size());
    const auto blip = p.loadSound("incbin::sounds/short.wav");
    const platform::Channel channel = p.playSound(*blip);
    EXPECT_TRUE(channel.empty());
    p.pauseChannel(channel);
    p.pauseChannel(platform::Channel{0, 1});
    p.present();  // the window goes on working
}

}  // namespace

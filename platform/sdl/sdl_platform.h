// sdl_platform.h -- the desktop backend: the SDL window, sound, keyboard, mouse and pads tied together with a steady clock and the pause's waits.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sdl/sdl_frame.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_window.h"

union SDL_Event;

namespace platform {

// Notes on behaviour the game relies on:
// - Closing the window counts as Escape held from then on, so the game ends as if the player
//   had quit. While the game sits in the pause (waitForEvents), a close also reports one Tab
//   hit, since the pause loop asks for nothing else; the game then resumes and sees Escape.
// - log() lines go to stderr only when the environment variable SKYHOOK_LOG is set.
// - F11 and Alt+Enter switch the window to desktop fullscreen and back to its size before; those keys
//   never reach keyHits or keyHeld.
// - milliseconds() reads the wall clock, so it differs from launch to launch.
// - In the pause a pad's Start is seen within 100 ms (the pause sleeps on the window system, which knows
//   nothing of pads).
class SdlPlatform : public Platform {
public:
    // The benchmarks open the mixer other ways; the game opens it as ShippedMixer says.
    explicit SdlPlatform(MixerSetting mixer = ShippedMixer);
    ~SdlPlatform() override;

    void closeWindow() override;
    void present() override;
    Channel playSound(const Sound& sound) override;
    void pauseChannel(Channel channel) override;
    int keyHits(int code) override;
    bool keyHeld(int code) override;
    int mouseHits() override;
    int mouseX() override;
    int mouseY() override;
    Stick stick() override;
    void showPointer(bool visible) override;
    void waitForEvents() override;
    std::uint32_t milliseconds() override;
    void startTimer(int ticksPerSecond) override;
    void waitTimer() override;
    void log(std::string_view line) override;

    bool soundAvailable() const { return mixer_.isOpen(); }
    SDL_Window* sdlWindow() const { return window_.sdlWindow(); }  // for tests that resize or read the window
    bool quitRequested() const { return quitRequested_; }
    int padCount() const { return input_.padCount(); }  // pads open now

protected:
    void openWindowBackend(int width, int height, int refreshHz) override;
    void prepareSound(Sound& sound, std::span<const unsigned char> file, Wave wave) override;

private:
    void pumpEvents();
    void handleEvent(const SDL_Event& event);
    void showFrame();
    bool openOnWayland(int width, int height);
    double nowMs() const;
    void sleepUntil(double targetMs) const;

    bool videoUp_ = false;
    SdlWindow window_;
    FramePresenter presenter_;
    SdlMixer mixer_;
    SdlInput input_;
    bool quitRequested_ = false;
    bool repaintDue_ = false;
    bool logToStderr_ = false;
    double lastPumpMs_ = -1.0e9;  // when the window system was last asked for its events
    std::chrono::steady_clock::time_point clockStart_;
    FrameTimer timer_;
};

}  // namespace platform

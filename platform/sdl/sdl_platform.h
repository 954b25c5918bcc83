// sdl_platform.h -- the real backend: an SDL window scaled to whole pixels, the SDL_mixer speaker, keyboard and mouse, a steady clock.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/platform.h"

// Kept opaque so that game code including this header never sees SDL.
struct SDL_Window;
struct Mix_Chunk;
union SDL_Event;

namespace platform {

// How the 240 x 320 frame sits in a window of a given size: the largest whole scale that fits
// (at least 1), centred; the rest is black.
struct Letterbox {
    int scale = 1;
    int offsetX = 0;
    int offsetY = 0;

    static Letterbox fit(int windowWidth, int windowHeight);
    // Window pixel to game pixel, rounding toward minus infinity, so that points over the
    // left or top border come out negative rather than 0.
    int gameX(int windowX) const;
    int gameY(int windowY) const;
};

// The whole scale a window opens at on a display with this usable area: the largest that leaves
// 64 pixels spare across and down (room for the title bar and frame), and at least 1.
int launchScale(int usableWidth, int usableHeight);

// Scales a frame of 32-bit pixels by whole pixels into a 32-bit destination of the given size
// whose rows are pitchBytes apart, the frame's top-left at (offsetX, offsetY). Whatever falls
// outside the destination is clipped; destination pixels outside the frame are left alone.
void scaleFrame(const std::uint32_t* source, int width, int height, int scale, std::uint32_t* destination,
                int pitchBytes, int destinationWidth, int destinationHeight, int offsetX, int offsetY);

// Notes on behaviour the game relies on:
// - Closing the window counts as Escape held from then on, so the game ends as if the player
//   had quit. While the game sits in the pause (waitForEvents), a close also reports one Tab
//   hit, since the pause loop asks for nothing else; the game then resumes and sees Escape.
// - Without a sound device the game plays on silently after one warning line on stderr.
// - log() lines go to stderr only when the environment variable SKYHOOK_LOG is set.
// - The window opens at launchScale() of the primary display. F11 and Alt+Enter switch it to
//   desktop fullscreen and back to its size before; those keys never reach keyHits or keyHeld.
//   On a Steam Deck (the environment variable SteamDeck is 1, as Steam sets it there) it opens
//   fullscreen: the game at twice its size in the middle of the Deck's 1280 x 800.
// - milliseconds() reads the wall clock, so it differs from launch to launch.
// - Pads come through SDL's game controller layer, so any pad SDL knows has the same buttons. Its events
//   reach the game only while the window has the focus (SDL's own rule). In the pause a pad's Start is
//   seen within 100 ms (the pause sleeps on the window system, which knows nothing of pads).
class SdlPlatform : public Platform {
public:
    SdlPlatform();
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

    bool soundAvailable() const { return audioOpen_; }
    SDL_Window* sdlWindow() const { return window_; }  // for tests that resize or read the window
    bool quitRequested() const { return quitRequested_; }
    int padCount() const { return static_cast<int>(pads_.size()); }  // pads open now

protected:
    void openWindowBackend(int width, int height, int refreshHz) override;
    void prepareSound(Sound& sound, std::span<const unsigned char> file, Wave wave) override;

private:
    static constexpr int MixerChannels = 32;

    // An open pad: what it holds down and where its two sticks are.
    struct Pad {
        void* controller = nullptr;  // SDL's game controller
        std::set<int> held;          // the game's keys its buttons hold
        std::array<Stick, 2> sticks{};  // left, right
        bool triggerDown = false;    // the right trigger is past half way
    };

    // What the border was last painted for: a surface, and its size.
    struct SurfaceKey {
        const void* surface = nullptr;
        int width = 0, height = 0;
        friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
    };

    void openAudio();
    void blitFrame();
    // Takes the frame back into the canvas's own memory before the window's pixels go away.
    void leaveWindowPixels();
    Letterbox windowLetterbox() const;
    void pumpEvents();
    void handleEvent(const SDL_Event& event);
    void handlePadEvent(const SDL_Event& event);
    void openPad(int deviceIndex);
    void closePad(std::int32_t instance);
    void pressPadKey(Pad& pad, int code, bool down);
    void toggleFullscreen();
    double nowMs() const;
    void sleepUntil(double targetMs) const;

    SDL_Window* window_ = nullptr;
    bool videoUp_ = false;
    bool audioUp_ = false;   // the SDL audio subsystem
    bool audioOpen_ = false;  // the mixer's output device
    std::vector<Mix_Chunk*> chunks_;
    std::array<std::uint32_t, MixerChannels> generations_{};

    std::map<int, int> hits_;
    std::set<int> held_;
    bool padsUp_ = false;  // the game controller subsystem
    std::map<std::int32_t, Pad> pads_;  // by SDL's joystick instance id
    std::int32_t aimingPad_ = -1;  // the pad, and which of its sticks, that last left its rest zone
    int aimingStick_ = 0;
    int mouseHits_ = 0;
    int windowMouseX_ = 0, windowMouseY_ = 0;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the window's size before it went fullscreen
    bool quitRequested_ = false;
    bool repaintDue_ = false;
    bool logToStderr_ = false;
    double lastPumpMs_ = -1.0e9;  // when the window system was last asked for its events

    SurfaceKey surfaceKey_;
    // While the window is exactly the frame's size, the canvas draws straight into the window's
    // pixels (no copy a pass); this is the window size that held when it moved there.
    bool drawingInWindow_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    std::vector<std::uint32_t> converted_;  // the frame in the window's own pixel format, when it differs
    std::chrono::steady_clock::time_point clockStart_;
    FrameTimer timer_;
};

}  // namespace platform

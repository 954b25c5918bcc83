// headless_platform.h -- a real platform with no window and no speaker: scripted input, recorded sound, a clock that never sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Tests and tools drive the real game code through this backend and read its canvas pixel by
// pixel. Input is given pass by pass: what a test posts before a pass is what the window
// system would have delivered by then.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    // --- Scripting input ------------------------------------------------------------
    void pressKey(int code);               // one press and release: one hit, not held afterwards
    void setKeyHeld(int code, bool down);  // a press (one hit) when going down; held until released
    void click();                          // one press and release of the left button
    void moveMouse(int x, int y);
    void setStick(int x, int y);  // the stick the player moved last is now at (x, y)
    // Input that the window system delivers while the game waits for events (the pause).
    // Each waitForEvents() runs the oldest queued step; with none queued it throws
    // std::logic_error, since a headless game would otherwise wait forever.
    void queueWhileWaiting(std::function<void(HeadlessPlatform&)> step);

    // --- What the game did ----------------------------------------------------------
    struct SoundStart {
        std::uint64_t pass;  // presents made before the start
        std::string name;    // "sounds/grab.wav"
        Channel channel;
    };
    const std::vector<SoundStart>& soundsStarted() const { return soundsStarted_; }
    // Every pause request, with whether it paused a sound that was still playing.
    struct PauseRequest {
        std::uint64_t pass;
        Channel channel;
        bool pausedSomething;
        std::string name;  // the sound paused, when one was
    };
    const std::vector<PauseRequest>& pauseRequests() const { return pauseRequests_; }
    const std::vector<std::string>& logLines() const { return logLines_; }
    std::uint64_t presents() const { return presents_; }
    // For each present, the frame timer's waits since the pass it shows first asked for input: 0 when
    // the picture went up in the tick it was drawn in, 1 when it sat out a wait first.
    const std::vector<int>& waitsBeforeShown() const { return waitsBeforeShown_; }
    bool pointerShown() const { return pointerShown_; }
    int pointerRequests() const { return pointerRequests_; }  // show/hide calls so far
    bool windowOpen() const { return windowOpen_; }
    void clearRecords();

    // --- Time -------------------------------------------------------------------
    // The clock moves only when the game waits on its timer, or when a test moves it.
    void advanceClock(double milliseconds) { nowMs_ += milliseconds; }
    double clockMs() const { return nowMs_; }
    // Set before start-up to fix the millisecond clock's reading, and so the random seed.
    void setClockMs(double milliseconds) { nowMs_ = milliseconds; }
    int timerWaits() const { return timerWaits_; }

    // --- Platform ---------------------------------------------------------------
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

protected:
    void openWindowBackend(int width, int height, int refreshHz) override;
    void prepareSound(Sound& sound, std::span<const unsigned char> file, Wave wave) override;

private:
    struct Playing {
        std::uint32_t generation = 0;
        std::string name;
        double endsAtMs = 0.0;
        bool active = false;
        bool paused = false;
    };
    int freeChannel();
    // Notes the timer's waits at the first input query since the last present.
    void inputAsked();

    std::map<int, int> hits_;
    std::set<int> held_;
    int mouseHits_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    Stick stick_;
    std::deque<std::function<void(HeadlessPlatform&)>> waitSteps_;
    std::vector<SoundStart> soundsStarted_;
    std::vector<PauseRequest> pauseRequests_;
    std::vector<std::string> logLines_;
    std::vector<Playing> channels_;
    std::uint64_t presents_ = 0;
    std::vector<int> waitsBeforeShown_;
    int waitsAtFirstQuestion_ = -1;  // -1: no input asked for since the last present
    bool pointerShown_ = true;
    int pointerRequests_ = 0;
    bool windowOpen_ = false;
    double nowMs_ = 0.0;
    FrameTimer timer_;
    int timerWaits_ = 0;
};

}  // namespace platform

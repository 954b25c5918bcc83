// web_platform.h -- the browser backend: the page's canvas, Web Audio, the keyboard, the pointers (mouse, finger, pen) and the pads of the page, the animation-frame clock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <set>
#include <vector>

#include "platform/web/frame_pacer.h"
#include "platform/pad_state.h"
#include "platform/platform.h"
#include "platform/wave.h"

namespace platform {

// Works against the page that web/index.html lays out: a 240 x 320 canvas with the id "screen", which
// the page scales by whole pixels. The game runs a step at a time (runLoop): the browser has its thread
// back after each step and calls the next from an animation frame, the first one due for a tick, or
// the very next one for the pause's wait for events. A step's picture goes on the canvas in the
// animation frame that drew it (the first step's, drawn at start-up, on the first animation frame).
// Nothing here ever waits in place (waitTimer and waitForEvents refuse to).
// - Only the game's own keys (Tab, Space, Escape, M, S, the Left and Right arrows, A, D, without Ctrl, Alt
//   or Meta) are kept from the browser, and only while the canvas has the focus; every other key does what
//   the browser does.
// - Mouse, finger and pen come through one pointer path. Each press on the picture is one click at its
//   own point, handed to the game one a pass: two fingers landing together make two clicks in turn, each
//   aimed where it landed. The page's touch buttons press keys through the keyboard's path.
// - Pads come through the browser's Gamepad API, read at each animation frame before the game's pass
//   (page_gamepad.js), only those with the standard mapping; their buttons press the game's keys and
//   their sticks aim as SDL's game controllers do on the desktop. Each pad holds its own keys, so a pad
//   that goes away lets go of its own alone.
// - Sound starts once the page has had a click or key press (browsers allow no sound before one);
//   sounds started before that are skipped, as on a machine without a sound device.
// - Closing (the game has ended) marks the page ended: document.body.dataset.state = "ended".
class WebPlatform : public Platform {
public:
    WebPlatform();
    ~WebPlatform() override;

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
    void runLoop(std::function<LoopWait()> step) override;
    void log(std::string_view line) override;

    // Called from the page's animation frames while a game runs: false once it has ended.
    bool loopFrame(double time);
    // The ended game's step, and with it everything it owns (this backend too), for the caller to let go.
    std::function<LoopWait()> takeLoop() { return std::move(loop_); }

    // Called from the page's event handlers.
    void keyChanged(int code, bool down, bool repeat);
    void pointerPressed(double clientX, double clientY);
    void pointerMoved(double clientX, double clientY);
    void focusLost() { held_.clear(); }
    // The page's pads, a pad by the browser's number for it: what they mean to the game is the shared rule's.
    PadState& pads() { return pads_; }

protected:
    void openWindowBackend(int width, int height, int refreshHz) override;
    void prepareSound(Sound& sound, std::span<const unsigned char> file, Wave wave) override;

private:
    static constexpr int Channels = 32;

    // A point on the page in CSS pixels, as pointer events give it.
    struct PagePoint {
        double x, y;
    };

    // Registers (or removes) the page's event handlers for this backend.
    void listen(bool on);
    // Where the game aims this pass: the oldest press not yet handed out, else the pointer.
    PagePoint aimPoint() const;
    // Puts the frame last presented on the page's canvas.
    void showFrame();
    // Hands the page the sounds loaded before the first frame was shown.
    void prepareWaitingSounds();

    std::map<int, int> hits_;
    std::set<int> held_;
    std::deque<PagePoint> presses_;  // presses on the picture the game has not taken yet, oldest first
    PagePoint pointer_{-1000000.0, -1000000.0};
    PadState pads_;
    std::vector<std::uint32_t> rgba_;  // the frame in the byte order a canvas takes
    std::array<std::uint32_t, Channels> generations_{};
    // Sounds loaded but not yet handed to the page: that waits for the animation frame after the first
    // picture's, since no sound can play before then and the browser compiles each function at its first
    // call. The game keeps every sound it loads for as long as it runs.
    std::vector<std::pair<Sound*, Wave>> waitingSounds_;
    FramePacer pacer_;
    std::function<LoopWait()> loop_;  // the running game's step
    LoopWait waiting_ = LoopWait::Ended;  // what the last step waits for
    bool startingUp_ = false;    // running the first step, before any animation frame
    bool framePending_ = false;  // a frame presented and not yet on the canvas
    bool listening_ = false;
    double createdAt_;  // when the game's start began (the page's clock)
};

}  // namespace platform

// frame_pacer.h -- the 60 Hz pacing rule for a display that calls back once a frame (a browser's animation frames).
#pragma once

#include <array>

namespace platform {

// Decides, frame by frame, whether the game's next pass belongs on this frame. Time is measured, never
// frames counted: on a 60 Hz display every frame carries a pass, on 120 Hz every second one, on 144 Hz
// the frame nearest each 1/60-second tick. A pass is never put on a frame just because passes are
// owed: ticks that have gone by unplayed (a slow pass, the page in the background) are absorbed, so a
// frame carries at most one pass and the game never hurries to catch up.
class FramePacer {
public:
    // The first frame after this carries a pass, and ticks are counted from it.
    void start(double nowMs, int ticksPerSecond);
    // Called with each display frame's time, in order; true when a pass is due on it.
    bool frame(double frameMs);
    // The time between display frames as seen so far (the shortest recent gap, at most one tick).
    double frameIntervalMs() const;

private:
    static constexpr int Remembered = 8;
    double periodMs_ = 1000.0 / 60.0;
    double lastMs_ = 0.0;
    double sinceTickMs_ = 0.0;  // time gone by since the last tick; negative when its pass came a little early
    bool seenFrame_ = false;
    std::array<double, Remembered> gapsMs_{};
    int gapCount_ = 0;
};

}  // namespace platform

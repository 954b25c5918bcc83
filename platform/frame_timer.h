// frame_timer.h -- the 60 Hz pacing rule, kept apart from any real clock so it can be tested.
#pragma once

namespace platform {

// Ticks fall at start + k * period. A wait returns at the next tick; when that tick has already
// passed, it returns at once and every missed tick is absorbed, so the game never catches up.
class FrameTimer {
public:
    void start(double nowMs, int ticksPerSecond);
    // How many milliseconds to sleep from nowMs to reach the next tick (0 when it has passed);
    // moves the timer on to the tick after that.
    double wait(double nowMs);
    double periodMs() const { return periodMs_; }

private:
    double startMs_ = 0.0;
    double periodMs_ = 1000.0 / 60.0;
    long long nextTick_ = 1;  // index of the next tick
};

}  // namespace platform

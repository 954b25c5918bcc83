// frame_timer.cpp -- next-tick arithmetic for the frame timer.
#include "platform/frame_timer.h"

#include <cmath>

namespace platform {

void FrameTimer::start(double nowMs, int ticksPerSecond) {
    startMs_ = nowMs;
    periodMs_ = 1000.0 / ticksPerSecond;
    nextTick_ = 1;
}

double FrameTimer::wait(double nowMs) {
    const double due = startMs_ + static_cast<double>(nextTick_) * periodMs_;
    if (nowMs < due) {
        ++nextTick_;
        return due - nowMs;
    }
    // Late: return at once and skip every tick that has passed.
    nextTick_ = static_cast<long long>(std::floor((nowMs - startMs_) / periodMs_)) + 1;
    return 0.0;
}

}  // namespace platform

// frame_pacer.cpp -- the frame-by-frame pacing rule: the frame nearest each tick carries the pass.
#include "platform/web/frame_pacer.h"

#include <algorithm>

namespace platform {

void FramePacer::start(double nowMs, int ticksPerSecond) {
    periodMs_ = 1000.0 / ticksPerSecond;
    lastMs_ = nowMs;
    sinceTickMs_ = 0.0;
    seenFrame_ = false;
    gapCount_ = 0;
}

double FramePacer::frameIntervalMs() const {
    double shortest = periodMs_;
    for (int i = 0; i < std::min(gapCount_, Remembered); ++i) shortest = std::min(shortest, gapsMs_[i]);
    return shortest;
}

bool FramePacer::frame(double frameMs) {
    if (!seenFrame_) {
        // The first frame carries the first pass (the game shows up as soon as it can), and the ticks
        // are counted from it, so they start in step with the display's frames.
        seenFrame_ = true;
        lastMs_ = frameMs;
        sinceTickMs_ = 0.0;
        return true;
    }
    const double gap = std::max(0.0, frameMs - lastMs_);
    lastMs_ = frameMs;
    if (gap > 0.0) gapsMs_[static_cast<std::size_t>(gapCount_++ % Remembered)] = gap;
    sinceTickMs_ += gap;
    // The pass waits for the next frame when that one will lie nearer the tick than this one.
    const double halfFrame = frameIntervalMs() / 2.0;
    if (sinceTickMs_ + halfFrame < periodMs_) return false;
    sinceTickMs_ -= periodMs_;
    // Another tick already due on this same frame: ticks went by unplayed (a slow pass, frames not
    // coming). They are gone, as on the desktop, and the ticks start again in step with this frame.
    if (sinceTickMs_ + halfFrame >= periodMs_) sinceTickMs_ = 0.0;
    return true;
}

}  // namespace platform

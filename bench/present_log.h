// present_log.h -- the moments at which a program hands frames to the window, in a form measure.py reads.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// The system-wide monotonic clock in milliseconds: the one Python's time.monotonic() reads, so the
// driver can set a child's moments against the moment it started the child.
inline double monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The wall clock in milliseconds since 1970: under Wine the monotonic clock has its own origin, while the
// wall clock is the one Python's time.time() reads.
inline double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class PresentLog {
public:
    explicit PresentLog(std::size_t expected) { starts_.reserve(expected + 1); }

    // Just before a frame is handed over: the spacing of these is the pacing.
    void beforePresent() { starts_.push_back(monotonicMs()); }
    // Just after: the first of these is when the player first sees a frame.
    void afterPresent() {
        if (firstShownMs_ < 0.0) {
            firstShownMs_ = monotonicMs();
            firstShownWallMs_ = wallMs();
        }
    }
    std::size_t presents() const { return starts_.size(); }

    // One line per figure: "first_shown MS", "first_shown_wall MS", then "present MS" per frame.
    void write(std::FILE* out) const {
        std::fprintf(out, "first_shown %.4f\n", firstShownMs_);
        std::fprintf(out, "first_shown_wall %.4f\n", firstShownWallMs_);
        for (double t : starts_) std::fprintf(out, "present %.4f\n", t);
        std::fflush(out);
    }

private:
    std::vector<double> starts_;
    double firstShownMs_ = -1.0;
    double firstShownWallMs_ = -1.0;
};

}  // namespace bench

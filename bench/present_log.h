// present_log.h -- the moments at which a program hands frames to the window, in a form measure.py reads.
#pragma once

#include <time.h>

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

class PresentLog {
public:
    explicit PresentLog(std::size_t expected) { starts_.reserve(expected + 1); }

    // Just before a frame is handed over: the spacing of these is the pacing.
    void beforePresent() { starts_.push_back(monotonicMs()); }
    // Just after: the first of these is when the player first sees a frame.
    void afterPresent() {
        if (firstShownMs_ < 0.0) firstShownMs_ = monotonicMs();
    }
    std::size_t presents() const { return starts_.size(); }

    // One line per figure: "first_shown MS", then "present MS" per frame.
    void write(std::FILE* out) const {
        std::fprintf(out, "first_shown %.4f\n", firstShownMs_);
        for (double t : starts_) std::fprintf(out, "present %.4f\n", t);
        std::fflush(out);
    }

private:
    std::vector<double> starts_;
    double firstShownMs_ = -1.0;
};

}  // namespace bench

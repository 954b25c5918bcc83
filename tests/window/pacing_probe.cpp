// pacing_probe.cpp -- measures the real backend's frame pacing and CPU use, running and paused; prints numbers, judges nothing.
//
//   pacing_probe run [passes]     60 Hz ticks, each followed by a pass shown at once (default 600 passes)
//   pacing_probe pause [seconds]  the pause loop: Tab queries and event waits (default 5 s)
//
// Needs a display, or SDL_VIDEODRIVER=dummy.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace {

double cpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double wallMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int runLoop(platform::SdlPlatform& p, int passes) {
    const double period = 1000.0 / 60.0;
    std::vector<double> intervals;
    intervals.reserve(static_cast<std::size_t>(passes));
    p.startTimer(60);
    const double cpuStart = cpuMs(), wallStart = wallMs();
    double previous = wallStart;
    for (int i = 0; i < passes; ++i) {
        // As the game's loop: the tick, then the pass read, drawn and shown at once.
        p.waitTimer();
        const double now = wallMs();
        intervals.push_back(now - previous);
        previous = now;
        p.keyHeld(platform::KeyEscape);
        // About the game's own work: a full clear and a few rectangles.
        p.canvas().setClearColour({10, 76, 117});
        p.canvas().clear();
        p.canvas().setColour({255, 255, 255});
        for (int k = 0; k < 40; ++k) p.canvas().fillRect(static_cast<float>((i + k * 13) % 200), k * 7.0f, 30, 5);
        p.present();
    }
    const double cpu = cpuMs() - cpuStart, wall = wallMs() - wallStart;
    intervals.erase(intervals.begin());  // the first runs from the timer's start, not a full frame
    std::vector<double> distance;
    for (double d : intervals) distance.push_back(std::fabs(d - period));
    std::sort(distance.begin(), distance.end());
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const auto within = std::count_if(distance.begin(), distance.end(), [](double d) { return d <= 0.5; });
    auto at = [&](const std::vector<double>& v, double q) { return v[static_cast<std::size_t>(q * (v.size() - 1))]; };
    std::printf("passes %d, wall %.0f ms (%.2f passes/s)\n", passes, wall, passes * 1000.0 / wall);
    std::printf("interval: median %.3f ms, p1 %.3f, p99 %.3f, min %.3f, max %.3f\n", at(sorted, 0.5),
                at(sorted, 0.01), at(sorted, 0.99), sorted.front(), sorted.back());
    std::printf("distance from %.3f ms: median %.4f ms, p90 %.4f ms; within 0.5 ms: %.1f%%\n", period,
                at(distance, 0.5), at(distance, 0.9), 100.0 * within / distance.size());
    std::printf("cpu %.0f ms over %.0f ms wall = %.1f%% of one core\n", cpu, wall, 100.0 * cpu / wall);
    return 0;
}

int pauseLoop(platform::SdlPlatform& p, double seconds) {
    p.canvas().setClearColour({40, 40, 40});
    p.canvas().clear();
    p.present();
    const double cpuStart = cpuMs(), wallStart = wallMs();
    long waits = 0;
    while (wallMs() - wallStart < seconds * 1000.0) {
        if (p.keyHits(platform::KeyTab) != 0) break;
        p.waitForEvents();
        ++waits;
    }
    const double cpu = cpuMs() - cpuStart, wall = wallMs() - wallStart;
    std::printf("paused %.0f ms wall, %ld event waits, cpu %.1f ms = %.2f%% of one core\n", wall, waits, cpu,
                100.0 * cpu / wall);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "run";
    try {
        platform::SdlPlatform p;
        p.openWindow(240, 320, 60);
        if (std::strcmp(mode, "pause") == 0) return pauseLoop(p, argc > 2 ? std::atof(argv[2]) : 5.0);
        return runLoop(p, argc > 2 ? std::max(2, std::atoi(argv[2])) : 600);
    } catch (const platform::Fatal& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

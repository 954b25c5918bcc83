// timer_test.cpp -- the 60 Hz frame timer: ticks on a fixed grid, missed ticks absorbed without a catch-up burst.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/frame_timer.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr double Period = 1000.0 / 60.0;

// Waits the way a backend does: ask how long, then "sleep" exactly that long. Returns the wake-up times.
std::vector<double> wakeUps(platform::FrameTimer& timer, double& now, int count, double workMs = 0.0) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        now += workMs;
        now += timer.wait(now);
        times.push_back(now);
    }
    return times;
}

TEST(Timer, WaitsLandOnTheTickGrid) {
    platform::FrameTimer timer;
    const double start = 1234.5;
    timer.start(start, 60);
    EXPECT_DOUBLE_EQ(timer.periodMs(), Period);
    double now = start;
    // Work of varying length inside each pass must not shift the grid.
    for (int k = 1; k <= 120; ++k) {
        now += (k % 7) * 1.5;
        now += timer.wait(now);
        ASSERT_NEAR(now, start + k * Period, 1e-6) << "tick " << k;
    }
}

TEST(Timer, FirstWaitFromStartIsOnePeriod) {
    platform::FrameTimer timer;
    timer.start(0.0, 60);
    EXPECT_NEAR(timer.wait(0.0), Period, 1e-9);
    timer.start(500.0, 50);
    EXPECT_NEAR(timer.wait(505.0), 15.0, 1e-9);
}

TEST(Timer, LateWaitReturnsAtOnceAndAbsorbsMissedTicks) {
    platform::FrameTimer timer;
    timer.start(0.0, 60);
    double now = 0.0;
    wakeUps(timer, now, 3);
    ASSERT_NEAR(now, 3 * Period, 1e-6);

    // A five-second stall: exactly one immediate return ...
    now += 5000.0;
    const double stalledAt = now;
    EXPECT_EQ(timer.wait(now), 0.0);

    // ... then the next waits go back to one tick apart on the original grid, no burst of zeros.
    const std::vector<double> after = wakeUps(timer, now, 5);
    double previous = stalledAt;
    for (double t : after) {
        EXPECT_GT(t - previous, 0.0);
        EXPECT_LE(t - previous, Period + 1e-6);
        const double ticks = t / Period;
        EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << "off the grid at " << t;
        previous = t;
    }
    EXPECT_NEAR(after[4] - after[0], 4 * Period, 1e-6);
}

TEST(Timer, WaitExactlyOnATickThatHasPassedIsLate) {
    platform::FrameTimer timer;
    timer.start(0.0, 60);
    // Arriving precisely at the due time counts as late: no zero-length sleep, then one more tick.
    EXPECT_EQ(timer.wait(Period), 0.0);
    EXPECT_NEAR(timer.wait(Period), Period, 1e-9);
}

TEST(Timer, HeadlessClockMovesOnlyByTheWait) {
    platform::HeadlessPlatform p;
    p.setClockMs(1000.0);
    p.startTimer(60);
    p.waitTimer();
    EXPECT_NEAR(p.clockMs(), 1000.0 + Period, 1e-9);
    EXPECT_EQ(p.milliseconds(), 1016u);  // truncated
    p.waitTimer();
    EXPECT_NEAR(p.clockMs(), 1000.0 + 2 * Period, 1e-9);
    EXPECT_EQ(p.timerWaits(), 2);
}

TEST(Timer, HeadlessStallGivesOneImmediateReturnThenNormalSpacing) {
    platform::HeadlessPlatform p;
    p.startTimer(60);
    p.waitTimer();
    p.advanceClock(5000.0);
    const double stalled = p.clockMs();
    p.waitTimer();
    EXPECT_EQ(p.clockMs(), stalled);  // missed ticks absorbed: returns at once
    std::vector<double> gaps;
    double previous = p.clockMs();
    for (int i = 0; i < 4; ++i) {
        p.waitTimer();
        gaps.push_back(p.clockMs() - previous);
        previous = p.clockMs();
    }
    // The first wait only reaches the next grid tick; after that every wait is a full period.
    EXPECT_GT(gaps[0], 0.0);
    EXPECT_LE(gaps[0], Period + 1e-9);
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], Period, 1e-6);
}

}  // namespace

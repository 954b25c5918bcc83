// frame_pacer_test.cpp -- pacing by display frames: 60 passes a second on 60, 120 and 144 Hz displays, no catch-up bursts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/web/frame_pacer.h"

namespace {

constexpr double Tick = 1000.0 / 60.0;

struct Display {
    double hz;
    double jitterMs;  // each frame's time wanders this far either way
    double phaseMs;   // where the first frame falls after start-up
};

// The times of the frames that carried a pass, over seconds of a display running from start-up.
std::vector<double> passTimes(const Display& display, double seconds, double gapAtMs = -1.0, double gapMs = 0.0) {
    platform::FramePacer pacer;
    pacer.start(0.0, 60);
    std::mt19937 rng(static_cast<unsigned>(display.hz * 10 + display.phaseMs));
    std::uniform_real_distribution<double> wander(-display.jitterMs, display.jitterMs);
    std::vector<double> passes;
    const double frame = 1000.0 / display.hz;
    bool gapTaken = false;
    for (int i = 0; i * frame < seconds * 1000.0; ++i) {
        double t = display.phaseMs + i * frame + wander(rng);
        if (gapAtMs >= 0.0 && t >= gapAtMs) {
            if (!gapTaken) gapTaken = true;
            t += gapMs;  // the page was in the background: no frames at all meanwhile
        }
        if (pacer.frame(t)) passes.push_back(t);
    }
    return passes;
}

int passesBetween(const std::vector<double>& passes, double from, double to) {
    int n = 0;
    for (double t : passes) n += t >= from && t < to;
    return n;
}

TEST(FramePacer, SixtyPassesASecondOnEveryDisplay) {
    const Display displays[] = {
        {60.0, 0.0, 0.0},    {60.0, 1.5, 7.0},   {60.0, 0.3, 16.0}, {59.94, 0.5, 3.0}, {120.0, 0.0, 0.0},
        {120.0, 0.8, 5.0},   {144.0, 0.0, 2.0},  {144.0, 0.5, 9.0}, {165.0, 0.3, 1.0}, {240.0, 0.2, 4.0},
    };
    for (const Display& d : displays) {
        const std::vector<double> passes = passTimes(d, 10.0);
        for (int second = 1; second < 10; ++second) {
            const int n = passesBetween(passes, second * 1000.0, (second + 1) * 1000.0);
            EXPECT_GE(n, 59) << d.hz << " Hz, jitter " << d.jitterMs << ", second " << second;
            EXPECT_LE(n, 61) << d.hz << " Hz, jitter " << d.jitterMs << ", second " << second;
        }
        // Never a pass on each of two frames in a row where the display shows two or more frames a
        // tick: that would be the game hurrying.
        const double frame = 1000.0 / d.hz;
        const double closest = (frame <= Tick / 2.0 + 1e-9 ? 2.0 * frame : frame) - 2.0 * d.jitterMs - 1e-9;
        for (std::size_t i = 1; i < passes.size(); ++i) {
            ASSERT_GE(passes[i] - passes[i - 1], closest) << d.hz << " Hz: passes " << i - 1 << " and " << i;
        }
    }
}

TEST(FramePacer, ASixtyHertzDisplayCarriesAPassOnEveryFrame) {
    // Whatever the phase of the frames against start-up, and with their times wandering, no frame is left
    // without a pass (which would show as a 33 ms stutter).
    for (double phase : {0.0, 1.0, 8.3, 8.4, 15.9, 16.6}) {
        const std::vector<double> passes = passTimes({60.0, 1.0, phase}, 5.0);
        for (std::size_t i = 2; i < passes.size(); ++i) {
            ASSERT_LT(passes[i] - passes[i - 1], 1.5 * Tick) << "phase " << phase << ", pass " << i;
        }
    }
}

TEST(FramePacer, TheFirstFrameAfterStartCarriesAPass) {
    // However soon or late the display's first frame comes, the game's first picture is on it.
    for (double first : {0.0, 0.1, 5.0, 16.6, 40.0, 1000.0}) {
        platform::FramePacer pacer;
        pacer.start(0.0, 60);
        EXPECT_TRUE(pacer.frame(first)) << "first frame at " << first << " ms";
        EXPECT_TRUE(pacer.frame(first + Tick)) << "second frame after one at " << first << " ms";
    }
}

TEST(FramePacer, ARepeatedOrBackwardFrameTimeLeavesLaterFramesTheirPasses) {
    // A browser may hand the same frame time twice, or a clock may step back: that is no frame interval,
    // and the frames after it still each carry their pass.
    for (double step : {0.0, -0.5, -4.0}) {
        for (unsigned seed = 0; seed < 200; ++seed) {
            platform::FramePacer pacer;
            pacer.start(0.0, 60);
            std::mt19937 rng(seed);
            std::uniform_real_distribution<double> wander(-1.0, 1.0);
            double last = 0.0;
            for (int i = 0; i < 40; ++i) {
                last = i * Tick + wander(rng);
                pacer.frame(last);
            }
            pacer.frame(last + step);
            for (int i = 40; i < 60; ++i) {
                ASSERT_TRUE(pacer.frame(i * Tick + wander(rng))) << "step " << step << ", seed " << seed << ", frame " << i;
            }
        }
    }
}

TEST(FramePacer, ABackgroundGapGivesOnePassNotABurst) {
    for (double hz : {60.0, 120.0, 144.0}) {
        // Five seconds without frames, as when the tab was hidden.
        const std::vector<double> passes = passTimes({hz, 0.2, 0.0}, 8.0, 2000.0, 5000.0);
        const double back = 7000.0;
        EXPECT_EQ(passesBetween(passes, back - 5000.0, back), 0) << hz;
        // After the return: one second of play at 60 passes, no more.
        EXPECT_LE(passesBetween(passes, back, back + 1000.0), 61) << hz;
        EXPECT_GE(passesBetween(passes, back, back + 1000.0), 59) << hz;
        for (std::size_t i = 1; i < passes.size(); ++i) {
            if (passes[i] < back) continue;
            ASSERT_GE(passes[i] - passes[i - 1], Tick - 500.0 / hz - 0.5) << hz << " Hz, pass " << i << " after the gap";
        }
    }
}

TEST(FramePacer, SlowFramesGetOnePassEachAndTheMissedTicksAreAbsorbed) {
    // A display (or a page) that only manages 25 frames a second: each frame carries one pass.
    const std::vector<double> passes = passTimes({25.0, 0.0, 0.0}, 4.0);
    EXPECT_EQ(passesBetween(passes, 1000.0, 2000.0), 25);
}

}  // namespace

// Frame times against the passes they must carry, at 50 passes a second: a whole 20 ms a tick, so every
// sum below is exact and a tie is a tie.
void expectPasses(const std::vector<double>& frames, const std::vector<bool>& passes, const std::string& what) {
    platform::FramePacer pacer;
    pacer.start(0.0, 50);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(pacer.frame(frames[i]), passes[i]) << what << ", frame " << i << " at " << frames[i] << " ms";
    }
}

TEST(FramePacer, TheOldestRememberedGapStillDecides) {
    // After some frames a tick apart, one frame 4 ms after another, and frames a tick apart again (each
    // carries a pass, 4 ms after its tick). Then a frame 12 ms on, 16 ms after its tick: while the 4 ms
    // gap is remembered the next frame may come at the tick itself, so the pass waits; once it is
    // forgotten, gaps of 12 ms and more put this frame nearer the tick than the next. Eight gaps are
    // remembered, the short one in each of their places in turn.
    for (int lead = 0; lead < 8; ++lead) {
        for (const bool remembered : {true, false}) {
            std::vector<double> frames = {0.0};
            std::vector<bool> passes = {true};
            const auto add = [&](double gap, bool pass) {
                frames.push_back(frames.back() + gap);
                passes.push_back(pass);
            };
            for (int i = 0; i < lead; ++i) add(20.0, true);
            add(4.0, false);
            for (int i = 0; i < (remembered ? 6 : 7); ++i) add(20.0, true);
            add(12.0, !remembered);
            expectPasses(frames, passes, std::to_string(lead) + " gaps before the short one, " +
                                             (remembered ? "its last frame in memory" : "forgotten"));
        }
    }
}

TEST(FramePacer, AFrameAsNearTheTickAsTheNextCarriesThePass) {
    // Frames 8 ms apart: the one at 16 lies as near the tick at 20 as the one at 24, and takes the pass.
    // After 40 ms without frames, the frame at 56 carries the tick of 40, and the tick of 60 lies exactly
    // halfway between it and the next frame: due on this one too, it is let go, and the ticks start again
    // from this frame (the next pass at 72, not 64).
    expectPasses({0.0, 8.0, 16.0}, {true, false, true}, "tie before the tick");
    expectPasses({0.0, 8.0, 16.0, 56.0, 64.0, 72.0}, {true, false, true, true, false, true}, "tie after a wait");
}

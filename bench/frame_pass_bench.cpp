// frame_pass_bench.cpp -- how long one whole pass of the game takes in the middle of a run, drawing included, beside the cost of copying a frame.
//
// Both figures come from the same process, so the ./bench script can put them side by side:
//   FramePass/mid_run     runFrame on the headless backend (its timer never sleeps)
//   FrameCopy/two_frames  two memcpy calls of a whole 240 x 320 x 4-byte frame: the least any
//                         pass that draws a full frame and hands it on must move
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "play/hook.h"
#include "play/tower.h"
#include "scoring/rating_labels.h"
#include "shell/frame_loop.h"
#include "world/game.h"

namespace {

constexpr std::size_t FramePixels = static_cast<std::size_t>(platform::Canvas::Width) * platform::Canvas::Height;
constexpr int LedgesWanted = 4;

int ledgesInView(const Game& game) {
    int count = 0;
    forEachRecord<Ledge>(game.ledgeList, [&](Ledge& ledge) { count += ledgeVisible(game, ledge) ? 1 : 0; });
    return count;
}

// A run in full swing, rebuilt the same way every time: a fixed clock gives a fixed tower.
struct MidRun {
    platform::HeadlessPlatform platform;
    Game game{platform};
    // What every pass moves and the next pass gets back, so each pass does the same work.
    Climber climberAtRest;
    Hook hookInFlight;
    RatingLabel* label = nullptr;  // held by its list
    bool ready = false;

    MidRun() {
        platform.setClockMs(4242.0);
        startUp(game);
        platform.click();
        runFrame(game);  // this attract pass starts the run
        if (game.attractMode) return;

        // Only the top tier packs ledges close enough (110 pixels apart) to show four at once.
        int scroll = -1;
        for (int s = 21800; s < 26000 && scroll < 0; ++s) {
            game.scroll = s;
            if (ledgesInView(game) == LedgesWanted) scroll = s;
        }
        if (scroll < 0) return;
        game.scroll = scroll;
        // The hook flies up through the gap above the second-lowest ledge in view, mid-window.
        std::vector<std::int32_t> rows;
        forEachRecord<Ledge>(game.ledgeList, [&](Ledge& ledge) {
            if (ledgeVisible(game, ledge)) rows.push_back(ledge.y);
        });
        std::sort(rows.begin(), rows.end(), std::greater<>());
        const std::int32_t below = rows[1];

        Climber& climber = *game.climber;
        climber.x = 100.0f;
        climber.y = static_cast<float>(200 - scroll);  // screen row 200: the camera stays put
        climber.vx = 0.4f;
        climber.vy = 0.0f;
        climber.frame = 1;
        climberAtRest = climber;

        game.aimAngle = 70;
        Hook& hook = *game.hook;
        hook.x = 60.0f;
        // 40 below the bricks above, 52 above these: one step of 12 pixels stays clear of both.
        hook.y = static_cast<float>(below) - 40.0f;
        hook.vx = -game.cosTable[game.aimAngle] * HookSpeedScale;
        hook.vy = -game.sinTable[game.aimAngle] * HookSpeedScale;
        hook.angle = static_cast<float>(game.aimAngle - 90);
        hook.flying = 1;
        hook.attached = 0;
        hookInFlight = hook;
        game.pullApplied = 0;

        platform.moveMouse(180, 150);
        addRatingLabel(game, "MARVELOUS");
        forEachRecord<RatingLabel>(game.labelList, [&](RatingLabel& made) { label = &made; });
        platform.clearRecords();
        ready = label != nullptr;
    }

    // Puts back what one pass moved; a handful of field writes, far below the pass itself.
    void rewind() {
        Climber& climber = *game.climber;
        climber.x = climberAtRest.x;
        climber.y = climberAtRest.y;
        climber.vx = climberAtRest.vx;
        climber.vy = climberAtRest.vy;
        climber.frame = climberAtRest.frame;
        Hook& hook = *game.hook;
        hook.x = hookInFlight.x;
        hook.y = hookInFlight.y;
        hook.vx = hookInFlight.vx;
        hook.vy = hookInFlight.vy;
        hook.angle = hookInFlight.angle;
        hook.flying = 1;
        hook.attached = 0;
        label->timer = LabelLife;
    }

    // Still the state the benchmark claims to measure: a run, four ledges, the hook flying, a label, no sound.
    bool intact() const {
        return !game.attractMode && ledgesInView(game) == LedgesWanted && game.hook->flying == 1 &&
               game.labelList.size() == 1 && platform.soundsStarted().empty() &&
               platform.pauseRequests().empty();
    }
};

void FramePass(benchmark::State& state) {
    auto run = std::make_unique<MidRun>();
    if (!run->ready) {
        state.SkipWithError("could not set up the mid-run state");
        return;
    }
    for (auto _ : state) {
        run->rewind();
        runFrame(run->game);
        benchmark::DoNotOptimize(run->platform.canvas().pixels());
        benchmark::ClobberMemory();
    }
    if (!run->intact()) state.SkipWithError("the run left the measured state (a catch, a fall or a sound)");
    state.counters["ledges_in_view"] = ledgesInView(run->game);
}
BENCHMARK(FramePass)->Name("FramePass/mid_run")->Unit(benchmark::kMicrosecond);

void FrameCopy(benchmark::State& state) {
    std::vector<std::uint32_t> source(FramePixels, 0xFF0A4C75u), middle(FramePixels), target(FramePixels);
    for (auto _ : state) {
        std::memcpy(middle.data(), source.data(), FramePixels * sizeof(std::uint32_t));
        benchmark::ClobberMemory();
        std::memcpy(target.data(), middle.data(), FramePixels * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 *
                            static_cast<std::int64_t>(FramePixels * sizeof(std::uint32_t)));
}
BENCHMARK(FrameCopy)->Name("FrameCopy/two_frames")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

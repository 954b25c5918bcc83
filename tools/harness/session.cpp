// session.cpp -- starting a headless game from a seed, posting input, stepping and watching runs begin and end.
#include "tools/harness/session.h"

#include <stdexcept>
#include <string>

#include "scoring/run_record.h"
#include "shell/frame_loop.h"

namespace harness {

RunStats statsOf(const RunRecord& run) {
    return RunStats{run.height,         run.wireUse,       run.goodCount, run.wonderfulCount,
                    run.marvelousCount, run.recoveryCount, computeTotalScore(run)};
}

Session::Session(std::uint32_t seed) : seed_(seed) {
    platform_.setClockMs(static_cast<double>(seed));
    startUp(game_);
}

void Session::post(std::span<const platform::InputEvent> events) {
    for (const platform::InputEvent& event : events) {
        // A pause waits for input in the middle of a pass, which a run recorded pass by pass cannot give.
        const bool press = event.kind == platform::InputKind::Key || event.kind == platform::InputKind::Down;
        if (press && event.code == platform::KeyTab) {
            throw std::runtime_error("pass " + std::to_string(passes_ + 1) +
                                     " presses Tab: a recorded run cannot hold the pause");
        }
        switch (event.kind) {
            case platform::InputKind::Mouse: platform_.moveMouse(event.x, event.y); break;
            case platform::InputKind::Click: platform_.click(); break;
            case platform::InputKind::Key: platform_.pressKey(event.code); break;
            case platform::InputKind::Down: platform_.setKeyHeld(event.code, true); break;
            case platform::InputKind::Up: platform_.setKeyHeld(event.code, false); break;
            case platform::InputKind::Stick: platform_.setStick(event.x, event.y); break;
        }
    }
}

void Session::step() {
    const bool wasInRun = inRun();
    runFrame(game_);
    ++passes_;
    if (!wasInRun && inRun()) runs_.push_back(RunSpan{passes_, 0});
    if (wasInRun && !inRun() && !runs_.empty()) runs_.back().endPass = passes_;
}

}  // namespace harness

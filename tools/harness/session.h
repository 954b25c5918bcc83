// session.h -- one whole game on the headless platform, stepped pass by pass, that notes where each run starts and ends.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/recorded_run.h"
#include "world/game.h"

namespace harness {

// The counters of a run as the results sheet shows them, with the total worked out.
struct RunStats {
    std::int32_t height = 0;
    std::int32_t wireUse = 0;
    std::int32_t good = 0;
    std::int32_t wonderful = 0;
    std::int32_t marvelous = 0;
    std::int32_t recovery = 0;
    std::int32_t totalScore = 0;
    bool operator==(const RunStats&) const = default;
};

RunStats statsOf(const RunRecord& run);

// A run seen from outside: the pass that started it, the pass that ended it (0 while it goes on).
struct RunSpan {
    std::uint64_t startPass = 0;
    std::uint64_t endPass = 0;
};

class Session {
public:
    // Starts the game up with the millisecond clock reading seed, which seeds the tower.
    explicit Session(std::uint32_t seed);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Hands the input to the platform, as the window system would before the next pass.
    void post(std::span<const platform::InputEvent> events);
    // One pass of the frame loop.
    void step();

    std::uint32_t seed() const { return seed_; }
    std::uint64_t passes() const { return passes_; }
    const std::vector<RunSpan>& runs() const { return runs_; }
    bool inRun() const { return !game_.attractMode; }

    const Game& game() const { return game_; }
    platform::HeadlessPlatform& platform() { return platform_; }
    const platform::HeadlessPlatform& platform() const { return platform_; }
    std::uint64_t frameHash() const { return platform_.canvas().hash(); }

private:
    platform::HeadlessPlatform platform_;
    Game game_{platform_};
    std::uint32_t seed_;
    std::uint64_t passes_ = 0;
    std::vector<RunSpan> runs_;
};

}  // namespace harness

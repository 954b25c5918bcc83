// climb.h -- one seeded tower played by the autopilot from the click that starts the run, recorded as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/recorded_run.h"
#include "tools/harness/autopilot.h"
#include "tools/harness/session.h"

namespace harness {

// The height that counts as the top: the highest ledge is at -26036, and from this scroll on it and the
// last few below it have been in view.
inline constexpr std::int32_t TopHeight = 25'700;

struct ClimbSettings {
    std::uint32_t seed = 1;
    std::uint64_t maxPasses = 40'000;  // passes of the run at most
    AutopilotOptions options;
    std::uint64_t passesAfterEnd = 3;  // kept running after the run ends, until the results sheet stands still
};

struct ClimbReport {
    std::uint32_t seed = 0;
    RunStats stats;                // the results when the climb stopped
    std::uint64_t startPass = 0;   // the pass whose click started the run
    std::uint64_t endPass = 0;     // the pass in which the run ended (0: it ran into the bound)
    std::uint64_t passesUsed = 0;  // passes of the run, from its start to its end or the bound
    int shots = 0;
    int forecastMisses = 0;
    platform::RecordedRun recording;
    bool reachedTop() const { return stats.height >= TopHeight; }
};

ClimbReport climb(const ClimbSettings& settings);

// The report of many climbs: a line per seed, then the totals.
std::string climbTable(const std::vector<ClimbReport>& reports);

}  // namespace harness

// climb.cpp -- drives a recorded headless game with the autopilot and sums up many climbs.
#include "tools/harness/climb.h"

#include <cstdio>

#include "tools/harness/recorder.h"

namespace harness {

// Plays one seeded tower. A click and one pass start the run; after that, each pass the autopilot
// picks input from the game as it stands after the previous pass, and the recorder both hands that
// input to the game and writes it down.
ClimbReport climb(const ClimbSettings& settings) {
    Recorder recorder(settings.seed);
    Autopilot pilot(settings.options);
    Session& session = recorder.session();

    // The run starts with a click in the first pass, as a player starts it on the results screen.
    recorder.click();
    recorder.pass();
    // After that single pass the count is 1, so start is the pass whose click began the run.
    const std::uint64_t start = session.passes();

    std::uint64_t end = 0;
    for (;;) {
        // end is the first pass count seen with the game out of its run, and 0 means the run has
        // not ended yet; once set it is never changed.
        if (end == 0 && !session.inRun()) end = session.passes();
        // After the end, passesAfterEnd more passes run (end 900 with 3 stops at 903). Before it,
        // the bound counts from start inclusive, so with start 1 and maxPasses 40000 the loop
        // stops once 40000 passes have run.
        if (end != 0 ? session.passes() >= end + settings.passesAfterEnd
                     : session.passes() - start + 1 >= settings.maxPasses) {
            break;
        }
        // decide is told the number of the pass its input is for, one past the passes already run.
        const std::vector<platform::InputEvent> input = pilot.decide(session.game(), session.passes() + 1);
        recorder.post(input);
        recorder.pass();
    }

    ClimbReport report;
    report.seed = settings.seed;
    report.stats = statsOf(*session.game().currentRun);
    report.startPass = start;
    report.endPass = end;
    // Counted inclusively from start to end, or to the last pass run when the bound stopped the
    // climb; start 1 and end 900 give 900.
    report.passesUsed = (end != 0 ? end : session.passes()) - start + 1;
    report.shots = static_cast<int>(pilot.shots().size());
    report.forecastMisses = pilot.forecastMisses();
    // The recording holds every pass that ran, the passes after the end included.
    report.recording = recorder.run();
    return report;
}

// Prints one line per report in the given order, then how many reached TopHeight, the mean total
// score and the summed rating counts.
std::string climbTable(const std::vector<ClimbReport>& reports) {
    std::string out;
    char line[200];
    std::snprintf(line, sizeof line, "%4s %6s %6s %4s %4s %9s %9s %8s %6s\n", "seed", "height", "passes", "wire",
                  "GOOD", "WONDERFUL", "MARVELOUS", "RECOVERY", "total");
    out += line;
    int top = 0;
    long long totalScore = 0;
    RunStats sums;
    for (const ClimbReport& r : reports) {
        // Reaching TopHeight wins over the other notes; otherwise a report with no end pass
        // stopped at the bound.
        const char* note = r.reachedTop() ? "top" : r.endPass == 0 ? "out of passes" : "fell";
        std::snprintf(line, sizeof line, "%4u %6d %6llu %4d %4d %9d %9d %8d %6d  %s%s\n", r.seed, r.stats.height,
                      static_cast<unsigned long long>(r.passesUsed), r.stats.wireUse, r.stats.good, r.stats.wonderful,
                      r.stats.marvelous, r.stats.recovery, r.stats.totalScore, note,
                      r.forecastMisses > 0 ? " (forecast missed)" : "");
        out += line;
        if (r.reachedTop()) ++top;
        totalScore += r.stats.totalScore;
        // sums uses only its four rating counters; its other fields stay zero.
        sums.good += r.stats.good;
        sums.wonderful += r.stats.wonderful;
        sums.marvelous += r.stats.marvelous;
        sums.recovery += r.stats.recovery;
    }
    // An empty list gives a mean of 0 instead of a division by zero.
    const double mean = reports.empty() ? 0.0 : static_cast<double>(totalScore) / static_cast<double>(reports.size());
    std::snprintf(line, sizeof line, "reached height >= %d: %d of %zu\n", TopHeight, top, reports.size());
    out += line;
    std::snprintf(line, sizeof line, "mean total score: %.1f\n", mean);
    out += line;
    std::snprintf(line, sizeof line, "ratings: GOOD %d, WONDERFUL %d, MARVELOUS %d, RECOVERY %d\n", sums.good,
                  sums.wonderful, sums.marvelous, sums.recovery);
    out += line;
    return out;
}

}  // namespace harness

// skyhook_autopilot.cpp -- the autopilot's command: climbs seeded towers and reports, or records one climb as a run.
//
//   skyhook-autopilot [--seeds FIRST-LAST] [--passes N] [--threads N]
//   skyhook-autopilot --seed N --record FILE [--passes N] [--shots N] [--stop-height H] [--every-rating]
//                     [--no-stop-at-top]
//
// Without --record it plays towers FIRST to LAST (1-20 by default), at most N passes each (40000), and prints
// a line per tower and the totals. With --record it plays one tower and writes the recorded run to FILE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/harness/climb.h"
#include "tools/harness/replayer.h"

namespace {

// Prints the problem and the usage to stderr and exits with status 2, apart from status 1, which
// main returns when a climb throws.
[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr,
                 "skyhook-autopilot: %s\n"
                 "usage: skyhook-autopilot [--seeds FIRST-LAST] [--passes N] [--threads N]\n"
                 "       skyhook-autopilot --seed N --record FILE [--passes N] [--shots N] [--stop-height H]\n"
                 "                         [--every-rating] [--no-stop-at-top]\n",
                 problem.c_str());
    std::exit(2);
}

// Copies the text because strtoull needs a terminated string; empty text or any trailing character
// after the digits is rejected through usage.
unsigned long long number(std::string_view text, const char* what) {
    char* end = nullptr;
    const std::string copy(text);
    const unsigned long long value = std::strtoull(copy.c_str(), &end, 10);
    if (copy.empty() || *end != '\0') usage(std::string("bad ") + what + ": " + copy);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    harness::ClimbSettings settings;
    unsigned first = 1, last = 20;
    unsigned threads = 2;
    bool single = false;
    std::string record;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as this option's value, advancing i so the loop does not read it
        // again as an option.
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= argc) usage("missing value after " + std::string(arg));
            return argv[++i];
        };
        if (arg == "--seeds") {
            const std::string_view range = value();
            // Splits at the first dash: "3-7" gives seeds 3 to 7.
            const std::size_t dash = range.find('-');
            if (dash == std::string_view::npos) usage("--seeds takes FIRST-LAST");
            first = static_cast<unsigned>(number(range.substr(0, dash), "first seed"));
            last = static_cast<unsigned>(number(range.substr(dash + 1), "last seed"));
        } else if (arg == "--seed") {
            // Sets both ends of the range and marks a single tower, which --record requires.
            first = last = static_cast<unsigned>(number(value(), "seed"));
            single = true;
        } else if (arg == "--passes") {
            settings.maxPasses = number(value(), "pass count");
        } else if (arg == "--threads") {
            threads = static_cast<unsigned>(number(value(), "thread count"));
        } else if (arg == "--record") {
            record = value();
        } else if (arg == "--shots") {
            settings.options.maxShots = static_cast<int>(number(value(), "shot count"));
        } else if (arg == "--stop-height") {
            settings.options.stopHeight = static_cast<std::int32_t>(number(value(), "height"));
        } else if (arg == "--every-rating") {
            // Collecting every rating both stops the firing once all four are earned and weights
            // the missing ones by 800 when shots are compared.
            settings.options.stopWhenEveryRating = true;
            settings.options.missingRatingBonus = 800.0;
        } else if (arg == "--no-stop-at-top") {
            settings.options.stopAtTop = false;
        } else {
            usage("unknown argument " + std::string(arg));
        }
    }
    if (last < first) usage("the last seed comes before the first");
    // A recording holds one climb, so --record needs a single --seed.
    if (!record.empty() && !single) usage("--record needs --seed");

    try {
        if (!record.empty()) {
            // Plays one tower, writes its recorded run, then prints a table of that one report.
            settings.seed = first;
            const harness::ClimbReport report = harness::climb(settings);
            harness::writeTextFile(record, platform::writeRecordedRun(report.recording));
            std::fputs(harness::climbTable({report}).c_str(), stdout);
            std::printf("recorded %u passes to %s\n", report.recording.passes, record.c_str());
            return 0;
        }
        // Towers are independent games, so they can be played side by side.
        std::vector<harness::ClimbReport> reports(last - first + 1);
        std::vector<std::exception_ptr> errors(reports.size());
        std::vector<std::thread> workers;
        // Keeps the worker count between 1 and the number of towers, so --threads 0 still plays.
        const unsigned count = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(reports.size())));
        for (unsigned w = 0; w < count; ++w) {
            workers.emplace_back([&, w] {
                // Worker w takes indices w, w+count, ...; with seeds 1-20 and two workers, one
                // plays the odd seeds and the other the even ones. Each writes only its own slots,
                // so no lock is needed.
                for (std::size_t n = w; n < reports.size(); n += count) {
                    try {
                        // Each climb gets its own copy of the settings, with its seed set.
                        harness::ClimbSettings mine = settings;
                        mine.seed = first + static_cast<unsigned>(n);
                        reports[n] = harness::climb(mine);
                    } catch (...) {
                        // The exception is kept instead of leaving the thread, which would end the
                        // program.
                        errors[n] = std::current_exception();
                    }
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        // After all workers finish, the first failure in seed order is rethrown and reported, and
        // no table is printed.
        for (const std::exception_ptr& error : errors) {
            if (error) std::rethrow_exception(error);
        }
        std::fputs(harness::climbTable(reports).c_str(), stdout);
    } catch (const std::exception& error) {
        // Any failure during play is reported with status 1.
        std::fprintf(stderr, "skyhook-autopilot: %s\n", error.what());
        return 1;
    }
    return 0;
}

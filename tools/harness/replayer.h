// replayer.h -- feeds a recorded run into a fresh headless game, and the expected results a replay is checked against.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recorded_run.h"
#include "tools/harness/session.h"

namespace harness {

struct ReplayOutcome {
    RunStats stats;                 // the current run when the recording stops
    std::uint64_t startPass = 0;    // the pass that started the last run (0: no run was started)
    std::uint64_t endPass = 0;      // the pass in which that run ended (0: it had not ended)
    std::uint64_t passes = 0;
    std::uint64_t finalFrameHash = 0;
    std::vector<std::uint64_t> frameHashes;  // one per pass, when asked for
};

// Runs the passes of a run on a session started with its seed, posting the input of pass n just before
// pass n; keeps each pass's frame hash when given somewhere to put them.
void feed(Session& session, const platform::RecordedRun& run, std::vector<std::uint64_t>* frameHashes = nullptr);
// What a session shows now: the current run, where the last run started and ended, the frame.
ReplayOutcome outcomeOf(const Session& session);
// A fresh game fed the whole run.
ReplayOutcome replay(const platform::RecordedRun& run, bool keepFrameHashes = false);

// What a committed run must give when replayed. Counts and heights follow from the game's rules alone;
// the frame hash also depends on the pictures, the font and the drawing, so it must be rewritten when
// those change (skyhook-replay --rewrite-expectations tests/runs).
struct Expectation {
    RunStats stats;
    std::uint64_t endPass = 0;
    std::uint64_t finalFrameHash = 0;
    bool operator==(const Expectation&) const = default;
};

Expectation expectationOf(const ReplayOutcome& outcome);
std::string writeExpectation(const Expectation& expectation);
// Throws std::runtime_error naming the line for anything it does not understand or any value missing.
Expectation readExpectation(std::string_view text);

// Where a run's expectation lives: beside it, with ".expected" for ".run".
std::filesystem::path expectationPathFor(const std::filesystem::path& runPath);
// The *.run files of a folder, sorted by name.
std::vector<std::filesystem::path> recordedRunsIn(const std::filesystem::path& folder);

std::string readTextFile(const std::filesystem::path& path);
void writeTextFile(const std::filesystem::path& path, std::string_view text);

}  // namespace harness

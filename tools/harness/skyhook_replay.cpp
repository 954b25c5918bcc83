// skyhook_replay.cpp -- the replay command: replays recorded runs, checks or rewrites their expected results.
//
//   skyhook-replay RUN...                      replays each run and prints what it gives
//   skyhook-replay --hashes RUN                also prints the frame hash of every pass
//   skyhook-replay --snapshot RUN PASS FILE    writes the frame of pass PASS as a binary PPM picture
//   skyhook-replay --check FOLDER              replays FOLDER/*.run against FOLDER/*.expected; status 1 on a difference
//   skyhook-replay --rewrite-expectations FOLDER
//                                              writes FOLDER/*.expected afresh from replaying FOLDER/*.run
//
// The expected frame hashes follow the pictures, the font and the drawing: after changing any of them, run
// skyhook-replay --rewrite-expectations tests/runs and commit the rewritten files.
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/harness/replayer.h"

namespace {

constexpr const char* Usage =
    "usage: skyhook-replay RUN...\n"
    "       skyhook-replay --hashes RUN\n"
    "       skyhook-replay --snapshot RUN PASS FILE\n"
    "       skyhook-replay --check FOLDER\n"
    "       skyhook-replay --rewrite-expectations FOLDER\n";

harness::ReplayOutcome replayFile(const std::filesystem::path& path, bool hashes) {
    const platform::RunReadResult read = platform::parseRecordedRun(harness::readTextFile(path));
    if (!read.ok) throw std::runtime_error(path.string() + ": " + read.error);
    return harness::replay(read.run, hashes);
}

// The frame of one pass of a run, as a binary PPM (the simplest picture file any viewer opens).
void snapshot(const std::filesystem::path& runPath, unsigned long pass, const std::filesystem::path& out) {
    const platform::RunReadResult read = platform::parseRecordedRun(harness::readTextFile(runPath));
    if (!read.ok) throw std::runtime_error(runPath.string() + ": " + read.error);
    if (pass < 1 || pass > read.run.passes) throw std::runtime_error("the run has no pass " + std::to_string(pass));
    platform::RecordedRun cut = read.run;
    cut.passes = static_cast<std::uint32_t>(pass);
    while (!cut.inputs.empty() && cut.inputs.back().pass > pass) cut.inputs.pop_back();
    harness::Session session(cut.seed);
    harness::feed(session, cut);
    const platform::Canvas& canvas = session.platform().canvas();
    std::string ppm = "P6\n" + std::to_string(platform::Canvas::Width) + " " + std::to_string(platform::Canvas::Height) + "\n255\n";
    for (int y = 0; y < platform::Canvas::Height; ++y) {
        for (int x = 0; x < platform::Canvas::Width; ++x) {
            const std::uint32_t p = canvas.pixel(x, y);
            ppm += static_cast<char>((p >> 16) & 0xFF);
            ppm += static_cast<char>((p >> 8) & 0xFF);
            ppm += static_cast<char>(p & 0xFF);
        }
    }
    harness::writeTextFile(out, ppm);
}

void print(const std::filesystem::path& path, const harness::ReplayOutcome& outcome) {
    std::printf("%s\n%s", path.string().c_str(), harness::writeExpectation(harness::expectationOf(outcome)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const std::string_view mode = argv[1];
    try {
        if (mode == "--check" || mode == "--rewrite-expectations") {
            if (argc != 3) {
                std::fputs(Usage, stderr);
                return 2;
            }
            int differences = 0;
            const auto runs = harness::recordedRunsIn(argv[2]);
            if (runs.empty()) throw std::runtime_error(std::string("no .run files in ") + argv[2]);
            for (const auto& path : runs) {
                const harness::Expectation got = harness::expectationOf(replayFile(path, false));
                const auto expectedPath = harness::expectationPathFor(path);
                if (mode == "--rewrite-expectations") {
                    harness::writeTextFile(expectedPath, harness::writeExpectation(got));
                    std::printf("wrote %s\n", expectedPath.string().c_str());
                    continue;
                }
                const harness::Expectation want = harness::readExpectation(harness::readTextFile(expectedPath));
                if (got == want) {
                    std::printf("%s: as expected\n", path.string().c_str());
                } else {
                    ++differences;
                    std::printf("%s: DIFFERS\n--- expected\n%s--- replayed\n%s", path.string().c_str(),
                                harness::writeExpectation(want).c_str(), harness::writeExpectation(got).c_str());
                }
            }
            return differences == 0 ? 0 : 1;
        }
        if (mode == "--snapshot") {
            if (argc != 5) {
                std::fputs(Usage, stderr);
                return 2;
            }
            snapshot(argv[2], std::stoul(argv[3]), argv[4]);
            return 0;
        }
        if (mode == "--hashes") {
            if (argc != 3) {
                std::fputs(Usage, stderr);
                return 2;
            }
            const harness::ReplayOutcome outcome = replayFile(argv[2], true);
            for (std::size_t i = 0; i < outcome.frameHashes.size(); ++i) {
                std::printf("%zu %016" PRIx64 "\n", i + 1, outcome.frameHashes[i]);
            }
            print(argv[2], outcome);
            return 0;
        }
        for (int i = 1; i < argc; ++i) print(argv[i], replayFile(argv[i], false));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "skyhook-replay: %s\n", error.what());
        return 1;
    }
    return 0;
}

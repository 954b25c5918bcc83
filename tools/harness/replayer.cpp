// replayer.cpp -- replaying a recorded run pass by pass, and reading and writing its expected results.
#include "tools/harness/replayer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace harness {

// Refuses a run that recordedRunFault reports on, and any session that has already stepped or was
// started with another seed. Input entries are taken in list order, each posted just before the
// pass it names.
void feed(Session& session, const platform::RecordedRun& run, std::vector<std::uint64_t>* frameHashes) {
    if (const std::string fault = platform::recordedRunFault(run); !fault.empty()) {
        throw std::invalid_argument("cannot replay: " + fault);
    }
    if (session.passes() != 0 || session.seed() != run.seed) {
        throw std::invalid_argument("a run replays only on a fresh game started with its seed");
    }
    if (frameHashes) frameHashes->reserve(run.passes);
    auto next = run.inputs.begin();
    for (std::uint32_t pass = 1; pass <= run.passes; ++pass) {
        // A pass with no entry of its own steps with no input.
        if (next != run.inputs.end() && next->pass == pass) {
            session.post(next->events);
            ++next;
        }
        session.step();
        if (frameHashes) frameHashes->push_back(session.frameHash());
    }
}

// Reads only the last RunSpan; with no run started, startPass and endPass stay 0.
ReplayOutcome outcomeOf(const Session& session) {
    ReplayOutcome outcome;
    outcome.stats = statsOf(*session.game().currentRun);
    if (!session.runs().empty()) {
        outcome.startPass = session.runs().back().startPass;
        outcome.endPass = session.runs().back().endPass;
    }
    outcome.passes = session.passes();
    outcome.finalFrameHash = session.frameHash();
    return outcome;
}

ReplayOutcome replay(const platform::RecordedRun& run, bool keepFrameHashes) {
    Session session(run.seed);
    std::vector<std::uint64_t> hashes;
    // Hashes are collected only when asked for; otherwise feed gets null and keeps none.
    feed(session, run, keepFrameHashes ? &hashes : nullptr);
    ReplayOutcome outcome = outcomeOf(session);
    outcome.frameHashes = std::move(hashes);
    return outcome;
}

Expectation expectationOf(const ReplayOutcome& outcome) {
    return Expectation{outcome.stats, outcome.endPass, outcome.finalFrameHash};
}

namespace {

// The expectation file's fields, in the order they are written.
struct Field {
    const char* name;
    // A pointer to member, so one loop can both write and read every counter.
    std::int32_t RunStats::*stat;  // null for the two that are not counters
};
// The order in which lines are written; readExpectation accepts the names in any order.
constexpr std::array<Field, 7> StatFields{{
    {"height", &RunStats::height},
    {"wire-use", &RunStats::wireUse},
    {"good", &RunStats::good},
    {"wonderful", &RunStats::wonderful},
    {"marvelous", &RunStats::marvelous},
    {"recovery", &RunStats::recovery},
    {"total-score", &RunStats::totalScore},
}};
constexpr const char* EndPassField = "end-pass";
constexpr const char* HashField = "final-frame-hash";

// Writes exactly 16 lowercase digits, lowest digit last, so 255 becomes 00000000000000ff.
std::string hex16(std::uint64_t value) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = Digits[value & 15];
        value >>= 4;
    }
    return out;
}

template <class Number>
std::optional<Number> parseNumber(std::string_view text, int base) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [where, error] = std::from_chars(text.data(), end, value, base);
    // The whole text must be consumed: "12x" or empty text gives nullopt, as do a leading space or
    // plus sign, which from_chars does not accept.
    if (error != std::errc{} || where != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::string writeExpectation(const Expectation& expectation) {
    std::ostringstream out;
    out << "# What replaying the run beside this file gives. The frame hash depends on the pictures, the font\n"
           "# and the drawing; after changing those, rewrite with: skyhook-replay --rewrite-expectations tests/runs\n";
    for (const Field& field : StatFields) out << field.name << ' ' << expectation.stats.*field.stat << '\n';
    out << EndPassField << ' ' << expectation.endPass << '\n';
    out << HashField << ' ' << hex16(expectation.finalFrameHash) << '\n';
    return out.str();
}

Expectation readExpectation(std::string_view text) {
    Expectation expectation;
    // One slot per counter, then end-pass, then the hash; slot == seen.size() marks an unknown
    // name.
    std::array<bool, StatFields.size() + 2> seen{};
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline is taken whole, which ends the loop.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Blank and # lines are skipped but still counted, so reported line numbers match the
        // file.
        if (line.empty() || line.front() == '#') continue;
        const auto fail = [&](const std::string& what) {
            return std::runtime_error("line " + std::to_string(lineNumber) + ": " + what);
        };
        // Splits at the first space only; "height  5" leaves " 5" as the value, which is then
        // refused as not a number.
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) throw fail("expected a name and a value");
        const std::string_view name = line.substr(0, blank);
        const std::string_view value = line.substr(blank + 1);
        std::size_t slot = seen.size();
        for (std::size_t i = 0; i < StatFields.size(); ++i) {
            if (name == StatFields[i].name) {
                const auto number = parseNumber<std::int32_t>(value, 10);
                if (!number) throw fail("the " + std::string(name) + " is not a number");
                expectation.stats.*StatFields[i].stat = *number;
                slot = i;
            }
        }
        if (name == EndPassField) {
            const auto number = parseNumber<std::uint64_t>(value, 10);
            if (!number) throw fail("the end pass is not a number");
            expectation.endPass = *number;
            slot = StatFields.size();
        } else if (name == HashField) {
            const auto number = parseNumber<std::uint64_t>(value, 16);
            // The length check demands the 16 digits that hex16 writes; "ff" would parse but is
            // refused.
            if (!number || value.size() != 16) throw fail("the frame hash is not 16 hexadecimal digits");
            expectation.finalFrameHash = *number;
            slot = StatFields.size() + 1;
        }
        if (slot == seen.size()) throw fail("unknown name '" + std::string(name) + "'");
        if (seen[slot]) throw fail("'" + std::string(name) + "' is given twice");
        seen[slot] = true;
    }
    // Every field must appear exactly once; a duplicate already threw above.
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
        throw std::runtime_error("the expectation lacks some of its values");
    }
    return expectation;
}

// "runs/a.run" becomes "runs/a.expected"; a path with no extension gains ".expected".
std::filesystem::path expectationPathFor(const std::filesystem::path& runPath) {
    std::filesystem::path path = runPath;
    path.replace_extension(".expected");
    return path;
}

std::vector<std::filesystem::path> recordedRunsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> runs;
    // Only regular files ending exactly in ".run" count; the throwing form of directory_iterator
    // is used, so an unreadable folder raises filesystem_error.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".run") runs.push_back(entry.path());
    }
    // Sorting makes the order independent of how the directory lists its entries.
    std::sort(runs.begin(), runs.end());
    return runs;
}

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    // Nothing this harness reads may be longer than a recorded run: a bigger file is cut there and refused.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::size_t limit = platform::MaxRecordedRunBytes + 1;
    // At most one byte past the limit is read, so a caller can tell an oversize file by its
    // length; if the size cannot be found, it still reads up to that limit.
    std::string text(error ? limit : static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount trims the buffer to what was actually read, so a short read yields the true text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

void writeTextFile(const std::filesystem::path& path, std::string_view text) {
    // The stream state is checked only after writing, so a failed open and a failed write throw
    // the same error.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace harness

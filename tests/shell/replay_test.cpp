// replay_test.cpp -- the recorded-run text (strict reading, canonical writing), recording, replaying and the committed runs.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/recorded_run.h"
#include "tests/game_fixture.h"
#include "tools/harness/autopilot.h"
#include "tools/harness/recorder.h"
#include "tools/harness/replayer.h"

namespace {

using platform::InputEvent;
using platform::RecordedRun;

// Every committed run and its expectation file are found under this folder. It is built from
// SKYHOOK_SOURCE_DIR, so the tests read the source tree rather than a copy.
const std::filesystem::path RunsFolder = std::filesystem::path(SKYHOOK_SOURCE_DIR) / "tests" / "runs";

// One run that touches every event kind at its limits. The seed is the largest 32-bit value, and
// the mouse goes to -100000. The stick is at -32768 and 32767, and key codes run from 0 to
// MaxKeyCode. The last input falls in pass 900, which is also the pass count.
RecordedRun sampleRun() {
    RecordedRun run;
    run.seed = 4294967295u;
    run.passes = 900;
    run.inputs = {
        {1, {InputEvent::click()}},
        {2, {InputEvent::mouse(-3, 0), InputEvent::click(), InputEvent::click()}},
        {40, {InputEvent::key(platform::KeySpace), InputEvent::down(platform::KeyEscape)}},
        {41, {InputEvent::up(platform::KeyEscape), InputEvent::mouse(239, -100000)}},
        {60, {InputEvent::stick(-32768, 32767), InputEvent::down(platform::KeyLeft)}},
        {61, {InputEvent::up(platform::KeyLeft), InputEvent::stick(0, 0), InputEvent::key(platform::KeyD)}},
        {900, {InputEvent::key(0), InputEvent::key(platform::MaxKeyCode)}},
    };
    return run;
}

TEST(RecordedRun, WritesTheDocumentedLinesAndReadsThemBack) {
    // The expected text fixes the canonical form. The header comes first, then one line per pass
    // with its events in the order they were given, and the passes line comes last. Keys are
    // written as numbers, as the string shows: Space as 32, Escape as 27, Left as 256, D as 68 and
    // MaxKeyCode as 511.
    const std::string text = platform::writeRecordedRun(sampleRun());
    EXPECT_EQ(text,
              "skyhook-run 1\n"
              "seed 4294967295\n"
              "1 click\n"
              "2 mouse -3 0 click click\n"
              "40 key 32 down 27\n"
              "41 up 27 mouse 239 -100000\n"
              "60 stick -32768 32767 down 256\n"
              "61 up 256 stick 0 0 key 68\n"
              "900 key 0 key 511\n"
              "passes 900\n");
    const platform::RunReadResult read = platform::parseRecordedRun(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.run, sampleRun());
    // Writing the parsed run again must give the same bytes, so reading loses nothing the writer
    // puts out.
    EXPECT_EQ(platform::writeRecordedRun(read.run), text);
}

TEST(RecordedRun, AcceptsAnEmptyRunAndTheLongestLine) {
    // The smallest accepted text has only the header, the seed and "passes 0", with no input
    // lines.
    EXPECT_TRUE(platform::parseRecordedRun("skyhook-run 1\nseed 0\npasses 0\n").ok);

    // The longest line the writer can make must still be within the reader's line limit.
    RecordedRun run;
    run.passes = platform::MaxRecordedPasses;
    platform::PassInput widest{platform::MaxRecordedPasses, {}};
    // Negative extremes are used because the minus sign makes each number as long as it can be.
    widest.events.push_back(InputEvent::mouse(-platform::MaxMouseOffset, -platform::MaxMouseOffset));
    widest.events.push_back(InputEvent::stick(platform::StickMin, platform::StickMin));
    while (widest.events.size() < platform::MaxEventsPerPass) widest.events.push_back(InputEvent::down(platform::MaxKeyCode));
    run.inputs.push_back(widest);
    const platform::RunReadResult read = platform::parseRecordedRun(platform::writeRecordedRun(run));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.run, run);
}

TEST(RecordedRun, RejectsMalformedTextNamingTheLine) {
    const std::string head = "skyhook-run 1\nseed 7\n";
    // A line of 0 means the error belongs to the text as a whole, such as an empty text or a text
    // that ends early, and not to any single line.
    struct Case {
        std::string text;
        std::size_t line;
        const char* says;
    } cases[] = {
        {"", 0, "empty"},
        {"skyhook-run 1\nseed 7\npasses 5", 3, "no newline"},
        {"skyhook-run 2\nseed 7\npasses 5\n", 1, "version 2 is not supported"},
        {"skyhook-walk 1\nseed 7\npasses 5\n", 1, "not a recorded run"},
        {"skyhook-run\n", 1, "missing format version"},
        {"skyhook-run 1\r\nseed 7\npasses 5\n", 1, "carriage return"},
        {"skyhook-run 1\n", 0, "before the seed line"},
        {"skyhook-run 1\nsed 7\npasses 5\n", 2, "expected \"seed\""},
        {"skyhook-run 1\nseed 07\npasses 5\n", 2, "seed '07'"},
        {"skyhook-run 1\nseed 4294967296\npasses 5\n", 2, "from 0 to 4294967295"},
        {"skyhook-run 1\nseed -1\npasses 5\n", 2, "seed '-1'"},
        {"skyhook-run 1\nseed  7\npasses 5\n", 2, "extra blank"},
        {"skyhook-run 1\nseed 7 8\npasses 5\n", 2, "unexpected '8'"},
        {head + "3 click\n2 click\npasses 5\n", 4, "pass 2 does not come after pass 3"},
        {head + "3 click\n3 click\npasses 5\n", 4, "pass 3 does not come after pass 3"},
        {head + "0 click\npasses 5\n", 3, "not from 1"},
        {head + "100000001 click\npasses 5\n", 3, "not from 1"},
        {head + "99999999999 click\npasses 5\n", 3, "expected a pass number"},
        {head + "+3 click\npasses 5\n", 3, "expected a pass number"},
        {head + "5\npasses 5\n", 3, "has no input"},
        {head + "5 mouse 3\npasses 5\n", 3, "missing mouse y"},
        {head + "5 mouse 3 4 mouse 5 6\npasses 5\n", 3, "mouse is given twice"},
        {head + "5 mouse -0 4\npasses 5\n", 3, "mouse x '-0'"},
        {head + "5 mouse 1 100001\npasses 5\n", 3, "mouse y '100001'"},
        {head + "5 jump\npasses 5\n", 3, "unknown input 'jump'"},
        {head + "5 stick 3\npasses 5\n", 3, "missing stick y"},
        {head + "5 stick\npasses 5\n", 3, "missing stick x"},
        {head + "5 stick 1 2 stick 3 4\npasses 5\n", 3, "stick is given twice"},
        {head + "5 stick -32769 0\npasses 5\n", 3, "stick x '-32769' is not a whole number from -32768 to 32767"},
        {head + "5 stick 32768 0\npasses 5\n", 3, "stick x '32768'"},
        {head + "5 stick 0 -32769\npasses 5\n", 3, "stick y '-32769'"},
        {head + "5 stick 0 32768\npasses 5\n", 3, "stick y '32768'"},
        {head + "5 stick 0 -0\npasses 5\n", 3, "stick y '-0'"},
        {head + "5 stick  1 2\npasses 5\n", 3, "extra blank"},
        {head + "5 stick 1 2 3\npasses 5\n", 3, "unknown input '3'"},
        {head + "5 key\npasses 5\n", 3, "missing key code"},
        {head + "5 down 512\npasses 5\n", 3, "key code '512'"},
        {head + "5 up x\npasses 5\n", 3, "key code 'x'"},
        {head + "5 click \npasses 5\n", 3, "extra blank"},
        {head + "5  click\npasses 5\n", 3, "extra blank"},
        {head + " 5 click\npasses 5\n", 3, "blank at the start"},
        {head + "5 click\n\npasses 5\n", 4, "empty line"},
        {head + "5 cl\tick\npasses 5\n", 3, "not allowed"},
        {head + std::string("5 cl\0ck\npasses 5\n", 17), 3, "not allowed"},
        {head + "5 click\xff\npasses 5\n", 3, "not allowed"},
        {head + "9 click\npasses 5\n", 4, "lasts 5 passes but has input in pass 9"},
        {head + "passes 100000001\n", 3, "pass count '100000001'"},
        {head + "passes 5 6\n", 3, "unexpected '6'"},
        {head + "passes 5\n1 click\n", 4, "nothing may follow"},
        {head + "5 click\n", 0, "without its passes line"},
        {head + "5 " + std::string(platform::MaxRecordedRunLine, 'x') + "\npasses 5\n", 3, "longer than 1024"},
    };
    // Each case must fail for the expected reason, reported at the expected line.
    for (const Case& c : cases) {
        const platform::RunReadResult read = platform::parseRecordedRun(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.line, c.line) << c.text << " -> " << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << c.text << " -> " << read.error;
        if (c.line > 0) {
            // A line-bound error must begin with "line N: ". rfind with position 0 checks only for
            // a match at the very start.
            EXPECT_EQ(read.error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << read.error;
        }
        // A refused text leaves the run default-built, so no partly parsed run escapes to the
        // caller.
        EXPECT_EQ(read.run, RecordedRun{});
        // readRecordedRun is the throwing form of the same check.
        EXPECT_THROW(platform::readRecordedRun(c.text), platform::RecordedRunError);
    }
}

TEST(RecordedRun, CountsInputsPerPassAndTextSize) {
    std::string line = "5";
    // Exactly MaxEventsPerPass clicks are accepted, and one more is refused. The message names
    // that limit as 64.
    for (std::size_t i = 0; i < platform::MaxEventsPerPass; ++i) line += " click";
    const std::string head = "skyhook-run 1\nseed 7\n";
    EXPECT_TRUE(platform::parseRecordedRun(head + line + "\npasses 5\n").ok);
    const platform::RunReadResult tooMany = platform::parseRecordedRun(head + line + " click\npasses 5\n");
    EXPECT_FALSE(tooMany.ok);
    EXPECT_NE(tooMany.error.find("more than 64 inputs"), std::string::npos) << tooMany.error;

    // A text past the size bound is refused as a whole, before any line is looked at.
    const std::string huge = head + std::string(platform::MaxRecordedRunBytes, '#');
    const platform::RunReadResult big = platform::parseRecordedRun(huge);
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.line, 0u);
    EXPECT_NE(big.error.find("longer than"), std::string::npos) << big.error;
}

// A run whose text is exactly `bytes` long (a few hundred at least): passes of a mouse move and forty held
// keys, then one pass of clicks and a mouse move whose numbers are as long as it takes to make up the rest.
RecordedRun runOfTextSize(std::size_t bytes) {
    // The passes line is always the 9-digit MaxRecordedPasses. That keeps the fixed header the
    // same 38 bytes that are subtracted below.
    RecordedRun run;
    run.seed = 7;
    run.passes = platform::MaxRecordedPasses;
    // The result assumes bytes is at least a few hundred; a smaller bytes would underflow left.
    std::size_t left = bytes - std::string("skyhook-run 1\nseed 7\npasses 100000000\n").size();
    // One number of each length from 1 to 7 characters.
    constexpr int OfLength[] = {0, 1, 10, 100, 1000, 10000, 100000, -100000};
    // A last pass takes 10 to 400 characters after its number: " mouse X Y" (10 to 22) and up to 63 " click".
    constexpr std::size_t MostInLastPass = 400;
    std::uint32_t pass = 1;
    const auto lineStart = [&] { return std::to_string(pass).size() + 1; };  // the number and the newline
    // Full passes are added while the rest still cannot fit into one last pass. Each full pass
    // costs its number, a newline, a 22-character mouse move and 40 nine-character " down 511"
    // keys.
    while (left > lineStart() + MostInLastPass) {
        platform::PassInput input{pass, {InputEvent::mouse(-100000, -100000)}};
        input.events.resize(41, InputEvent::down(platform::MaxKeyCode));  // 22 + 40 x 9 characters
        left -= lineStart() + 22 + 40 * 9;
        run.inputs.push_back(std::move(input));
        ++pass;
    }
    // events counts the characters after the pass number and before the newline.
    const std::size_t events = left - lineStart();
    // Enough clicks are taken, rounding up, that at most 22 characters remain for the mouse move.
    // For example, with 30 events, (30 - 22 + 5) / 6 gives 2 clicks.
    const std::size_t clicks = events > 22 ? (events - 22 + 5) / 6 : 0;
    // The 8 covers " mouse " and the blank between X and Y. With 30 events and 2 clicks, 30 - 12 -
    // 8 leaves 10 digit characters.
    const std::size_t numbers = events - 6 * clicks - 8;  // the characters of X and Y together, 2 to 14
    // X takes as many characters as it can, up to 7, and Y takes the rest. For 10 characters, X is
    // -100000 (7) and Y is 100 (3), which gives " mouse -100000 100" at 18 characters plus 12 for
    // the clicks, 30 in all.
    const std::size_t x = std::min<std::size_t>(7, numbers - 1);
    platform::PassInput last{pass, std::vector<InputEvent>(clicks, InputEvent::click())};
    last.events.push_back(InputEvent::mouse(OfLength[x], OfLength[numbers - x]));
    run.inputs.push_back(std::move(last));
    return run;
}

TEST(RecordedRun, ATextOfTheLargestSizeIsWrittenAndReadBackAndOneByteMoreIsNot) {
    const RecordedRun largest = runOfTextSize(platform::MaxRecordedRunBytes);
    const std::string text = platform::writeRecordedRun(largest);
    // The constructed run must land on the limit exactly, or the boundary test below means
    // nothing.
    ASSERT_EQ(text.size(), platform::MaxRecordedRunBytes);
    const platform::RunReadResult read = platform::parseRecordedRun(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.run, largest);

    std::string longer = text;
    // Turning "seed 7" into "seed 70" keeps the text valid in every other way and adds just one
    // byte.
    longer.insert(longer.find("seed 7\n") + 6, "0");  // seed 70: a good text but for its size
    const platform::RunReadResult tooLong = platform::parseRecordedRun(longer);
    EXPECT_FALSE(tooLong.ok);
    EXPECT_EQ(tooLong.error, "the text is longer than 33554432 bytes");
    try {
        // The writer refuses, with the same limit in its message, a run whose text would pass the
        // bound. The catch is limited to invalid_argument, so any other exception fails the test.
        platform::writeRecordedRun(runOfTextSize(platform::MaxRecordedRunBytes + 1));
        ADD_FAILURE() << "a run of one byte more was written";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "cannot write the recorded run: its text would pass 33554432 bytes");
    }
}

TEST(RecordedRun, WriterRefusesRunsTheTextCannotHold) {
    // Each case is the sample run with one field broken, so any refusal can only come from that
    // one fault.
    const auto faulty = [](auto change) {
        RecordedRun run = sampleRun();
        change(run);
        return run;
    };
    const RecordedRun cases[] = {
        faulty([](RecordedRun& r) { r.inputs[0].pass = 0; }),
        faulty([](RecordedRun& r) { r.inputs[1].pass = 1; }),
        faulty([](RecordedRun& r) { r.passes = 899; }),
        faulty([](RecordedRun& r) { r.passes = platform::MaxRecordedPasses + 1; }),
        faulty([](RecordedRun& r) { r.inputs[2].events.clear(); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::mouse(1, 1)), r.inputs[2].events.push_back(InputEvent::mouse(2, 2)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::key(platform::MaxKeyCode + 1)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::up(-1)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::mouse(0, platform::MaxMouseOffset + 1)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::stick(platform::StickMin - 1, 0)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::stick(platform::StickMax + 1, 0)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::stick(0, platform::StickMin - 1)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::stick(0, platform::StickMax + 1)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.push_back(InputEvent::stick(1, 1)), r.inputs[2].events.push_back(InputEvent::stick(2, 2)); }),
        faulty([](RecordedRun& r) { r.inputs[2].events.assign(platform::MaxEventsPerPass + 1, InputEvent::click()); }),
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        // recordedRunFault reports the problem as a non-empty message without throwing.
        // writeRecordedRun then throws invalid_argument for the same run.
        EXPECT_FALSE(platform::recordedRunFault(cases[n]).empty()) << "case " << n;
        EXPECT_THROW(platform::writeRecordedRun(cases[n]), std::invalid_argument) << "case " << n;
    }
}

// Seeded mutations of a valid text: every result is either refused with a message about a line that
// exists, or accepted and then written back byte for byte.
TEST(RecordedRun, MutatedTextIsRefusedCleanlyOrReadExactly) {
    const std::string original = platform::writeRecordedRun(sampleRun());
    // The alphabet mixes characters that form valid tokens with carriage return, tab, control
    // bytes and a non-ASCII lead byte. Mutations therefore hit both the grammar and the byte
    // checks.
    const std::string alphabet = "0123456789 -\nabcdeikmopstuy\r\t\x01\x7f\xc3";
    // A fixed seed makes every round repeat exactly from one test run to the next.
    std::mt19937 random(20240611);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        // The !text.empty() check stops the loop before random() % text.size() could divide by
        // zero after erasures.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0: text[at] = alphabet[random() % alphabet.size()]; break;
                case 1: text.erase(at, 1 + random() % 6); break;
                case 2: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
                // This duplicates a stretch of the text in place, which can repeat tokens, lines
                // or newlines.
                case 3: text.insert(at, text.substr(at, 1 + random() % 12)); break;
            }
        }
        const platform::RunReadResult read = platform::parseRecordedRun(text);
        if (read.ok) {
            ++accepted;
            // A mutated text may be accepted only if it is already canonical. Writing back what
            // was read must reproduce it exactly, so the reader takes no second spelling of the
            // same run.
            ASSERT_EQ(platform::writeRecordedRun(read.run), text);
        } else {
            ++refused;
            // The text has one more line than it has newlines, counting a last line that lacks
            // one.
            const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
            ASSERT_FALSE(read.error.empty());
            ASSERT_LE(read.line, lines) << read.error;
        }
    }
    // Both kinds of outcome were really exercised.
    EXPECT_GT(accepted, 100);
    // These lower bounds keep a broken mutator, one that only ever yields good or only bad texts,
    // from passing unnoticed.
    EXPECT_GT(refused, 10000);
}

// --- Recording and replaying -------------------------------------------------------------------------

TEST(Replay, InputOfAPassIsPostedJustBeforeIt) {
    // Passes 1, 2 and 37 cover a click in the first pass, in the one after it, and well into the
    // run.
    for (std::uint32_t pass : {1u, 2u, 37u}) {
        RecordedRun run;
        run.seed = 99;
        run.passes = pass + 3;
        // The only input is that click. So whatever pass the run starts in can come only from when
        // the click was posted.
        run.inputs = {{pass, {InputEvent::click()}}};
        const harness::ReplayOutcome outcome = harness::replay(run);
        EXPECT_EQ(outcome.startPass, pass);  // the click starts the run in the very pass it belongs to
        // endPass stays 0 here, since no run end is recorded within these few passes.
        EXPECT_EQ(outcome.endPass, 0u);
        EXPECT_EQ(outcome.passes, run.passes);
    }
}

TEST(Replay, RecordingReplaysToTheFramesSeenWhileRecording) {
    harness::Recorder recorder(2024);
    // Frame hashes are kept for every pass so they can be compared one for one with the replay.
    recorder.keepFrameHashes(true);
    // A player who starts a run, aims about, fires, toggles the sound and the pointer, holds Escape briefly,
    // and starts a second run after the first has ended.
    std::int32_t shots = 0;
    for (int pass = 1; pass <= 400; ++pass) {
        if (pass == 3 || pass == 200) recorder.click();
        if (pass % 7 == 0) recorder.moveMouse(pass % 240, 320 - pass % 300);
        // This re-sends the position set one pass earlier. The recorder must not write it, as the
        // check after the loop confirms.
        if (pass % 7 == 1 && pass > 1) recorder.moveMouse((pass - 1) % 240, 320 - (pass - 1) % 300);  // not a move
        if (pass % 60 == 0) recorder.pressKey(platform::KeySpace);
        if (pass == 90) recorder.pressKey(platform::KeyS);
        if (pass == 95) recorder.pressKey(platform::KeyM);
        if (pass == 120) recorder.setKeyHeld(platform::KeyEscape, true);
        if (pass == 121) recorder.setKeyHeld(platform::KeyEscape, false);
        recorder.pass();
        // Shots fired are sampled at pass 150, in the middle of the first run, to show the player
        // really fired.
        if (pass == 150) shots = recorder.session().game().currentRun->wireUse;
    }
    EXPECT_GT(shots, 0);
    // The clicks at passes 3 and 200 led to two runs.
    ASSERT_EQ(recorder.session().runs().size(), 2u);
    const RecordedRun recorded = recorder.run();
    EXPECT_EQ(recorded.passes, 400u);
    for (const platform::PassInput& input : recorded.inputs) {
        // A pass whose only event is a mouse event, in a pass where the loop sent an unchanged
        // position, would mean a repeat had been written.
        const bool mouseOnly = input.events.size() == 1 && input.events[0].kind == platform::InputKind::Mouse;
        EXPECT_FALSE(mouseOnly && input.pass % 7 == 1) << "pass " << input.pass << " wrote a pointer that did not move";
    }

    // Writing to text and reading back first means the replay uses exactly what a saved file would
    // hold.
    const RecordedRun read = platform::readRecordedRun(platform::writeRecordedRun(recorded));
    ASSERT_EQ(read, recorded);
    // The second argument asks the replay to collect frame hashes, as keepFrameHashes does for the
    // recorder.
    const harness::ReplayOutcome replayed = harness::replay(read, true);
    ASSERT_EQ(replayed.frameHashes.size(), recorder.frameHashes().size());
    for (std::size_t i = 0; i < replayed.frameHashes.size(); ++i) {
        // The first differing pass is reported as i + 1 because passes are numbered from 1.
        ASSERT_EQ(replayed.frameHashes[i], recorder.frameHashes()[i]) << "pass " << i + 1;
    }
    // The replay's stats must equal the stats of the recorder's current run at the end.
    EXPECT_EQ(replayed.stats, harness::statsOf(*recorder.session().game().currentRun));
}

TEST(Replay, SameRunTwiceGivesTheSameFrameEveryPass) {
    const RecordedRun run = platform::readRecordedRun(harness::readTextFile(RunsFolder / "every-rating.run"));
    const harness::ReplayOutcome first = harness::replay(run, true);
    const harness::ReplayOutcome second = harness::replay(run, true);
    // There is one hash per pass.
    ASSERT_EQ(first.frameHashes.size(), run.passes);
    EXPECT_EQ(first.frameHashes, second.frameHashes);
    // The frames really change from pass to pass, so equal lists mean equal play.
    const std::set<std::uint64_t> distinct(first.frameHashes.begin(), first.frameHashes.end());
    // More than nine tenths of the hashes must be distinct. Two equal lists then show equal play,
    // not a frame that never changed.
    EXPECT_GT(distinct.size(), run.passes * 9 / 10);
}

TEST(Replay, RunThatPausesIsRefused) {
    RecordedRun run;
    run.passes = 10;
    run.inputs = {{1, {InputEvent::click()}}, {5, {InputEvent::key(platform::KeyTab)}}};
    // A Tab key in pass 5 pauses the game, and replay refuses such a run with runtime_error.
    EXPECT_THROW(harness::replay(run), std::runtime_error);
}

TEST(Replay, ExpectationTextRoundTripsAndRefusesGaps) {
    // The fields are the stats, then the end pass, then the final frame hash, in the order the
    // expectation checks below use them.
    const harness::Expectation expectation{{6463, 5, 1, 2, 3, 5, -13163}, 1244, 0x03dba613b3709182ull};
    const std::string text = harness::writeExpectation(expectation);
    EXPECT_EQ(harness::readExpectation(text), expectation);
    // Each broken text differs from a valid one by a single kind of fault.
    const std::string broken[] = {
        text.substr(0, text.find("good")),                    // values missing
        text + "good 1\n",                                    // a value twice
        text + "speed 3\n",                                   // unknown name
        "height x\n" + text.substr(text.find("wire-use")),  // not a number
    };
    for (const std::string& b : broken) EXPECT_THROW(harness::readExpectation(b), std::runtime_error) << b;
}

// What each committed run is there to show, beyond matching its expected results.
struct CommittedRun {
    // The base name of the .run file under RunsFolder.
    const char* name;
    // Applied to the expected stats, not the replayed ones. It catches a rewritten expectation
    // that has stopped showing what the run is kept for.
    bool (*shows)(const harness::RunStats&);
    // Put into the failure message when shows returns false.
    const char* what;
};

// Each entry names a committed run and the property its results must keep.
const CommittedRun CommittedRuns[] = {
    {"ends-at-once", [](const harness::RunStats& s) { return s.wireUse == 0 && s.height > 0 && s.totalScore == s.height; },
     "a run with no shot: the start leap's height and nothing else"},
    {"one-recovery", [](const harness::RunStats& s) { return s.recovery >= 1; }, "a RECOVERY"},
    {"every-rating",
     [](const harness::RunStats& s) { return s.good >= 1 && s.wonderful >= 1 && s.marvelous >= 1 && s.recovery >= 1; },
     "every rating at least once"},
    {"past-ledge-40", [](const harness::RunStats& s) { return s.height > 6100; }, "a climb past ledge 40"},
    {"top-of-tower", [](const harness::RunStats& s) { return s.height >= 25'700; }, "a climb to the top"},
    {"pad-and-keys", [](const harness::RunStats& s) { return s.wireUse == 3; }, "three shots fired by Space, aimed by a stick and keys"},
};

TEST(Replay, CommittedRunsGiveTheirExpectedResults) {
    // These are the paths checked below, compared at the end with what the folder really holds.
    std::set<std::filesystem::path> listed;
    for (const CommittedRun& committed : CommittedRuns) {
        SCOPED_TRACE(committed.name);
        const std::filesystem::path path = RunsFolder / (std::string(committed.name) + ".run");
        listed.insert(path);
        const RecordedRun run = platform::readRecordedRun(harness::readTextFile(path));
        // The expectation file's path comes from the run's path through expectationPathFor.
        const harness::Expectation want = harness::readExpectation(harness::readTextFile(harness::expectationPathFor(path)));

        harness::Session session(run.seed);
        // feed plays the run directly into a session. replay is not used here, so the session
        // stays open for the screen checks below.
        harness::feed(session, run);
        const harness::RunStats got = harness::statsOf(*session.game().currentRun);
        EXPECT_EQ(got.height, want.stats.height);
        EXPECT_EQ(got.wireUse, want.stats.wireUse);
        EXPECT_EQ(got.good, want.stats.good);
        EXPECT_EQ(got.wonderful, want.stats.wonderful);
        EXPECT_EQ(got.marvelous, want.stats.marvelous);
        EXPECT_EQ(got.recovery, want.stats.recovery);
        EXPECT_EQ(got.totalScore, want.stats.totalScore);
        // Each committed run must make exactly one run in its session, so runs()[0] is the one
        // checked.
        ASSERT_EQ(session.runs().size(), 1u);
        EXPECT_EQ(session.runs()[0].endPass, want.endPass);
        EXPECT_EQ(session.frameHash(), want.finalFrameHash)
            << "if the pictures, the font or the drawing changed: skyhook-replay --rewrite-expectations tests/runs";
        EXPECT_TRUE(committed.shows(want.stats)) << "the run no longer shows " << committed.what;

        // The run has ended and the last frame is its results sheet, with the total the record gives.
        EXPECT_TRUE(session.game().attractMode);
        EXPECT_EQ(session.game().currentRun->totalScore, got.totalScore);
        const platform::Canvas& frame = session.platform().canvas();
        // The results sheet is read off the canvas at fixed positions. The height is right-aligned
        // in a field of 5 characters and the score in one of 10.
        EXPECT_TRUE(showsText(frame, 15, 105, "Height               " + platform::rightField(std::to_string(got.height), 5)));
        EXPECT_TRUE(showsText(frame, 15, 230, "LATEST SCORE    " + platform::rightField(std::to_string(got.totalScore), 10)));
        // The whole outcome, turned back into an Expectation, must equal the expected one,
        // including fields not compared one by one above.
        EXPECT_EQ(harness::expectationOf(harness::outcomeOf(session)), want);
    }
    // Every committed run is checked here, and nothing else lies in the folder unchecked.
    const auto present = harness::recordedRunsIn(RunsFolder);
    // Comparing sets catches both runs in the folder that are not listed here and listed runs that
    // are missing from the folder.
    EXPECT_EQ(std::set<std::filesystem::path>(present.begin(), present.end()), listed);
}

}  // namespace

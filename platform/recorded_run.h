// recorded_run.h -- the text form of a recorded run: the clock reading that seeds the tower and the input of every pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A recorded run in text, one line each, every line ending in a newline:
//
//   skyhook-run 1          format name and version
//   seed 4242              the millisecond clock at start-up
//   1 click                pass 1: a left click
//   95 mouse 40 120 click  pass 95: the mouse moved to (40, 120), then a click
//   300 key 32             pass 300: Space pressed and released
//   400 down 27            pass 400: Escape pressed and held ...
//   401 up 27              ... and released in pass 401
//   420 stick -32768 0     pass 420: the stick that aims is now pushed fully left
//   passes 5000            how many passes the run lasts
//
// Only passes with input have a line; pass numbers start at 1 and rise strictly. The input of a
// pass is posted just before that pass runs, in the order written. Tokens are separated by one
// blank, numbers are plain decimal without leading zeros or plus signs, and nothing else (no
// comments, no blank lines, no carriage returns) is accepted, so a text that reads is exactly the
// text the writer gives back.
//
// Version 1 still: the stick came later as one more input word, and the turning keys are keys. Every
// earlier text reads as before, and a reader from before the stick refuses a text that uses it with
// "unknown input 'stick'" (a new version number would only have made that message less precise).

enum class InputKind : std::uint8_t {
    Mouse,  // the pointer is now at (x, y)
    Click,  // one press and release of the left button
    Key,    // one press and release of a key
    Down,   // a key goes down and stays held
    Up,     // a held key is released
    Stick,  // the stick that aims is now at (x, y)
};

struct InputEvent {
    InputKind kind = InputKind::Click;
    int code = 0;      // the key, for Key, Down and Up
    int x = 0, y = 0;  // the pointer, for Mouse; the stick's deflection, for Stick
    bool operator==(const InputEvent&) const = default;

    static InputEvent mouse(int x, int y) { return {InputKind::Mouse, 0, x, y}; }
    static InputEvent click() { return {InputKind::Click, 0, 0, 0}; }
    static InputEvent key(int code) { return {InputKind::Key, code, 0, 0}; }
    static InputEvent down(int code) { return {InputKind::Down, code, 0, 0}; }
    static InputEvent up(int code) { return {InputKind::Up, code, 0, 0}; }
    static InputEvent stick(int x, int y) { return {InputKind::Stick, 0, x, y}; }
};

struct PassInput {
    std::uint32_t pass = 0;  // 1 is the first pass after start-up
    std::vector<InputEvent> events;
    bool operator==(const PassInput&) const = default;
};

struct RecordedRun {
    std::uint32_t seed = 0;    // the clock reading at start-up
    std::uint32_t passes = 0;  // the run lasts this many passes
    std::vector<PassInput> inputs;  // passes with input, rising
    bool operator==(const RecordedRun&) const = default;
};

// Bounds that keep a hostile text from costing more than its own size.
inline constexpr std::string_view RecordedRunFormat = "skyhook-run";
inline constexpr int RecordedRunVersion = 1;
inline constexpr std::size_t MaxRecordedRunBytes = 32u << 20;
inline constexpr std::size_t MaxRecordedRunLine = 1024;   // characters, without the newline
inline constexpr std::size_t MaxEventsPerPass = 64;
inline constexpr std::uint32_t MaxRecordedPasses = 100'000'000;  // about 19 days of play
inline constexpr int MaxKeyCode = 511;
inline constexpr int MaxMouseOffset = 100'000;  // the pointer may lie outside the window, within reason

// Result of reading: the run, or the first fault with the line it was found on.
struct RunReadResult {
    bool ok = false;
    RecordedRun run;
    std::size_t line = 0;  // 1-based; 0 for faults of the text as a whole
    std::string error;     // "line 3: ..." or a whole-text message
};

// Reads a recorded run, checking everything; never throws for bad text.
RunReadResult parseRecordedRun(std::string_view text);

struct RecordedRunError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// As parseRecordedRun, but throws RecordedRunError with its message on a fault.
RecordedRun readRecordedRun(std::string_view text);

// What is wrong with a run that the text form cannot hold (empty when nothing).
std::string recordedRunFault(const RecordedRun& run);
// The canonical text of a run. Throws std::invalid_argument for a run with a fault.
std::string writeRecordedRun(const RecordedRun& run);

}  // namespace platform

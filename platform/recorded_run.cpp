// recorded_run.cpp -- strict reading and canonical writing of recorded runs; bad text gets a message, never a crash.
#include "platform/recorded_run.h"

#include <optional>
#include <utility>

#include "platform/platform.h"

namespace platform {

namespace {

// Wraps a token in single quotes for messages, showing at most 24 bytes and writing any byte
// outside printable ASCII as \x and two hex digits. For example, a token a, tab, b becomes
// 'a\x09b', and a 30-byte token shows its first 24 bytes followed by "...".
std::string quoted(std::string_view token) {
    // Long or odd tokens are cut and escaped so a message stays one short, readable line.
    constexpr std::size_t Shown = 24;
    std::string out = "'";
    for (std::size_t i = 0; i < token.size() && i < Shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        // Printable ASCII only: blank up to '~'. DEL and every byte from 0x80 up are escaped.
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\x";
            // High nibble first: a newline byte, 0x0a, is shown as \x0a.
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    if (token.size() > Shown) out += "...";
    out += "'";
    return out;
}

// Plain decimal: "0", or a non-zero digit then digits; a '-' in front only where allowed and never "-0".
std::optional<std::int64_t> plainNumber(std::string_view token, bool allowNegative) {
    bool negative = false;
    if (allowNegative && !token.empty() && token.front() == '-') {
        negative = true;
        token.remove_prefix(1);
    }
    // At most 10 digits keeps the value below 10^10, so it fits int64 without overflow. Callers
    // apply the real ranges, for example "4294967295" passes here and is range-checked by the seed
    // reader.
    if (token.empty() || token.size() > 10) return std::nullopt;
    // A leading zero is refused ("007"), but "0" alone is accepted.
    if (token.size() > 1 && token.front() == '0') return std::nullopt;
    std::int64_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // "-0" is refused so that every number has exactly one spelling.
    if (negative && value == 0) return std::nullopt;
    return negative ? -value : value;
}

// The word each kind is written as; the writer and the reader's messages share it. A value outside
// the named kinds gives "?".
const char* keyword(InputKind kind) {
    switch (kind) {
        case InputKind::Mouse: return "mouse";
        case InputKind::Click: return "click";
        case InputKind::Key: return "key";
        case InputKind::Down: return "down";
        case InputKind::Up: return "up";
        case InputKind::Stick: return "stick";
    }
    return "?";
}

// Splits one line into blank-separated tokens, refusing empty ones (doubled, leading or trailing blanks).
class Tokens {
public:
    explicit Tokens(std::string_view line) : rest_(line) {}
    // True once the last token of the line has been handed out.
    bool done() const { return finished_; }
    // The next token; false at the end of the line or at an empty token (see emptyToken()).
    bool next(std::string_view& token) {
        if (finished_) return false;
        // A token runs up to the next blank or to the end of the line; taking the last one sets
        // finished_.
        const std::size_t blank = rest_.find(' ');
        token = rest_.substr(0, blank);
        if (blank == std::string_view::npos) {
            finished_ = true;
        } else {
            rest_.remove_prefix(blank + 1);
        }
        // An empty token means a leading, doubled or trailing blank. For "1 click " the call after
        // "click" finds rest_ empty and reports an empty token.
        if (token.empty()) {
            empty_ = true;
            return false;
        }
        return true;
    }
    bool emptyToken() const { return empty_; }

private:
    std::string_view rest_;
    bool finished_ = false;
    bool empty_ = false;
};

// Reads a text line by line into run_, stopping at the first fault. lastPass_ keeps the number of
// the last pass line read, so later lines can check order and the passes count.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Only a fully checked text moves run_ into the result; otherwise the result holds fail's
    // error.
    RunReadResult read() {
        RunReadResult result;
        if (!check(result)) return result;
        result.ok = true;
        result.run = std::move(run_);
        return result;
    }

private:
    // Clears the run so a failed result never carries part of one. A line of 0 marks a fault of
    // the whole text and gets no "line N:" prefix. It returns false so callers can write return
    // fail(...).
    bool fail(RunReadResult& result, std::size_t line, const std::string& message) {
        result.ok = false;
        result.run = RecordedRun{};
        result.line = line;
        result.error = line == 0 ? message : "line " + std::to_string(line) + ": " + message;
        return false;
    }

    bool check(RunReadResult& result) {
        // Size is checked before any scanning, so an oversized text costs no parsing.
        if (text_.empty()) return fail(result, 0, "the text is empty");
        if (text_.size() > MaxRecordedRunBytes) {
            return fail(result, 0, "the text is longer than " + std::to_string(MaxRecordedRunBytes) + " bytes");
        }
        std::size_t start = 0;
        std::size_t line = 0;
        bool ended = false;
        while (start < text_.size()) {
            ++line;
            const std::size_t newline = text_.find('\n', start);
            // Every line, the last included, must end in '\n'; a final line without one is
            // refused.
            if (newline == std::string_view::npos) return fail(result, line, "the line has no newline at its end");
            const std::string_view content = text_.substr(start, newline - start);
            start = newline + 1;
            // Checked before the content, so any line after the passes line fails, whatever it
            // holds.
            if (ended) return fail(result, line, "nothing may follow the passes line");
            if (content.size() > MaxRecordedRunLine) {
                return fail(result, line, "the line is longer than " + std::to_string(MaxRecordedRunLine) + " characters");
            }
            // Control characters, DEL and all non-ASCII bytes are refused; '\r' gets its own
            // message because it usually means Windows line endings.
            for (const char c : content) {
                const unsigned char u = static_cast<unsigned char>(c);
                if (u == '\r') return fail(result, line, "carriage return in the line (lines end in a newline alone)");
                if (u < 0x20 || u >= 0x7f) {
                    return fail(result, line, "the character " + quoted(std::string_view(&c, 1)) + " is not allowed");
                }
            }
            if (content.empty()) return fail(result, line, "empty line");
            if (!readLine(result, line, content, ended)) return false;
        }
        if (line < 2) return fail(result, 0, "the text ends before the seed line");
        if (!ended) return fail(result, 0, "the text ends without its passes line");
        return true;
    }

    bool readLine(RunReadResult& result, std::size_t line, std::string_view content, bool& ended) {
        Tokens tokens(content);
        std::string_view first;
        if (!tokens.next(first)) return fail(result, line, "blank at the start of the line");
        if (line == 1) return readHeader(result, line, first, tokens);
        if (line == 2) return readSeed(result, line, first, tokens);
        if (first == "passes") {
            ended = true;
            return readPasses(result, line, tokens);
        }
        return readPass(result, line, first, tokens);
    }

    // The last token of a line must be the end of it.
    bool lastToken(RunReadResult& result, std::size_t line, Tokens& tokens, std::string_view& token,
                   const char* what) {
        // The token must exist: an empty one means a doubled blank, while running out means the
        // value is missing.
        if (!tokens.next(token)) {
            return fail(result, line, tokens.emptyToken() ? std::string("extra blank in the line")
                                                          : std::string("missing ") + what);
        }
        if (!tokens.done()) {
            std::string_view extra;
            // More text follows. An empty next token means a trailing blank; otherwise the extra
            // token is quoted.
            if (!tokens.next(extra)) return fail(result, line, "blank at the end of the line");
            return fail(result, line, "unexpected " + quoted(extra) + " after the " + what);
        }
        return true;
    }

    bool readHeader(RunReadResult& result, std::size_t line, std::string_view first, Tokens& tokens) {
        const std::string expected = std::string(RecordedRunFormat) + " " + std::to_string(RecordedRunVersion);
        if (first != RecordedRunFormat) {
            return fail(result, line, "not a recorded run: the first line must be \"" + expected + "\"");
        }
        std::string_view version;
        if (!lastToken(result, line, tokens, version, "format version")) return false;
        // Parsed strictly first, so "01" is refused as not a number rather than treated as version
        // 1.
        const auto number = plainNumber(version, false);
        if (!number) return fail(result, line, "the format version " + quoted(version) + " is not a number");
        if (*number != RecordedRunVersion) {
            return fail(result, line, "format version " + std::to_string(*number) + " is not supported (this reader knows " +
                                          std::to_string(RecordedRunVersion) + ")");
        }
        return true;
    }

    bool readSeed(RunReadResult& result, std::size_t line, std::string_view first, Tokens& tokens) {
        if (first != "seed") return fail(result, line, "expected \"seed\", found " + quoted(first));
        std::string_view value;
        if (!lastToken(result, line, tokens, value, "seed")) return false;
        const auto seed = plainNumber(value, false);
        // Ten digits reach 9999999999, so values above 2^32 - 1 are refused here.
        if (!seed || *seed > 0xFFFFFFFFll) {
            return fail(result, line, "the seed " + quoted(value) + " is not a whole number from 0 to 4294967295");
        }
        run_.seed = static_cast<std::uint32_t>(*seed);
        return true;
    }

    bool readPasses(RunReadResult& result, std::size_t line, Tokens& tokens) {
        std::string_view value;
        if (!lastToken(result, line, tokens, value, "pass count")) return false;
        const auto passes = plainNumber(value, false);
        if (!passes || *passes > MaxRecordedPasses) {
            return fail(result, line, "the pass count " + quoted(value) + " is not a whole number from 0 to " +
                                          std::to_string(MaxRecordedPasses));
        }
        // The run must last at least as long as its last input. Input at pass 300 with "passes
        // 299" fails, "passes 300" is accepted, and "passes 0" is accepted when there is no input.
        if (*passes < lastPass_) {
            return fail(result, line, "the run lasts " + std::to_string(*passes) + " passes but has input in pass " +
                                          std::to_string(lastPass_));
        }
        run_.passes = static_cast<std::uint32_t>(*passes);
        return true;
    }

    // The code that follows key, down or up, from 0 to MaxKeyCode.
    bool readCode(RunReadResult& result, std::size_t line, Tokens& tokens, InputKind kind, int& code) {
        std::string_view value;
        if (!tokens.next(value)) {
            return fail(result, line, std::string(tokens.emptyToken() ? "extra blank" : "missing key code") + " after \"" +
                                          keyword(kind) + "\"");
        }
        const auto number = plainNumber(value, false);
        if (!number || *number > MaxKeyCode) {
            return fail(result, line, "the key code " + quoted(value) + " is not a whole number from 0 to " +
                                          std::to_string(MaxKeyCode));
        }
        code = static_cast<int>(*number);
        return true;
    }

    bool readCoordinate(RunReadResult& result, std::size_t line, Tokens& tokens, const char* axis, int& out) {
        std::string_view value;
        if (!tokens.next(value)) {
            return fail(result, line, std::string(tokens.emptyToken() ? "extra blank" : "missing") + " mouse " + axis);
        }
        const auto number = plainNumber(value, true);
        // Negative values are allowed because the pointer may be left or above the window.
        if (!number || *number < -MaxMouseOffset || *number > MaxMouseOffset) {
            return fail(result, line, std::string("the mouse ") + axis + " " + quoted(value) + " is not a whole number from " +
                                          std::to_string(-MaxMouseOffset) + " to " + std::to_string(MaxMouseOffset));
        }
        out = static_cast<int>(*number);
        return true;
    }

    bool readStickAxis(RunReadResult& result, std::size_t line, Tokens& tokens, const char* axis, int& out) {
        std::string_view value;
        if (!tokens.next(value)) {
            return fail(result, line, std::string(tokens.emptyToken() ? "extra blank" : "missing") + " stick " + axis);
        }
        const auto number = plainNumber(value, true);
        if (!number || *number < StickMin || *number > StickMax) {
            return fail(result, line, std::string("the stick ") + axis + " " + quoted(value) + " is not a whole number from " +
                                          std::to_string(StickMin) + " to " + std::to_string(StickMax));
        }
        out = static_cast<int>(*number);
        return true;
    }

    // The pass number must be from 1 to MaxRecordedPasses and above the previous pass line. Its
    // words then become events in the order written.
    bool readPass(RunReadResult& result, std::size_t line, std::string_view first, Tokens& tokens) {
        const auto pass = plainNumber(first, false);
        if (!pass) return fail(result, line, "expected a pass number or \"passes\", found " + quoted(first));
        if (*pass < 1 || *pass > MaxRecordedPasses) {
            return fail(result, line, "the pass number " + std::to_string(*pass) + " is not from 1 to " +
                                          std::to_string(MaxRecordedPasses));
        }
        if (*pass <= lastPass_) {
            return fail(result, line, "pass " + std::to_string(*pass) + " does not come after pass " +
                                          std::to_string(lastPass_));
        }
        PassInput input;
        input.pass = static_cast<std::uint32_t>(*pass);
        bool mouseSeen = false;
        bool stickSeen = false;
        std::string_view word;
        // The loop ends at the end of the line or at an empty token; the check after the loop
        // tells the two apart.
        while (tokens.next(word)) {
            // Checked before each event is added, so 64 events are accepted and the 65th fails.
            if (input.events.size() == MaxEventsPerPass) {
                return fail(result, line, "more than " + std::to_string(MaxEventsPerPass) + " inputs in one pass");
            }
            InputEvent event;
            if (word == "mouse") {
                // Mouse and stick each name a position and may appear once per pass; click, key,
                // down and up may repeat.
                if (mouseSeen) return fail(result, line, "the mouse is given twice in pass " + std::to_string(*pass));
                mouseSeen = true;
                event.kind = InputKind::Mouse;
                if (!readCoordinate(result, line, tokens, "x", event.x)) return false;
                if (!readCoordinate(result, line, tokens, "y", event.y)) return false;
            } else if (word == "stick") {
                if (stickSeen) return fail(result, line, "the stick is given twice in pass " + std::to_string(*pass));
                stickSeen = true;
                event.kind = InputKind::Stick;
                if (!readStickAxis(result, line, tokens, "x", event.x)) return false;
                if (!readStickAxis(result, line, tokens, "y", event.y)) return false;
            } else if (word == "click") {
                event.kind = InputKind::Click;
            } else if (word == "key" || word == "down" || word == "up") {
                event.kind = word == "key" ? InputKind::Key : word == "down" ? InputKind::Down : InputKind::Up;
                if (!readCode(result, line, tokens, event.kind, event.code)) return false;
            } else {
                return fail(result, line, "unknown input " + quoted(word) +
                                              " (expected mouse, click, key, down, up or stick)");
            }
            input.events.push_back(event);
        }
        if (tokens.emptyToken()) return fail(result, line, "extra blank in the line");
        // A line holding only a pass number, such as "5", is refused.
        if (input.events.empty()) return fail(result, line, "pass " + std::to_string(*pass) + " has no input");
        // Updated only once the whole line has been accepted.
        lastPass_ = *pass;
        run_.inputs.push_back(std::move(input));
        return true;
    }

    std::string_view text_;
    RecordedRun run_;
    std::int64_t lastPass_ = 0;
};

// Adds a blank, the keyword, then the kind's numbers. std::to_string gives the plain decimal the
// reader accepts, with '-' for negatives.
void appendEvent(std::string& out, const InputEvent& event) {
    out += ' ';
    out += keyword(event.kind);
    switch (event.kind) {
        case InputKind::Mouse:
        case InputKind::Stick:
            out += ' ' + std::to_string(event.x) + ' ' + std::to_string(event.y);
            break;
        case InputKind::Click:
            break;
        case InputKind::Key:
        case InputKind::Down:
        case InputKind::Up:
            out += ' ' + std::to_string(event.code);
            break;
    }
}

}  // namespace

// A fresh Reader for each call, so no state carries over between texts.
RunReadResult parseRecordedRun(std::string_view text) { return Reader(text).read(); }

RecordedRun readRecordedRun(std::string_view text) {
    RunReadResult result = parseRecordedRun(text);
    if (!result.ok) throw RecordedRunError(result.error);
    return std::move(result.run);
}

// Checks a run built in memory for the writer: range, order, presence, count and repeat rules on
// its passes and events. It returns the first fault it finds, or an empty string.
std::string recordedRunFault(const RecordedRun& run) {
    if (run.passes > MaxRecordedPasses) return "the run is longer than " + std::to_string(MaxRecordedPasses) + " passes";
    std::uint32_t last = 0;
    for (const PassInput& input : run.inputs) {
        const std::string where = "pass " + std::to_string(input.pass);
        // Checked before the order test, because last starts at 0 and pass 0 would otherwise be
        // reported as out of order.
        if (input.pass == 0) return "pass 0 does not exist (the first pass is 1)";
        if (input.pass <= last) return where + " does not come after pass " + std::to_string(last);
        // Each pass with input must lie within the run's length, as the reader requires of the
        // passes line.
        if (input.pass > run.passes) return where + " lies beyond the run's " + std::to_string(run.passes) + " passes";
        if (input.events.empty()) return where + " has no input";
        if (input.events.size() > MaxEventsPerPass) return where + " has more than " + std::to_string(MaxEventsPerPass) + " inputs";
        int mice = 0;
        int sticks = 0;
        for (const InputEvent& event : input.events) {
            switch (event.kind) {
                case InputKind::Mouse:
                    if (++mice > 1) return where + " gives the mouse twice";
                    if (event.x < -MaxMouseOffset || event.x > MaxMouseOffset || event.y < -MaxMouseOffset ||
                        event.y > MaxMouseOffset) {
                        return where + " moves the mouse too far outside the window";
                    }
                    break;
                case InputKind::Stick:
                    if (++sticks > 1) return where + " gives the stick twice";
                    if (event.x < StickMin || event.x > StickMax || event.y < StickMin || event.y > StickMax) {
                        return where + " pushes the stick beyond its reach";
                    }
                    break;
                case InputKind::Click:
                    break;
                case InputKind::Key:
                case InputKind::Down:
                case InputKind::Up:
                    if (event.code < 0 || event.code > MaxKeyCode) return where + " has a key code out of range";
                    break;
                // An enum can hold values other than its named ones through a cast; such an event
                // is refused.
                default:
                    return where + " has an input of unknown kind";
            }
        }
        last = input.pass;
    }
    return {};
}

// Validates first, then writes the header, seed, pass lines and passes line, each ending in '\n'.
std::string writeRecordedRun(const RecordedRun& run) {
    if (const std::string fault = recordedRunFault(run); !fault.empty()) {
        throw std::invalid_argument("cannot write the recorded run: " + fault);
    }
    std::string out;
    out += std::string(RecordedRunFormat) + ' ' + std::to_string(RecordedRunVersion) + '\n';
    out += "seed " + std::to_string(run.seed) + '\n';
    for (const PassInput& input : run.inputs) {
        out += std::to_string(input.pass);
        for (const InputEvent& event : input.events) appendEvent(out, event);
        out += '\n';
        // Stops adding pass lines once the text is already too long; the check after the passes
        // line then reports it.
        if (out.size() > MaxRecordedRunBytes) break;
    }
    out += "passes " + std::to_string(run.passes) + '\n';
    if (out.size() > MaxRecordedRunBytes) {
        throw std::invalid_argument("cannot write the recorded run: its text would pass " +
                                    std::to_string(MaxRecordedRunBytes) + " bytes");
    }
    return out;
}

}  // namespace platform

// recorder.cpp -- forwards scripted input to the headless game pass by pass and keeps it as a recorded run.
#include "tools/harness/recorder.h"

#include <utility>

namespace harness {

// Starts the remembered pointer and stick where the platform already has them, so a first move to
// that same spot is not written.
Recorder::Recorder(std::uint32_t seed) : session_(seed) {
    mouseX_ = session_.platform().mouseX();
    mouseY_ = session_.platform().mouseY();
    stick_ = session_.platform().stick();
}

// Adds an event to the input of the coming pass. Clicks and key events are always appended in
// order; only pointer and stick moves are thinned.
void Recorder::note(const platform::InputEvent& event) {
    const bool pointing = event.kind == platform::InputKind::Mouse || event.kind == platform::InputKind::Stick;
    if (pointing) {
        // The pointer and the stick only matter where they moved; a second move within the same pass
        // replaces the first.
        const bool mouse = event.kind == platform::InputKind::Mouse;
        int& x = mouse ? mouseX_ : stick_.x;
        int& y = mouse ? mouseY_ : stick_.y;
        // A move that leaves the pointer or stick where it already is gets no entry.
        if (event.x == x && event.y == y) return;
        x = event.x;
        y = event.y;
        // A pass keeps at most one Mouse entry and one Stick entry: a later move overwrites the
        // earlier entry, which keeps its place in the list.
        for (platform::InputEvent& earlier : pending_.events) {
            if (earlier.kind == event.kind) {
                earlier = event;
                return;
            }
        }
    }
    pending_.events.push_back(event);
}

// The game receives every event as given; only the written copy is thinned by note.
void Recorder::post(std::span<const platform::InputEvent> events) {
    session_.post(events);
    for (const platform::InputEvent& event : events) note(event);
}

void Recorder::moveMouse(int x, int y) {
    const platform::InputEvent event = platform::InputEvent::mouse(x, y);
    post({&event, 1});
}

void Recorder::click() {
    const platform::InputEvent event = platform::InputEvent::click();
    post({&event, 1});
}

void Recorder::pressKey(int code) {
    const platform::InputEvent event = platform::InputEvent::key(code);
    post({&event, 1});
}

void Recorder::setKeyHeld(int code, bool down) {
    const platform::InputEvent event = down ? platform::InputEvent::down(code) : platform::InputEvent::up(code);
    post({&event, 1});
}

void Recorder::moveStick(int x, int y) {
    const platform::InputEvent event = platform::InputEvent::stick(x, y);
    post({&event, 1});
}

// Steps first, then stamps the pending input with the new pass count. Input posted before pass n
// is therefore filed under n, which is how feed posts it back. Passes without input leave no
// entry.
void Recorder::pass() {
    session_.step();
    if (!pending_.events.empty()) {
        pending_.pass = static_cast<std::uint32_t>(session_.passes());
        inputs_.push_back(std::move(pending_));
    }
    // The moved-from pending input is replaced with an empty one, so the next pass starts with no
    // events.
    pending_ = platform::PassInput{};
    // Hashes are kept only for passes run while keepFrameHashes(true) is in effect.
    if (keepHashes_) hashes_.push_back(session_.frameHash());
}

platform::RecordedRun Recorder::run() const {
    return platform::RecordedRun{session_.seed(), static_cast<std::uint32_t>(session_.passes()), inputs_};
}

}  // namespace harness

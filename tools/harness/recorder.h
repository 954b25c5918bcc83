// recorder.h -- captures a recorded run while something (a script, the autopilot) drives a headless game.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/recorded_run.h"
#include "tools/harness/session.h"

namespace harness {

class Recorder {
public:
    explicit Recorder(std::uint32_t seed);

    // Input for the coming pass, handed on to the game and written down.
    void moveMouse(int x, int y);
    void click();
    void pressKey(int code);
    void setKeyHeld(int code, bool down);
    void moveStick(int x, int y);
    void post(std::span<const platform::InputEvent> events);

    // Runs the coming pass with the input given since the last one; keeps the frame's hash when asked.
    void pass();
    void keepFrameHashes(bool keep) { keepHashes_ = keep; }
    const std::vector<std::uint64_t>& frameHashes() const { return hashes_; }

    // The run so far: every pass that has been run, with its input.
    platform::RecordedRun run() const;

    Session& session() { return session_; }
    const Session& session() const { return session_; }

private:
    void note(const platform::InputEvent& event);

    Session session_;
    std::vector<platform::PassInput> inputs_;
    platform::PassInput pending_;
    int mouseX_ = 0, mouseY_ = 0;  // where the game's pointer is, so only moves are written
    platform::Stick stick_;         // and the stick
    bool keepHashes_ = false;
    std::vector<std::uint64_t> hashes_;
};

}  // namespace harness

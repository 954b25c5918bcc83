// headless_platform.cpp -- the windowless backend: scripted input, a virtual clock and a mixer stand-in that reuses channels like the real one.
#include "platform/headless/headless_platform.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {
// The real mixer is given this many channels too.
constexpr int ChannelCount = 32;
}  // namespace

HeadlessPlatform::HeadlessPlatform() : channels_(ChannelCount) {}

HeadlessPlatform::~HeadlessPlatform() = default;

// --- Scripting input ---------------------------------------------------------------

void HeadlessPlatform::pressKey(int code) { ++hits_[code]; }

void HeadlessPlatform::setKeyHeld(int code, bool down) {
    if (down) {
        // Only the edge counts as a press; holding a key that is already down adds nothing.
        if (held_.insert(code).second) ++hits_[code];
    } else {
        held_.erase(code);
    }
}

void HeadlessPlatform::click() { ++mouseHits_; }

void HeadlessPlatform::moveMouse(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
}

void HeadlessPlatform::setStick(int x, int y) { stick_ = Stick{x, y}; }

void HeadlessPlatform::queueWhileWaiting(std::function<void(HeadlessPlatform&)> step) {
    waitSteps_.push_back(std::move(step));
}

void HeadlessPlatform::clearRecords() {
    soundsStarted_.clear();
    pauseRequests_.clear();
    logLines_.clear();
    waitsBeforeShown_.clear();
}

// --- Window --------------------------------------------------------------------------

void HeadlessPlatform::openWindowBackend(int, int, int) { windowOpen_ = true; }

void HeadlessPlatform::closeWindow() { windowOpen_ = false; }

void HeadlessPlatform::present() {
    ++presents_;
    waitsBeforeShown_.push_back(waitsAtFirstQuestion_ < 0 ? 0 : timerWaits_ - waitsAtFirstQuestion_);
    waitsAtFirstQuestion_ = -1;
}

// --- Sound ---------------------------------------------------------------------------

void HeadlessPlatform::prepareSound(Sound&, std::span<const unsigned char>, Wave) {
    // Nothing to hand to a mixer: the length in the decoded sound is all the stand-in needs.
}

int HeadlessPlatform::freeChannel() {
    for (int i = 0; i < ChannelCount; ++i) {
        const Playing& c = channels_[static_cast<std::size_t>(i)];
        const bool busy = c.active && (c.paused || nowMs_ < c.endsAtMs);
        if (!busy) return i;
    }
    // Every channel holds a sound; a paused one will never be heard again, so it gives way
    // (the lowest-numbered), as the real backend does.
    for (int i = 0; i < ChannelCount; ++i) {
        if (channels_[static_cast<std::size_t>(i)].paused) return i;
    }
    return -1;
}

Channel HeadlessPlatform::playSound(const Sound& sound) {
    Channel handle;
    const int number = freeChannel();
    if (number >= 0) {
        Playing& c = channels_[static_cast<std::size_t>(number)];
        ++c.generation;
        c.name = sound.name;
        c.endsAtMs = sound.rate > 0 ? nowMs_ + 1000.0 * sound.sampleCount / sound.rate : nowMs_;
        c.active = true;
        c.paused = false;
        handle = Channel{number, c.generation};
    }
    // A start that found no channel is still recorded, with an empty handle.
    soundsStarted_.push_back(SoundStart{presents_, sound.name, handle});
    return handle;
}

void HeadlessPlatform::pauseChannel(Channel channel) {
    PauseRequest request{presents_, channel, false, {}};
    if (!channel.empty() && channel.number < ChannelCount) {
        Playing& c = channels_[static_cast<std::size_t>(channel.number)];
        const bool playing = c.active && !c.paused && nowMs_ < c.endsAtMs;
        if (c.generation == channel.generation && playing) {
            c.paused = true;
            request.pausedSomething = true;
            request.name = c.name;
        }
    }
    pauseRequests_.push_back(std::move(request));
}

// --- Input ---------------------------------------------------------------------------

void HeadlessPlatform::inputAsked() {
    if (waitsAtFirstQuestion_ < 0) waitsAtFirstQuestion_ = timerWaits_;
}

int HeadlessPlatform::keyHits(int code) {
    inputAsked();
    const auto it = hits_.find(code);
    if (it == hits_.end()) return 0;
    const int count = it->second;
    hits_.erase(it);
    return count;
}

bool HeadlessPlatform::keyHeld(int code) {
    inputAsked();
    return held_.contains(code);
}

int HeadlessPlatform::mouseHits() {
    inputAsked();
    return std::exchange(mouseHits_, 0);
}

int HeadlessPlatform::mouseX() {
    inputAsked();
    return mouseX_;
}

int HeadlessPlatform::mouseY() {
    inputAsked();
    return mouseY_;
}

Stick HeadlessPlatform::stick() { return stick_; }

void HeadlessPlatform::showPointer(bool visible) {
    pointerShown_ = visible;
    ++pointerRequests_;
}

void HeadlessPlatform::waitForEvents() {
    if (waitSteps_.empty())
        throw std::logic_error("HeadlessPlatform::waitForEvents: nothing queued, the game would wait forever");
    auto step = std::move(waitSteps_.front());
    waitSteps_.pop_front();
    step(*this);
}

// --- Time ----------------------------------------------------------------------------

std::uint32_t HeadlessPlatform::milliseconds() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(nowMs_)));
}

void HeadlessPlatform::startTimer(int ticksPerSecond) { timer_.start(nowMs_, ticksPerSecond); }

void HeadlessPlatform::waitTimer() {
    // Never sleeps: the virtual clock jumps to where the real wait would have ended.
    nowMs_ += timer_.wait(nowMs_);
    ++timerWaits_;
}

// --- Diagnostics -----------------------------------------------------------------------

void HeadlessPlatform::log(std::string_view line) { logLines_.emplace_back(line); }

}  // namespace platform

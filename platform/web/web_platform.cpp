// web_platform.cpp -- the browser backend: events through Emscripten's HTML5 interface, the canvas, Web Audio and animation frames through the page's side in JavaScript libraries beside it.
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/window_platform.h"

// --- The page side ------------------------------------------------------------------------

// The page's side of the backend, in the Emscripten JS libraries beside this file (page_screen.js,
// page_sound.js, page_input.js, page_gamepad.js), which say what each does.
extern "C" {
void webOpen();
void webOpenSound();
void webListenPointers();
void webPutFrame(const void* rgba, int width, int height);
void webSetBackend(void* backend);
void webMarkEnded();
int webGamePixel(double client, int horizontal);
void webShowPointer(int visible);
int webAddClip(const float* samples, int count, int rate);
int webPlayClip(int clip, int channelCount);
int webStopChannel(int number);
void webStopAll();
void webLog(const char* text, int length);
void webRunFrames(void* backend);
void webNoteStep(const char* name, double start, double end);
}

namespace platform {

namespace {

constexpr const char* Screen = "#screen";

// The standard mapping's buttons by their number (the triggers, 6 and 7, are read as axes).
PadButton padButton(int number) {
    constexpr PadButton Standard[] = {
        PadButton::South,     PadButton::East,         PadButton::West,      PadButton::North,
        PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::Other, PadButton::Other,
        PadButton::Back,      PadButton::Start,        PadButton::LeftStick, PadButton::RightStick,
        PadButton::DpadUp,    PadButton::DpadDown,     PadButton::DpadLeft,  PadButton::DpadRight,
        PadButton::Guide,
    };
    return number >= 0 && number < static_cast<int>(std::size(Standard)) ? Standard[number] : PadButton::Other;
}

// The game's key numbering (as on the desktop): letters upper-case, digits, and the few control keys.
int gameKeyCode(const EmscriptenKeyboardEvent& event) {
    const char* key = event.key;
    if (std::strlen(key) == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
        if (c == ' ') return KeySpace;
        return -1;
    }
    if (std::strcmp(key, "Escape") == 0) return KeyEscape;
    if (std::strcmp(key, "Tab") == 0) return KeyTab;
    if (std::strcmp(key, "Enter") == 0) return 13;
    if (std::strcmp(key, "ArrowLeft") == 0) return KeyLeft;
    if (std::strcmp(key, "ArrowRight") == 0) return KeyRight;
    return -1;
}

// The keys the game answers to: the browser must not also move the focus, scroll or search with them.
bool keptFromBrowser(int code) {
    return code == KeyTab || code == KeySpace || code == KeyEscape || code == KeyM || code == KeyS ||
           code == KeyLeft || code == KeyRight || code == KeyA || code == KeyD;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
    if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    const int code = gameKeyCode(*event);
    if (code < 0) return EM_FALSE;
    static_cast<WebPlatform*>(self)->keyChanged(code, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat);
    return keptFromBrowser(code) ? EM_TRUE : EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<WebPlatform*>(self)->focusLost();
    return EM_FALSE;
}

}  // namespace

// Pictures stay packed until first drawn: the start decodes only what the first frame shows (the title
// art, shown from the second pass, and the boss picture wait for their turn).
WebPlatform::WebPlatform()
    : rgba_(static_cast<std::size_t>(Canvas::Width) * Canvas::Height), createdAt_(emscripten_get_now()) {
    setLazyPictures(true);
}

WebPlatform::~WebPlatform() {
    closeWindow();
    webStopAll();
}

void WebPlatform::openWindowBackend(int, int, int) {
    webOpen();
    webOpenSound();
    webListenPointers();
    if (!listening_) listen(true);
}

void WebPlatform::closeWindow() {
    if (!listening_) return;
    // The next game (the page's "play again") makes a new backend: nothing may call this one after.
    listen(false);
    held_.clear();
    webMarkEnded();
}

void WebPlatform::listen(bool on) {
    void* self = on ? this : nullptr;
    emscripten_set_keydown_callback(Screen, self, EM_FALSE, on ? onKey : nullptr);
    emscripten_set_keyup_callback(Screen, self, EM_FALSE, on ? onKey : nullptr);
    // The pointers' handlers stay in the page and ask which backend to call (none once the game has ended).
    webSetBackend(self);
    emscripten_set_blur_callback(Screen, self, EM_FALSE, on ? onBlur : nullptr);
    listening_ = on;
}

void WebPlatform::present() {
    // The canvas keeps 0xFFRRGGBB words; a 2D canvas takes the bytes R, G, B, A.
    const std::uint32_t* frame = canvas_.pixels();
    for (std::size_t i = 0; i < rgba_.size(); ++i) {
        const std::uint32_t p = frame[i];
        rgba_[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
    // The first pass is drawn before the page's first animation frame, which shows it; every later one
    // goes on the canvas in the animation frame that drew it.
    framePending_ = true;
    if (!startingUp_) showFrame();
}

void WebPlatform::showFrame() {
    framePending_ = false;
    webPutFrame(rgba_.data(), Canvas::Width, Canvas::Height);
}

// --- Sound ---------------------------------------------------------------------------------

void WebPlatform::prepareSound(Sound& sound, std::span<const unsigned char>, Wave wave) {
    waitingSounds_.emplace_back(&sound, std::move(wave));
}

void WebPlatform::prepareWaitingSounds() {
    // Converted here rather than in script: a loop in freshly loaded script is slow.
    std::vector<float> samples;
    for (auto& [sound, wave] : waitingSounds_) {
        samples.resize(wave.samples.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const auto low = wave.samples[2 * i], high = wave.samples[2 * i + 1];
            samples[i] = static_cast<float>(static_cast<std::int16_t>(low | (high << 8))) / 32768.0f;
        }
        const int clip = webAddClip(samples.data(), static_cast<int>(samples.size()), wave.rate);
        sound->backendData = reinterpret_cast<void*>(static_cast<std::intptr_t>(clip));
    }
    waitingSounds_.clear();
}

Channel WebPlatform::playSound(const Sound& sound) {
    if (sound.backendData == nullptr) return {};
    const int number = webPlayClip(static_cast<int>(reinterpret_cast<std::intptr_t>(sound.backendData)), Channels);
    if (number < 0) return {};
    return Channel{number, ++generations_[static_cast<std::size_t>(number)]};
}

void WebPlatform::pauseChannel(Channel channel) {
    if (channel.empty() || channel.number >= Channels) return;
    // A finished channel's number goes to the next sound: an older handle must leave that one alone.
    if (generations_[static_cast<std::size_t>(channel.number)] != channel.generation) return;
    webStopChannel(channel.number);
}

// --- Input ---------------------------------------------------------------------------------

void WebPlatform::keyChanged(int code, bool down, bool repeat) {
    if (!down) {
        held_.erase(code);
        return;
    }
    if (!repeat) ++hits_[code];
    held_.insert(code);
}

void WebPlatform::pointerPressed(double clientX, double clientY) {
    pointerMoved(clientX, clientY);
    presses_.push_back({clientX, clientY});
}

void WebPlatform::pointerMoved(double clientX, double clientY) { pointer_ = {clientX, clientY}; }

// Until it is handed out, the oldest press is where the pointer is: the pass that takes it aims there.
WebPlatform::PagePoint WebPlatform::aimPoint() const { return presses_.empty() ? pointer_ : presses_.front(); }

int WebPlatform::keyHits(int code) {
    int count = pads_.takeHits(code);
    const auto it = hits_.find(code);
    if (it != hits_.end()) count += std::exchange(it->second, 0);
    return count;
}

bool WebPlatform::keyHeld(int code) { return held_.contains(code) || pads_.held(code); }

Stick WebPlatform::stick() { return pads_.stick(); }

int WebPlatform::mouseHits() {
    if (presses_.empty()) return 0;
    presses_.pop_front();
    return 1;
}

int WebPlatform::mouseX() { return webGamePixel(aimPoint().x, 1); }

int WebPlatform::mouseY() { return webGamePixel(aimPoint().y, 0); }

void WebPlatform::showPointer(bool visible) { webShowPointer(visible ? 1 : 0); }

// Events only arrive while the browser has its thread: the game must be run through runLoop.
void WebPlatform::waitForEvents() { throw Fatal("The browser cannot wait for events in place: run the game through runLoop"); }

// --- Time ----------------------------------------------------------------------------------

std::uint32_t WebPlatform::milliseconds() { return wallClockMilliseconds(); }

void WebPlatform::startTimer(int ticksPerSecond) { pacer_.start(emscripten_get_now(), ticksPerSecond); }

void WebPlatform::waitTimer() { throw Fatal("The browser cannot wait for a tick in place: run the game through runLoop"); }

// The first step runs at once, and the first animation frame shows its picture; each next one runs in the
// animation frame due for its tick and shows its picture in that same frame. Always at least one
// animation frame between passes, so even a pass that comes late gives the page its turn; the pause
// looks again at each.
void WebPlatform::runLoop(std::function<LoopWait()> step) {
    loop_ = std::move(step);
    startingUp_ = true;
    // The start's two steps in the game, noted on the page's timeline for the benchmark's breakdown.
    const double setUp = emscripten_get_now();
    webNoteStep("skyhook-start-up", createdAt_, setUp);
    waiting_ = loop_();
    webNoteStep("skyhook-first-pass", setUp, emscripten_get_now());
    startingUp_ = false;
    if (waiting_ == LoopWait::Ended) {
        loop_ = nullptr;
        return;
    }
    webRunFrames(this);
}

bool WebPlatform::loopFrame(double time) {
    // The sounds go to the page in the animation frame after the first picture's, whose paint would
    // otherwise wait for them; no pass runs before them, so none asks for one still waiting.
    if (!waitingSounds_.empty() && !framePending_) prepareWaitingSounds();
    if (waiting_ == LoopWait::Tick && !pacer_.frame(time)) return true;
    if (framePending_) {
        showFrame();
        return true;
    }
    waiting_ = loop_();
    return waiting_ != LoopWait::Ended;
}

// --- Diagnostics ---------------------------------------------------------------------------

void WebPlatform::log(std::string_view line) { webLog(line.data(), static_cast<int>(line.size())); }

// --- The page's calls into the backend ------------------------------------------------------

extern "C" {

EMSCRIPTEN_KEEPALIVE void webPointerPressed(void* backend, double clientX, double clientY) {
    static_cast<WebPlatform*>(backend)->pointerPressed(clientX, clientY);
}

EMSCRIPTEN_KEEPALIVE void webPointerMoved(void* backend, double clientX, double clientY) {
    static_cast<WebPlatform*>(backend)->pointerMoved(clientX, clientY);
}

// A pad's button by its standard number, and an axis: 0 .. 3 the sticks (left x, left y, right x, right y),
// 4 and 5 the left and right triggers.
EMSCRIPTEN_KEEPALIVE void webPadButton(void* backend, int pad, int button, int down) {
    static_cast<WebPlatform*>(backend)->pads().button(pad, padButton(button), down != 0);
}

EMSCRIPTEN_KEEPALIVE void webPadAxis(void* backend, int pad, int axis, int value) {
    if (axis < 0 || axis > static_cast<int>(PadAxis::RightTrigger)) return;
    static_cast<WebPlatform*>(backend)->pads().axis(pad, static_cast<PadAxis>(axis), value);
}

EMSCRIPTEN_KEEPALIVE void webPadGone(void* backend, int pad) { static_cast<WebPlatform*>(backend)->pads().remove(pad); }

// An animation frame for the running game: 0 once it has ended, and then the game, with this backend, is
// let go, after their last use.
EMSCRIPTEN_KEEPALIVE int webLoopFrame(void* backend, double time) {
    auto* platform = static_cast<WebPlatform*>(backend);
    if (platform->loopFrame(time)) return 1;
    const std::function<LoopWait()> ended = platform->takeLoop();
    return 0;
}

// A touch button: one press and release of the key, as the keyboard gives it.
EMSCRIPTEN_KEEPALIVE void webKeyPressed(void* backend, int code) {
    auto* platform = static_cast<WebPlatform*>(backend);
    platform->keyChanged(code, true, false);
    platform->keyChanged(code, false, false);
}

}  // extern "C"

std::unique_ptr<Platform> makeWindowPlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace platform

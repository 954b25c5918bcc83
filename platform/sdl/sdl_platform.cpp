// sdl_platform.cpp -- the desktop backend: SDL's video and events tied to the window, the frame, the mixer and the input, and the clock and the pause's waits.
#include "platform/sdl/sdl_platform.h"

#include "platform/window_platform.h"

#include <SDL.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The pause never blocks in SDL_WaitEventTimeout: while blocked, SDL's X11 driver wakes itself by
// sending a message to the window from a second connection, and when that message lands after the
// window is gone (a close during the pause, then a quick exit) Xlib ends the whole process with
// status 1. On X the pause sleeps on the connection's socket instead, which wakes only for the
// server; on Wayland SDL's own wait sleeps on the compositor's socket; elsewhere it looks for events
// every 10 ms.
constexpr Uint32 EventPollMs = 10;
constexpr Uint32 EventWaitMs = 100;
constexpr double PumpGapMs = 1.0;
// Wayland where the session has it, X11 otherwise: SDL tries them in the order videoDriverOrder gives
// and goes on to the next only when there is nothing to connect to (SDL_VIDEODRIVER in the environment has
// the last word). Only where SDL has both (not on Windows, whose own driver is its only one).
#if defined(SDL_VIDEO_DRIVER_WAYLAND) && defined(SDL_VIDEO_DRIVER_X11)
const char* videoDrivers() {
    void* decorations = SDL_LoadObject("libdecor-0.so.0");
    if (decorations != nullptr) SDL_UnloadObject(decorations);
    SDL_ClearError();
    return videoDriverOrder(std::getenv("XDG_CURRENT_DESKTOP"), decorations != nullptr);
}
#endif

// Sleeps until the X server sends more on its socket, a signal arrives, or the wait is up.
void waitForServer(int connection, int ms) {
#if defined(SDL_VIDEO_DRIVER_X11)
    pollfd socket{connection, POLLIN, 0};
    poll(&socket, 1, ms);
#else
    // Without X there is no connection to wait on (xConnection gives -1); just the wait.
    (void)connection;
    SDL_Delay(static_cast<Uint32>(ms));
#endif
}

// F11, and Enter with Alt held, switch between the window and fullscreen.
bool isFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

}  // namespace

// --- Life cycle ------------------------------------------------------------------------

SdlPlatform::SdlPlatform(MixerSetting mixer) : mixer_(mixer), clockStart_(std::chrono::steady_clock::now()) {
    const char* logSetting = std::getenv("SKYHOOK_LOG");
    logToStderr_ = logSetting != nullptr && logSetting[0] != '\0';
}

SdlPlatform::~SdlPlatform() {
    input_.closePads();
    mixer_.close();
    closeWindow();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void SdlPlatform::openWindowBackend(int width, int height, int) {
    // SDL would otherwise try a console or dummy driver and fail in stranger ways.
    if (!window_.isOpen() && !displayConfigured()) throw Fatal("Unable to set graphics mode");
    if (!videoUp_) {
        // No hidden GL context just to show a software frame (X11): much faster start, far less memory.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(SDL_VIDEO_DRIVER_WAYLAND) && defined(SDL_VIDEO_DRIVER_X11)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, videoDrivers());
#endif
        // Video alone: initialising audio in the same call would fail both when audio is unusable.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Fatal("Unable to set graphics mode");
        videoUp_ = true;
    }
    if (!window_.isOpen()) {
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0 && !openOnWayland(width, height)) {
            // Wayland answered but cannot show the window (no working EGL, a compositor that refuses
            // it): X11 in the same launch, through XWayland or a plain X server.
            std::fprintf(stderr, "Skyhook Tower: cannot show the window on Wayland (%s); trying X11\n",
                         SDL_GetError());
            closeWindow();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoUp_ = false;
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Fatal("Unable to set graphics mode");
            videoUp_ = true;
        }
        if (!window_.isOpen()) window_.open(width, height);
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        input_.setWindowMouse(x, y);
    }
    mixer_.open();
    input_.openPads();
}

// The window in device pixels, shown through SDL's renderer; the first frame proves that way of showing
// it works before the game counts on it.
bool SdlPlatform::openOnWayland(int width, int height) {
    if (!window_.openForRenderer(width, height) || !presenter_.useRenderer(window_.sdlWindow())) return false;
    window_.show();
    return presenter_.show(window_.sdlWindow(), canvas_);
}

void SdlPlatform::closeWindow() {
    presenter_.forget(canvas_);
    window_.close();
}

// --- Presenting ------------------------------------------------------------------------

void SdlPlatform::present() {
    pumpEvents();
    showFrame();
}

void SdlPlatform::showFrame() { presenter_.show(window_.sdlWindow(), canvas_); }

// --- Sound -----------------------------------------------------------------------------

void SdlPlatform::prepareSound(Sound& sound, std::span<const unsigned char> file, Wave) { mixer_.prepare(sound, file); }

Channel SdlPlatform::playSound(const Sound& sound) { return mixer_.play(sound); }

void SdlPlatform::pauseChannel(Channel channel) { mixer_.pause(channel); }

// --- Input -----------------------------------------------------------------------------

// A pass asks for input about eight times within a fraction of a millisecond, and each look at the
// window system costs system calls on its connection (several microseconds a look, a tenth of the
// game's CPU time). So the connection is read at most once a millisecond; what SDL already holds (events it
// queued itself or was handed) is taken every time. An event that arrives just after a look waits
// for the next pass's look at the latest, as it would have had it arrived after the pass's queries.
void SdlPlatform::pumpEvents() {
    const double now = nowMs();
    if (now - lastPumpMs_ >= PumpGapMs) {
        SDL_PumpEvents();
        lastPumpMs_ = now;
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handleEvent(event);
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: quitRequested_ = true; break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: input_.letGo(); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: repaintDue_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            // The window's own keys: the game never sees them.
            if (isFullscreenKey(event.key.keysym)) {
                if (event.key.repeat == 0) {
                    window_.toggleFullscreen();
                    repaintDue_ = true;
                }
                break;
            }
            input_.handle(event);
            break;
        default: input_.handle(event); break;
    }
}

int SdlPlatform::keyHits(int code) {
    pumpEvents();
    return input_.takeKeyHits(code);
}

bool SdlPlatform::keyHeld(int code) {
    pumpEvents();
    // A closed window ends the game the way holding Escape does.
    if (code == KeyEscape && quitRequested_) return true;
    return input_.keyHeld(code);
}

int SdlPlatform::mouseHits() {
    pumpEvents();
    return input_.takeMouseHits();
}

// The pointer comes in the window system's units; the picture is placed in device pixels.
int SdlPlatform::mouseX() {
    pumpEvents();
    return window_.gameX(input_.windowMouseX());
}

int SdlPlatform::mouseY() {
    pumpEvents();
    return window_.gameY(input_.windowMouseY());
}

Stick SdlPlatform::stick() {
    pumpEvents();
    return input_.stick();
}

void SdlPlatform::showPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::waitForEvents() {
    if (!quitRequested_) {
        SDL_Event event;
        const int connection = window_.xConnection();
        if (connection >= 0) {
            // Everything already sent is taken in first (SDL reads the socket dry); only then is it
            // safe to sleep until the server sends more, a signal arrives, or the wait is up.
            SDL_PumpEvents();
            if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) {
                waitForServer(connection, static_cast<int>(EventWaitMs));
                SDL_PumpEvents();
            }
            lastPumpMs_ = nowMs();
            pumpEvents();
        } else if (window_.forRenderer()) {
            // Wayland: SDL sleeps on the compositor's socket until something arrives or the wait is up.
            if (SDL_WaitEventTimeout(&event, static_cast<int>(EventWaitMs)) != 0) {
                handleEvent(event);
                pumpEvents();
            }
        } else {
            // Sleeps between looks until something arrives or the wait is up.
            for (Uint32 waited = 0; waited < EventWaitMs; waited += EventPollMs) {
                if (SDL_PollEvent(&event)) {
                    handleEvent(event);
                    pumpEvents();
                    break;
                }
                SDL_Delay(EventPollMs);
            }
        }
    }
    // The game shows a still frame here: keep the window painted when it is uncovered or resized.
    if (repaintDue_) {
        repaintDue_ = false;
        showFrame();
    }
    // The pause loop only asks for Tab: a closed window has to let it go so the game can end.
    if (quitRequested_) input_.hitOnce(KeyTab);
}

// --- Time ------------------------------------------------------------------------------

std::uint32_t SdlPlatform::milliseconds() { return wallClockMilliseconds(); }

double SdlPlatform::nowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - clockStart_).count();
}

// Plain sleeping wakes within a few hundredths of a millisecond of the tick here; spinning
// through the last millisecond made frames no more even (the misses are whole stalls of the
// machine, which no spin avoids) and cost five times the CPU, so the loop only sleeps.
void SdlPlatform::sleepUntil(double targetMs) const {
    for (;;) {
        const double remaining = targetMs - nowMs();
        if (remaining <= 0.0) return;
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(remaining));
    }
}

void SdlPlatform::startTimer(int ticksPerSecond) { timer_.start(nowMs(), ticksPerSecond); }

void SdlPlatform::waitTimer() {
    const double now = nowMs();
    const double wait = timer_.wait(now);
    if (wait > 0.0) sleepUntil(now + wait);
}

// --- Diagnostics -----------------------------------------------------------------------

void SdlPlatform::log(std::string_view line) {
    if (logToStderr_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::unique_ptr<Platform> makeWindowPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace platform

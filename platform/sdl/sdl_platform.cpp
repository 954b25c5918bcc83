// sdl_platform.cpp -- the real backend: SDL window and events, SDL_mixer channels, whole-pixel scaling and frame pacing.
#include "platform/sdl/sdl_platform.h"

#include "platform/sdl/window_icon.h"
#include "platform/window_platform.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr const char* WindowTitle = "Skyhook Tower";
// The pause never blocks in SDL_WaitEventTimeout: while blocked, SDL's X11 driver wakes itself by
// sending a message to the window from a second connection, and when that message lands after the
// window is gone (a close during the pause, then a quick exit) Xlib ends the whole process with
// status 1. On X the pause sleeps on the connection's socket instead, which wakes only for the
// server; elsewhere it looks for events every 10 ms.
constexpr Uint32 EventPollMs = 10;
constexpr Uint32 EventWaitMs = 100;
constexpr double PumpGapMs = 1.0;
// The mixer's buffer: 512 frames, 11.6 ms at 44.1 kHz (10.7 ms at 48 kHz), so a sound is heard within
// a pass of the one that started it; a bigger buffer holds every sound back by its whole length. The
// mixer's thread wakes once a buffer, under a hundred times a second.
constexpr int OutputFrames = 512;
// The rate asked for when the sound system does not say what its device plays at.
constexpr int FallbackRate = 44100;
// The launch window leaves this much of the display's usable area free on each axis, for the
// title bar and the window's frame.
constexpr int LaunchRoom = 64;

// The rate the default output device plays at, when the sound system says (PulseAudio, PipeWire,
// Windows's WASAPI do): mixing at that rate leaves the sound server nothing to resample on the way out.
// The game's sounds are converted to the mixer's rate once, as they are loaded.
int deviceRate() {
    SDL_AudioSpec device{};
    if (SDL_GetDefaultAudioInfo(nullptr, &device, 0) == 0 && device.freq > 0) return device.freq;
    return FallbackRate;
}

// The socket of the window's X connection, or -1 when the window is not on X.
int xConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
    return -1;
}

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

// Whether there is a display to open the window on. X11 and Wayland are found through the environment;
// where this SDL has neither, its video driver is the operating system's own desktop (Windows's), which
// is always there.
bool displayConfigured() {
#if defined(SDL_VIDEO_DRIVER_X11) || defined(SDL_VIDEO_DRIVER_WAYLAND)
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
#else
    return true;
#endif
}

// The game's key numbering: letters as upper-case ASCII, digits and the few control keys as ASCII.
int gameKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    switch (key) {
        case SDLK_ESCAPE: return KeyEscape;
        case SDLK_TAB: return KeyTab;
        case SDLK_SPACE: return KeySpace;
        case SDLK_RETURN: return 13;
        case SDLK_LEFT: return KeyLeft;
        case SDLK_RIGHT: return KeyRight;
        default: return -1;
    }
}

// The game's key a pad's button presses, or -1 for a button the game leaves alone.
int padKeyCode(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return KeySpace;
        case SDL_CONTROLLER_BUTTON_START: return KeyTab;
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_Y: return KeyS;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyRight;
        default: return -1;
    }
}

// The right trigger presses Space once past half way, and must fall below a quarter before it can again,
// so a trigger resting near the line does not chatter.
constexpr Sint16 TriggerPressed = 16384;
constexpr Sint16 TriggerLetGo = 8192;

// Steam starts its games on a Steam Deck with SteamDeck=1. The Deck's one screen (1280 x 800) is the
// player's whole view: the game fills it at once (at twice its size, centred), as a handheld's games do.
bool onSteamDeck() {
    const char* value = std::getenv("SteamDeck");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// F11, and Enter with Alt held, switch between the window and fullscreen.
bool isFullscreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

// The window's pixels are written once a pass and next read by the display server, not by us:
// stores that bypass the cache skip fetching every line first (a third of the traffic) and leave
// the game's own pictures in the cache. Callers end a batch with storesDone().
void copyRowStreaming(std::uint32_t* to, const std::uint32_t* from, std::size_t count) {
#if defined(__SSE2__)
    while (count > 0 && (reinterpret_cast<std::uintptr_t>(to) & 15u) != 0) {
        *to++ = *from++;
        --count;
    }
    auto* out = reinterpret_cast<__m128i*>(to);
    const auto* in = reinterpret_cast<const __m128i*>(from);
    const std::size_t blocks = count / 4;
    for (std::size_t i = 0; i < blocks; ++i) _mm_stream_si128(out + i, _mm_loadu_si128(in + i));
    to += blocks * 4;
    from += blocks * 4;
    count -= blocks * 4;
#endif
    std::memcpy(to, from, count * sizeof(std::uint32_t));
}

// Streamed stores are ordered before whatever follows (asking the server to read the pixels).
void storesDone() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

int floorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The canvas's own layout: 0xFFRRGGBB in a 32-bit word.
bool sameLayoutAsCanvas(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

}  // namespace

// --- Letterbox and scaling ------------------------------------------------------------

Letterbox Letterbox::fit(int windowWidth, int windowHeight) {
    Letterbox box;
    box.scale = std::max(1, std::min(windowWidth / Canvas::Width, windowHeight / Canvas::Height));
    box.offsetX = (windowWidth - Canvas::Width * box.scale) / 2;
    box.offsetY = (windowHeight - Canvas::Height * box.scale) / 2;
    return box;
}

int launchScale(int usableWidth, int usableHeight) {
    const int across = (usableWidth - LaunchRoom) / Canvas::Width;
    const int down = (usableHeight - LaunchRoom) / Canvas::Height;
    return std::max(1, std::min(across, down));
}

int Letterbox::gameX(int windowX) const { return floorDiv(windowX - offsetX, scale); }

int Letterbox::gameY(int windowY) const { return floorDiv(windowY - offsetY, scale); }

void scaleFrame(const std::uint32_t* source, int width, int height, int scale, std::uint32_t* destination,
                int pitchBytes, int destinationWidth, int destinationHeight, int offsetX, int offsetY) {
    // Columns of the destination that the frame covers, clipped to the destination.
    const int x0 = std::max(0, offsetX);
    const int x1 = std::min(destinationWidth, offsetX + width * scale);
    if (x0 >= x1) return;
    const auto count = static_cast<std::size_t>(x1 - x0);
    auto* base = reinterpret_cast<unsigned char*>(destination);
    // One widened row is built here and then streamed out once per destination row: the window
    // is only ever written, never read back. A row wider than this buffer is widened in place.
    std::array<std::uint32_t, 4096> line;
    const bool lineFits = count <= line.size();
    for (int y = 0; y < height; ++y) {
        const int top = std::max(0, offsetY + y * scale);
        const int bottom = std::min(destinationHeight, offsetY + (y + 1) * scale);
        if (top >= bottom) continue;
        const std::uint32_t* from = source + static_cast<std::size_t>(y) * width;
        auto rowAt = [&](int row) {
            return reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(row) * pitchBytes) + x0;
        };
        const std::uint32_t* widened = nullptr;
        if (scale == 1) {
            widened = from + (x0 - offsetX);
        } else {
            std::uint32_t* to = lineFits ? line.data() : rowAt(top);
            if (x0 == offsetX && x1 == offsetX + width * scale) {
                // The whole row is visible: plain runs, no clipping per pixel.
                for (int x = 0; x < width; ++x) to = std::fill_n(to, scale, from[x]);
            } else {
                for (int dx = x0; dx < x1; ++dx) *to++ = from[(dx - offsetX) / scale];
            }
            widened = lineFits ? line.data() : rowAt(top);
        }
        for (int row = widened == rowAt(top) ? top + 1 : top; row < bottom; ++row) {
            copyRowStreaming(rowAt(row), widened, count);
        }
    }
    storesDone();
}

// --- Life cycle ------------------------------------------------------------------------

SdlPlatform::SdlPlatform() : clockStart_(std::chrono::steady_clock::now()) {
    const char* logSetting = std::getenv("SKYHOOK_LOG");
    logToStderr_ = logSetting != nullptr && logSetting[0] != '\0';
}

SdlPlatform::~SdlPlatform() {
    while (!pads_.empty()) closePad(pads_.begin()->first);
    if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (audioOpen_) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    closeWindow();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void SdlPlatform::openWindowBackend(int width, int height, int) {
    const char* failure = "Unable to set graphics mode";
    // SDL would otherwise try a console or dummy driver and fail in stranger ways.
    if (window_ == nullptr && !displayConfigured()) throw Fatal(failure);
    if (!videoUp_) {
        // No hidden GL context just to show a software frame: much faster start, far less memory.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Video alone: initialising audio in the same call would fail both when audio is unusable.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw Fatal(failure);
        videoUp_ = true;
    }
    if (window_ == nullptr) {
        // The display the window will open on (the primary one) decides its launch size.
        int scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = launchScale(usable.w, usable.h);
        window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                   height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        // A video driver with no plain framebuffer of its own (Wayland) can still show one
        // through SDL's accelerated path: allow it rather than give up.
        if (window_ != nullptr && SDL_GetWindowSurface(window_) == nullptr) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
            SDL_ClearError();
        }
        if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
            closeWindow();
            throw Fatal(failure);
        }
        SDL_SetWindowMinimumSize(window_, width, height);
        setWindowIcon(window_);
        if (onSteamDeck()) toggleFullscreen();
        SDL_GetMouseState(&windowMouseX_, &windowMouseY_);
    }
    if (!audioUp_) openAudio();
    // Pads are a bonus: without the subsystem the game plays on with the keyboard and mouse. SDL reports
    // the pads already plugged in as arrivals, through the same events as later ones.
    if (!padsUp_) padsUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlPlatform::openAudio() {
    const char* problem = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = SDL_GetError();
    } else {
        audioUp_ = true;
        // The device may still pick its own rate or channel count; the mixer converts to them.
        if (Mix_OpenAudioDevice(deviceRate(), AUDIO_S16SYS, 2, OutputFrames, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            problem = Mix_GetError();
        } else {
            audioOpen_ = true;
            Mix_AllocateChannels(MixerChannels);
        }
    }
    if (problem != nullptr) {
        std::fprintf(stderr, "Skyhook Tower: no sound device (%s); playing without sound\n", problem);
        if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioUp_ = false;
    }
}

void SdlPlatform::closeWindow() {
    leaveWindowPixels();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    surfaceKey_ = {};
}

// --- Presenting ------------------------------------------------------------------------

void SdlPlatform::present() {
    pumpEvents();
    blitFrame();
}

void SdlPlatform::blitFrame() {
    if (window_ == nullptr) return;
    if (drawingInWindow_) {
        // The frame is in the window's pixels already: only show it. A window that has changed size
        // since gets new pixels the next time its surface is asked for, so the frame is taken out
        // of the old ones first (SDL keeps them until then).
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        if (width == drawnWidth_ && height == drawnHeight_ && SDL_UpdateWindowSurface(window_) == 0) return;
        leaveWindowPixels();
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after every resize
    if (surface == nullptr) return;
    const Letterbox box = Letterbox::fit(surface->w, surface->h);
    const SurfaceKey key{surface, surface->w, surface->h};
    // The border only needs painting when the surface is new or has changed size.
    if (key != surfaceKey_) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        surfaceKey_ = key;
    }
    const std::uint32_t* frame = canvas_.pixels();
    if (surface->format->BytesPerPixel == 4) {
        if (!sameLayoutAsCanvas(*surface->format)) {
            converted_.resize(static_cast<std::size_t>(Canvas::Width) * Canvas::Height);
            SDL_ConvertPixels(Canvas::Width, Canvas::Height, SDL_PIXELFORMAT_ARGB8888, frame, Canvas::Width * 4,
                              surface->format->format, converted_.data(), Canvas::Width * 4);
            frame = converted_.data();
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        scaleFrame(frame, Canvas::Width, Canvas::Height, box.scale, static_cast<std::uint32_t*>(surface->pixels),
                   surface->pitch, surface->w, surface->h, box.offsetX, box.offsetY);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        // A window of fewer bytes per pixel: rare enough to leave the conversion to SDL.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame), Canvas::Width,
                                                                 Canvas::Height, 32, Canvas::Width * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr) return;
        SDL_Rect target{box.offsetX, box.offsetY, Canvas::Width * box.scale, Canvas::Height * box.scale};
        SDL_BlitScaled(source, nullptr, surface, &target);
        SDL_FreeSurface(source);
    }
    // Showing the frame waits until the window system has taken the pixels, so from here on they
    // are free to draw into. At 1:1 in the canvas's own layout, the next frames are drawn there.
    if (SDL_UpdateWindowSurface(window_) != 0) return;
    if (box.scale == 1 && surface->w == Canvas::Width && surface->h == Canvas::Height &&
        surface->pitch == Canvas::Width * 4 && sameLayoutAsCanvas(*surface->format) && !SDL_MUSTLOCK(surface)) {
        SDL_GetWindowSize(window_, &drawnWidth_, &drawnHeight_);
        canvas_.moveFrame(static_cast<std::uint32_t*>(surface->pixels));
        drawingInWindow_ = true;
    }
}

void SdlPlatform::leaveWindowPixels() {
    if (!drawingInWindow_) return;
    canvas_.moveFrame(nullptr);
    drawingInWindow_ = false;
}

// --- Sound -----------------------------------------------------------------------------

// The mixer reads the whole file itself, converting it to the output format as it goes.
void SdlPlatform::prepareSound(Sound& sound, std::span<const unsigned char> file, Wave) {
    if (!audioOpen_) return;  // playing without sound: nothing to prepare
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    Mix_Chunk* chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (chunk == nullptr) return;  // the bytes were already decoded once; a failure here only silences it
    chunks_.push_back(chunk);
    sound.backendData = chunk;
}

Channel SdlPlatform::playSound(const Sound& sound) {
    if (!audioOpen_ || sound.backendData == nullptr) return {};
    auto* chunk = static_cast<Mix_Chunk*>(sound.backendData);
    int number = Mix_PlayChannel(-1, chunk, 0);
    if (number < 0) {
        // The mixer counts a paused channel as busy for ever, and nothing ever resumes one: once
        // every channel is taken, a paused one gives way rather than the game falling silent.
        for (int i = 0; i < MixerChannels && number < 0; ++i) {
            if (Mix_Paused(i)) number = Mix_PlayChannel(i, chunk, 0);
        }
    }
    if (number < 0 || number >= MixerChannels) return {};
    return Channel{number, ++generations_[static_cast<std::size_t>(number)]};
}

void SdlPlatform::pauseChannel(Channel channel) {
    if (!audioOpen_ || channel.empty() || channel.number >= MixerChannels) return;
    // The mixer hands a finished channel's number to the next sound at once: a handle from an
    // earlier generation must leave the newer sound alone.
    if (generations_[static_cast<std::size_t>(channel.number)] != channel.generation) return;
    if (Mix_Playing(channel.number) && !Mix_Paused(channel.number)) Mix_Pause(channel.number);
}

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
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
                // Keys released while another window has the focus never report their release.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    held_.clear();
                    for (auto& [instance, pad] : pads_) pad.held.clear();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: repaintDue_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            // The window's own keys: the game never sees them.
            if (isFullscreenKey(event.key.keysym)) {
                if (event.key.repeat == 0) toggleFullscreen();
                break;
            }
            const int code = gameKeyCode(event.key.keysym.sym);
            if (code < 0) break;
            if (event.key.repeat == 0) ++hits_[code];
            held_.insert(code);
            break;
        }
        case SDL_KEYUP: {
            const int code = gameKeyCode(event.key.keysym.sym);
            if (code >= 0) held_.erase(code);
            break;
        }
        case SDL_MOUSEMOTION:
            windowMouseX_ = event.motion.x;
            windowMouseY_ = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            windowMouseX_ = event.button.x;
            windowMouseY_ = event.button.y;
            if (event.button.button == SDL_BUTTON_LEFT) ++mouseHits_;
            break;
        default:
            handlePadEvent(event);
            break;
    }
}

// --- Pads ------------------------------------------------------------------------------

void SdlPlatform::handlePadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: openPad(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto found = pads_.find(event.cbutton.which);
            const int code = padKeyCode(event.cbutton.button);
            if (found != pads_.end() && code >= 0) pressPadKey(found->second, code, event.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = pads_.find(event.caxis.which);
            if (found == pads_.end()) break;
            Pad& pad = found->second;
            const Sint16 value = event.caxis.value;
            switch (event.caxis.axis) {
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    if (!pad.triggerDown && value >= TriggerPressed) {
                        pad.triggerDown = true;
                        ++hits_[KeySpace];
                    } else if (pad.triggerDown && value < TriggerLetGo) {
                        pad.triggerDown = false;
                    }
                    break;
                case SDL_CONTROLLER_AXIS_LEFTX: pad.sticks[0].x = value; break;
                case SDL_CONTROLLER_AXIS_LEFTY: pad.sticks[0].y = value; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: pad.sticks[1].x = value; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: pad.sticks[1].y = value; break;
                default: return;
            }
            // The stick the player pushed out last is the one that aims.
            const int side = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? 0 : 1;
            const bool stickAxis = event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            if (stickAxis && stickPushed(pad.sticks[static_cast<std::size_t>(side)])) {
                aimingPad_ = event.caxis.which;
                aimingStick_ = side;
            }
            break;
        }
        default:
            break;
    }
}

void SdlPlatform::openPad(int deviceIndex) {
    // SDL may report a pad once at start-up and again as it is opened: one entry per pad.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0 || pads_.contains(instance)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;  // a device SDL cannot map: left alone
    pads_[instance].controller = controller;
}

void SdlPlatform::closePad(std::int32_t instance) {
    const auto found = pads_.find(instance);
    if (found == pads_.end()) return;
    // A pad pulled out lets go of whatever it held; its presses already counted stay counted.
    SDL_GameControllerClose(static_cast<SDL_GameController*>(found->second.controller));
    pads_.erase(found);
    if (aimingPad_ == instance) aimingPad_ = -1;
}

void SdlPlatform::pressPadKey(Pad& pad, int code, bool down) {
    if (!down) {
        pad.held.erase(code);
        return;
    }
    if (pad.held.insert(code).second) ++hits_[code];
}

Stick SdlPlatform::stick() {
    pumpEvents();
    const auto found = pads_.find(aimingPad_);
    if (found == pads_.end()) return {};
    return found->second.sticks[static_cast<std::size_t>(aimingStick_)];
}

void SdlPlatform::toggleFullscreen() {
    if (window_ == nullptr) return;
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0) {
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // SDL does not always give the window its old size back (with no window manager it keeps
        // believing in the screen's size), so the size from before is set again.
        SDL_SetWindowFullscreen(window_, 0);
        if (windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
    repaintDue_ = true;
}

int SdlPlatform::keyHits(int code) {
    pumpEvents();
    const auto it = hits_.find(code);
    if (it == hits_.end()) return 0;
    const int count = it->second;
    hits_.erase(it);
    return count;
}

bool SdlPlatform::keyHeld(int code) {
    pumpEvents();
    // A closed window ends the game the way holding Escape does.
    if (code == KeyEscape && quitRequested_) return true;
    if (held_.contains(code)) return true;
    return std::any_of(pads_.begin(), pads_.end(), [code](const auto& entry) { return entry.second.held.contains(code); });
}

int SdlPlatform::mouseHits() {
    pumpEvents();
    return std::exchange(mouseHits_, 0);
}

Letterbox SdlPlatform::windowLetterbox() const {
    int width = Canvas::Width, height = Canvas::Height;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &width, &height);
    return Letterbox::fit(width, height);
}

int SdlPlatform::mouseX() {
    pumpEvents();
    return windowLetterbox().gameX(windowMouseX_);
}

int SdlPlatform::mouseY() {
    pumpEvents();
    return windowLetterbox().gameY(windowMouseY_);
}

void SdlPlatform::showPointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::waitForEvents() {
    if (!quitRequested_) {
        SDL_Event event;
        const int connection = xConnection(window_);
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
        blitFrame();
    }
    // The pause loop only asks for Tab: a closed window has to let it go so the game can end.
    if (quitRequested_ && !hits_.contains(KeyTab)) hits_[KeyTab] = 1;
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

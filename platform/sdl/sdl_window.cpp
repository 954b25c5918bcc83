// sdl_window.cpp -- the game's SDL window: its launch size in device pixels, fullscreen, the letterbox, and the X connection the pause sleeps on.
#include "platform/sdl/sdl_window.h"

#include "platform/canvas.h"
#include "platform/platform.h"
#include "platform/sdl/window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr const char* WindowTitle = "Skyhook Tower";
// The launch window leaves this much of the display's usable area free on each axis, for the
// title bar and the window's frame.
constexpr int LaunchRoom = 64;

int floorDiv(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Steam starts its games on a Steam Deck with SteamDeck=1. The Deck's one screen (1280 x 800) is the
// player's whole view: the game fills it at once (at twice its size, centred), as a handheld's games do.
bool onSteamDeck() {
    const char* value = std::getenv("SteamDeck");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

Letterbox Letterbox::fit(int windowWidth, int windowHeight) {
    Letterbox box;
    box.scale = std::max(1, std::min(windowWidth / Canvas::Width, windowHeight / Canvas::Height));
    box.offsetX = (windowWidth - Canvas::Width * box.scale) / 2;
    box.offsetY = (windowHeight - Canvas::Height * box.scale) / 2;
    return box;
}

int Letterbox::gameX(int windowX) const { return floorDiv(windowX - offsetX, scale); }

int Letterbox::gameY(int windowY) const { return floorDiv(windowY - offsetY, scale); }

int launchScale(int usableWidth, int usableHeight, double density) {
    // The tiny margin keeps a product that is whole on paper (1.25 x 768) from landing just below it.
    const auto fits = [density](int usable, int size) {
        return static_cast<int>(std::floor((usable - LaunchRoom) * density / size + 1e-9));
    };
    return std::max(1, std::min(fits(usableWidth, Canvas::Width), fits(usableHeight, Canvas::Height)));
}

int toDevicePixels(int position, int units, int pixels) {
    if (units <= 0 || units == pixels) return position;
    return floorDiv(position * pixels, units);
}

// X11 and Wayland are found through the environment; where this SDL has neither, its video driver is the
// operating system's own desktop (Windows's), which is always there.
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

const char* videoDriverOrder(const char* desktop, bool decorationsLoadable) {
    const bool gnome = desktop != nullptr && std::strstr(desktop, "GNOME") != nullptr;
    return gnome && !decorationsLoadable ? "x11,wayland" : "wayland,x11";
}

void SdlWindow::open(int width, int height) {
    if (window_ != nullptr) return;
    const char* failure = "Unable to set graphics mode";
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
        close();
        throw Fatal(failure);
    }
    finishOpening(width, height);
}

bool SdlWindow::openForRenderer(int width, int height) {
    if (window_ != nullptr) return true;
    constexpr Uint32 DevicePixels = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    // A window that is never shown tells how many device pixels the display gives a unit.
    SDL_Window* probe = SDL_CreateWindow(WindowTitle, 0, 0, width, height, DevicePixels);
    if (probe == nullptr) return false;
    int pixelWidth = width, pixelHeight = height;
    SDL_GetWindowSizeInPixels(probe, &pixelWidth, &pixelHeight);
    SDL_DestroyWindow(probe);
    const double density = static_cast<double>(pixelWidth) / width;
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = launchScale(usable.w, usable.h, density);
    // Made at its launch size from the start: a compositor places a window by its first picture.
    window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(std::lround(width * scale / density)),
                               static_cast<int>(std::lround(height * scale / density)),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL | DevicePixels);
    if (window_ == nullptr) return false;
    forRenderer_ = true;
    finishOpening(width, height);
    return true;
}

void SdlWindow::finishOpening(int width, int height) {
    SDL_SetWindowMinimumSize(window_, width, height);
    setWindowIcon(window_);
    if (onSteamDeck()) toggleFullscreen();
}

void SdlWindow::show() {
    if (window_ != nullptr) SDL_ShowWindow(window_);
}

void SdlWindow::close() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    forRenderer_ = false;
}

void SdlWindow::toggleFullscreen() {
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
}

void SdlWindow::sizes(int& pixelWidth, int& pixelHeight, int& unitWidth, int& unitHeight) const {
    unitWidth = pixelWidth = Canvas::Width;
    unitHeight = pixelHeight = Canvas::Height;
    if (window_ == nullptr) return;
    SDL_GetWindowSize(window_, &unitWidth, &unitHeight);
    SDL_GetWindowSizeInPixels(window_, &pixelWidth, &pixelHeight);
}

int SdlWindow::gameX(int x) const {
    int width = 0, height = 0, units = 0, unitsHigh = 0;
    sizes(width, height, units, unitsHigh);
    return Letterbox::fit(width, height).gameX(toDevicePixels(x, units, width));
}

int SdlWindow::gameY(int y) const {
    int width = 0, height = 0, units = 0, unitsHigh = 0;
    sizes(width, height, units, unitsHigh);
    return Letterbox::fit(width, height).gameY(toDevicePixels(y, unitsHigh, height));
}

int SdlWindow::xConnection() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ != nullptr && SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#endif
    return -1;
}

}  // namespace platform

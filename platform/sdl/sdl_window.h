// sdl_window.h -- the game's SDL window: opening it at its launch size in device pixels, fullscreen and back, and where the 240 x 320 picture sits in it.
#pragma once

struct SDL_Window;

namespace platform {

// How the 240 x 320 frame sits in a window of a given size: the largest whole scale that fits
// (at least 1), centred; the rest is black.
struct Letterbox {
    int scale = 1;
    int offsetX = 0;
    int offsetY = 0;

    static Letterbox fit(int windowWidth, int windowHeight);
    // Window pixel to game pixel, rounding toward minus infinity, so that points over the
    // left or top border come out negative rather than 0.
    int gameX(int windowX) const;
    int gameY(int windowY) const;
};

// The whole scale a window opens at on a display with this usable area (in the window system's units):
// the largest that leaves 64 units spare across and down (room for the title bar and frame), and at
// least 1. The scale counts device pixels: density is how many there are to a unit (2 at 200 %, 1.5
// at 150 %), and the room grows with it as the title bar does.
int launchScale(int usableWidth, int usableHeight, double density = 1.0);

// A position in the window system's units as a device pixel of a window units wide in those units and
// pixels wide in device pixels, rounding toward minus infinity.
int toDevicePixels(int position, int units, int pixels);

// The window itself. On a Steam Deck (the environment variable SteamDeck is 1, as Steam sets it there)
// it opens fullscreen: the game at twice its size in the middle of the Deck's 1280 x 800.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow() { close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window at launchScale() of the primary display, its smallest size width x height, shown
    // through SDL's window framebuffer (X11, Windows). Throws Fatal("Unable to set graphics mode") when
    // there is no display or no window can be had.
    void open(int width, int height);
    // Wayland's way: the window in device pixels, for SDL's renderer (there is no window framebuffer),
    // made hidden at the launch size counted in device pixels; show() puts it on the screen. False
    // when SDL cannot make it.
    bool openForRenderer(int width, int height);
    void show();
    bool forRenderer() const { return forRenderer_; }
    void close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdlWindow() const { return window_; }

    // Desktop fullscreen, and back to the size the window had before.
    void toggleFullscreen();
    // The game pixel under a point given in the window system's units (the pointer's): converted to device
    // pixels, then through the letterbox, from one look at the window's sizes.
    int gameX(int x) const;
    int gameY(int y) const;
    // The socket of the window's X connection, or -1 when the window is not on X.
    int xConnection() const;

private:
    void finishOpening(int width, int height);
    // The window's size in device pixels and in the window system's units (the same but on Wayland).
    void sizes(int& pixelWidth, int& pixelHeight, int& unitWidth, int& unitHeight) const;

    SDL_Window* window_ = nullptr;
    bool forRenderer_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the window's size before it went fullscreen
};

// Whether there is a display to open a window on (X11 and Wayland are found through the environment).
bool displayConfigured();

// The video drivers to try, in order, for a desktop session (XDG_CURRENT_DESKTOP, may be empty): Wayland
// first, where the session has it, then X11. GNOME draws no title bar for a Wayland window; SDL draws one
// through libdecor, so on GNOME without libdecor X11 (XWayland) comes first, and the window keeps its frame.
const char* videoDriverOrder(const char* desktop, bool decorationsLoadable);

}  // namespace platform

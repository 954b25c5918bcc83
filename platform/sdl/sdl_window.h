// sdl_window.h -- the game's SDL window: opening it at its launch size, fullscreen and back, and where the 240 x 320 picture sits in it.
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

// The whole scale a window opens at on a display with this usable area: the largest that leaves
// 64 pixels spare across and down (room for the title bar and frame), and at least 1.
int launchScale(int usableWidth, int usableHeight);

// The window itself. On a Steam Deck (the environment variable SteamDeck is 1, as Steam sets it there)
// it opens fullscreen: the game at twice its size in the middle of the Deck's 1280 x 800.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow() { close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window at launchScale() of the primary display, its smallest size width x height.
    // Throws Fatal("Unable to set graphics mode") when there is no display or no window can be had.
    void open(int width, int height);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* sdlWindow() const { return window_; }

    // Desktop fullscreen, and back to the size the window had before.
    void toggleFullscreen();
    // Where the frame sits in the window as it is now.
    Letterbox letterbox() const;
    // The socket of the window's X connection, or -1 when the window is not on X.
    int xConnection() const;

private:
    SDL_Window* window_ = nullptr;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the window's size before it went fullscreen
};

// Whether there is a display to open a window on (X11 and Wayland are found through the environment).
bool displayConfigured();

}  // namespace platform

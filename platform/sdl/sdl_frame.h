// sdl_frame.h -- showing the 240 x 320 frame in the SDL window: scaled by whole pixels into the window's own pixels or through SDL's renderer, the border black.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Canvas;

// Scales a frame of 32-bit pixels by whole pixels into a 32-bit destination of the given size
// whose rows are pitchBytes apart, the frame's top-left at (offsetX, offsetY). Whatever falls
// outside the destination is clipped; destination pixels outside the frame are left alone.
void scaleFrame(const std::uint32_t* source, int width, int height, int scale, std::uint32_t* destination,
                int pitchBytes, int destinationWidth, int destinationHeight, int offsetX, int offsetY);

// Puts the canvas's frame in the window through SDL's window framebuffer. While the window is exactly
// the frame's size, the canvas draws straight into the window's pixels (no copy a pass).
// Where there is no window framebuffer (Wayland) it goes through SDL's renderer instead: into a
// streaming texture, drawn by whole device pixels with nearest-neighbour sampling onto black, and
// presented at once (no wait for the display's refresh: the game's own clock paces the passes).
class FramePresenter {
public:
    ~FramePresenter();
    // Shows frames through a renderer of the window from now on; false (and nothing kept) when SDL
    // cannot make one or its texture.
    bool useRenderer(SDL_Window* window);
    bool rendering() const { return renderer_ != nullptr; }
    // Shows the canvas's frame in the window, at once; false when it could not be shown.
    bool show(SDL_Window* window, Canvas& canvas);
    // Takes the frame back into the canvas's own memory before the window's pixels go away.
    void leaveWindowPixels(Canvas& canvas);
    // The window is gone: the next one starts afresh.
    void forget(Canvas& canvas);

private:
    // What the border was last painted for: a surface, and its size.
    struct SurfaceKey {
        const void* surface = nullptr;
        int width = 0, height = 0;
        friend bool operator==(const SurfaceKey&, const SurfaceKey&) = default;
    };

    bool render(Canvas& canvas);
    void dropRenderer();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SurfaceKey surfaceKey_;
    bool drawingInWindow_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;  // the window size that held when the canvas moved into it
    std::vector<std::uint32_t> converted_;  // the frame in the window's own pixel format, when it differs
};

}  // namespace platform

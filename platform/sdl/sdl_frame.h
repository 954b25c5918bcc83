// sdl_frame.h -- showing the 240 x 320 frame in the SDL window: scaled by whole pixels into the window's own pixels, the border black.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace platform {

class Canvas;

// Scales a frame of 32-bit pixels by whole pixels into a 32-bit destination of the given size
// whose rows are pitchBytes apart, the frame's top-left at (offsetX, offsetY). Whatever falls
// outside the destination is clipped; destination pixels outside the frame are left alone.
void scaleFrame(const std::uint32_t* source, int width, int height, int scale, std::uint32_t* destination,
                int pitchBytes, int destinationWidth, int destinationHeight, int offsetX, int offsetY);

// Puts the canvas's frame in the window through SDL's window framebuffer. While the window is exactly
// the frame's size, the canvas draws straight into the window's pixels (no copy a pass).
class FramePresenter {
public:
    // Shows the canvas's frame in the window, at once.
    void show(SDL_Window* window, Canvas& canvas);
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

    SurfaceKey surfaceKey_;
    bool drawingInWindow_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;  // the window size that held when the canvas moved into it
    std::vector<std::uint32_t> converted_;  // the frame in the window's own pixel format, when it differs
};

}  // namespace platform

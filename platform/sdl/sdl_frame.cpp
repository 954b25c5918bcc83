// sdl_frame.cpp -- the frame into the SDL window: whole-pixel scaling with streamed stores, the window's pixel format, drawing straight into the window at 1:1, or SDL's renderer.
#include "platform/sdl/sdl_frame.h"

#include "platform/canvas.h"
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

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

// The canvas's own layout: 0xFFRRGGBB in a 32-bit word.
bool sameLayoutAsCanvas(const SDL_PixelFormat& format) {
    return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
           format.Bmask == 0x000000FFu;
}

}  // namespace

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

FramePresenter::~FramePresenter() { dropRenderer(); }

bool FramePresenter::useRenderer(SDL_Window* window) {
    dropRenderer();
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ != nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Canvas::Width,
                                     Canvas::Height);
    }
    if (texture_ == nullptr || SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) != 0) {
        dropRenderer();
        return false;
    }
    return true;
}

void FramePresenter::dropRenderer() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

bool FramePresenter::render(Canvas& canvas) {
    int width = Canvas::Width, height = Canvas::Height;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return false;
    const Letterbox box = Letterbox::fit(width, height);
    const SDL_Rect target{box.offsetX, box.offsetY, Canvas::Width * box.scale, Canvas::Height * box.scale};
    if (SDL_UpdateTexture(texture_, nullptr, canvas.pixels(), Canvas::Width * 4) != 0 ||
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0 ||
        SDL_RenderCopy(renderer_, texture_, nullptr, &target) != 0) {
        return false;
    }
    SDL_RenderPresent(renderer_);
    return true;
}

bool FramePresenter::show(SDL_Window* window, Canvas& canvas) {
    if (window == nullptr) return false;
    if (renderer_ != nullptr) return render(canvas);
    if (drawingInWindow_) {
        // The frame is in the window's pixels already: only show it. A window that has changed size
        // since gets new pixels the next time its surface is asked for, so the frame is taken out
        // of the old ones first (SDL keeps them until then).
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        if (width == drawnWidth_ && height == drawnHeight_ && SDL_UpdateWindowSurface(window) == 0) return true;
        leaveWindowPixels(canvas);
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);  // a new one after every resize
    if (surface == nullptr) return false;
    const Letterbox box = Letterbox::fit(surface->w, surface->h);
    const SurfaceKey key{surface, surface->w, surface->h};
    // The border only needs painting when the surface is new or has changed size.
    if (key != surfaceKey_) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        surfaceKey_ = key;
    }
    const std::uint32_t* frame = canvas.pixels();
    if (surface->format->BytesPerPixel == 4) {
        if (!sameLayoutAsCanvas(*surface->format)) {
            converted_.resize(static_cast<std::size_t>(Canvas::Width) * Canvas::Height);
            SDL_ConvertPixels(Canvas::Width, Canvas::Height, SDL_PIXELFORMAT_ARGB8888, frame, Canvas::Width * 4,
                              surface->format->format, converted_.data(), Canvas::Width * 4);
            frame = converted_.data();
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        scaleFrame(frame, Canvas::Width, Canvas::Height, box.scale, static_cast<std::uint32_t*>(surface->pixels),
                   surface->pitch, surface->w, surface->h, box.offsetX, box.offsetY);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        // A window of fewer bytes per pixel: rare enough to leave the conversion to SDL.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame), Canvas::Width,
                                                                 Canvas::Height, 32, Canvas::Width * 4,
                                                                 SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr) return false;
        SDL_Rect target{box.offsetX, box.offsetY, Canvas::Width * box.scale, Canvas::Height * box.scale};
        SDL_BlitScaled(source, nullptr, surface, &target);
        SDL_FreeSurface(source);
    }
    // Showing the frame waits until the window system has taken the pixels, so from here on they
    // are free to draw into. At 1:1 in the canvas's own layout, the next frames are drawn there.
    if (SDL_UpdateWindowSurface(window) != 0) return false;
    if (box.scale == 1 && surface->w == Canvas::Width && surface->h == Canvas::Height &&
        surface->pitch == Canvas::Width * 4 && sameLayoutAsCanvas(*surface->format) && !SDL_MUSTLOCK(surface)) {
        SDL_GetWindowSize(window, &drawnWidth_, &drawnHeight_);
        canvas.moveFrame(static_cast<std::uint32_t*>(surface->pixels));
        drawingInWindow_ = true;
    }
    return true;
}

void FramePresenter::leaveWindowPixels(Canvas& canvas) {
    if (!drawingInWindow_) return;
    canvas.moveFrame(nullptr);
    drawingInWindow_ = false;
}

void FramePresenter::forget(Canvas& canvas) {
    leaveWindowPixels(canvas);
    dropRenderer();
    surfaceKey_ = {};
}

}  // namespace platform

// bare_sdl.cpp -- the least a 240 x 320, 60 Hz SDL window costs: the yardstick the game's CPU time, pacing, start-up and memory are set against.
//
// It opens its window as the game's backend does (no hidden GL check: framebuffer acceleration
// "0", which the environment variable SDL_FRAMEBUFFER_ACCELERATION overrides just as it would for
// the game; a resizable window shown through its window surface), takes in the window system's
// events, and each tick waits on the same pacing rule (platform::FrameTimer, then sleeping) and
// copies one fixed frame into the surface, scaled by whole pixels and centred. Nothing else: no
// sound, no pictures, no drawing.
//
//   skyhook_bare_sdl [--passes N] [--log]
//     --passes N  stop after N presents (default: run until the window is closed, Escape or SIGTERM)
//     --log       on exit, print the first-shown moment and every present's moment (present_log.h)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/present_log.h"
#include "platform/frame_timer.h"

namespace {

constexpr int Width = 240;
constexpr int Height = 320;
constexpr std::uint32_t Sky = 0xFF0A4C75u;

double steadyMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Whole-pixel scale into a 32-bit surface, the frame centred; the border is painted once per surface.
void showFrame(SDL_Window* window, const std::vector<std::uint32_t>& frame, const SDL_Surface*& painted) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    if (surface != painted) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        painted = surface;
    }
    const int scale = std::max(1, std::min(surface->w / Width, surface->h / Height));
    const int offsetX = (surface->w - Width * scale) / 2;
    const int offsetY = (surface->h - Height * scale) / 2;
    if (surface->format->BytesPerPixel != 4 || offsetX < 0 || offsetY < 0) {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.data()), Width,
                                                                 Height, 32, Width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (source == nullptr) return;
        SDL_Rect target{offsetX, offsetY, Width * scale, Height * scale};
        SDL_BlitScaled(source, nullptr, surface, &target);
        SDL_FreeSurface(source);
    } else {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
        auto* base = static_cast<unsigned char*>(surface->pixels);
        const std::size_t rowBytes = static_cast<std::size_t>(Width) * scale * 4;
        for (int y = 0; y < Height; ++y) {
            auto* first = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(offsetY + y * scale) *
                                                                      surface->pitch) + offsetX;
            const std::uint32_t* from = frame.data() + static_cast<std::size_t>(y) * Width;
            if (scale == 1) {
                std::memcpy(first, from, rowBytes);
            } else {
                std::uint32_t* to = first;
                for (int x = 0; x < Width; ++x) to = std::fill_n(to, scale, from[x]);
            }
            for (int k = 1; k < scale; ++k) {
                std::memcpy(base + static_cast<std::ptrdiff_t>(offsetY + y * scale + k) * surface->pitch + offsetX * 4,
                            first, rowBytes);
            }
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
    long passes = 0;
    bool log = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--passes") == 0 && i + 1 < argc) {
            passes = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--log") == 0) {
            log = true;
        } else {
            std::fprintf(stderr, "usage: %s [--passes N] [--log]\n", argv[0]);
            return 2;
        }
    }

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Skyhook bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    const std::vector<std::uint32_t> frame(static_cast<std::size_t>(Width) * Height, Sky);
    const SDL_Surface* painted = nullptr;

    bench::PresentLog presents(passes > 0 ? static_cast<std::size_t>(passes) : 4096);
    const auto clockStart = std::chrono::steady_clock::now();
    platform::FrameTimer timer;
    timer.start(steadyMs(clockStart), 60);
    bool running = true;
    while (running && (passes == 0 || static_cast<long>(presents.presents()) < passes)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
        }
        const double now = steadyMs(clockStart);
        const double target = now + timer.wait(now);
        for (double left = target - now; left > 0.0; left = target - steadyMs(clockStart)) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
        }
        presents.beforePresent();
        showFrame(window, frame, painted);
        presents.afterPresent();
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (log) presents.write(stdout);
    return 0;
}

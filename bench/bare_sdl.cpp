// bare_sdl.cpp -- the least a 240 x 320, 60 Hz SDL window costs: the yardstick the game's CPU time, pacing, start-up, memory and latency are set against.
//
// It opens its window as the game's backend does (no hidden GL check: framebuffer acceleration
// "0", which the environment variable SDL_FRAMEBUFFER_ACCELERATION overrides just as it would for
// the game; a resizable window shown through its window surface). Each pass waits for its tick on
// the same pacing rule (platform::FrameTimer, then sleeping), then takes in the window system's
// events and copies one fixed frame into the surface, scaled by whole pixels and centred: the
// shortest path from the hand to the picture. By default nothing else: no sound, no pictures.
// With --wayland it opens on Wayland as the game does there (its size in device pixels, SDL's renderer
// with a streaming texture stretched by whole pixels, nearest-neighbour, no vsync wait).
//
//   skyhook_bare_sdl [--passes N] [--log] [--aim] [--mixer FRAMES [--sound FILE]] [--wayland]
//     --passes N       stop after N presents (default: run until the window is closed, Escape or SIGTERM)
//     --log            on exit, print the first-shown moment and every present's moment (present_log.h)
//     --aim            draw the red 5 x 5 aim marker where the game's dial would put it for the pointer
//     --mixer FRAMES   open SDL_mixer as the game does (16-bit stereo at the device's rate, 44.1 kHz where
//                      the sound system does not say) with a buffer of FRAMES
//     --sound FILE     play this sound on a left click or Space, in the pass that sees the press
//     --wayland        open on Wayland only, shown through SDL's renderer
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>
#include <vector>

#include "bench/present_log.h"
#include "platform/frame_timer.h"

namespace {

constexpr int Width = 240;
constexpr int Height = 320;
constexpr std::uint32_t Sky = 0xFF0A4C75u;
constexpr std::uint32_t MarkerRed = 0xFFFF0000u;
// The dial: its pivot, the marker's distance from it and the marker's size, as the game draws them.
constexpr float PivotX = 120.0f;
constexpr float PivotY = 310.0f;
constexpr float MarkerRadius = 25.0f;
constexpr int MarkerSize = 5;
constexpr int OutputRate = 44100;

double steadyMs(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Whole pixels, centred: where the frame lies in a window of this size.
struct Placement {
    int scale, offsetX, offsetY;
};

Placement placeIn(int windowWidth, int windowHeight) {
    const int scale = std::max(1, std::min(windowWidth / Width, windowHeight / Height));
    return {scale, (windowWidth - Width * scale) / 2, (windowHeight - Height * scale) / 2};
}

// The marker's top-left pixel for the pointer at frame point (x, y): the aim is the pointer's
// direction from the pivot in whole degrees, below the pivot's row the nearer horizontal.
SDL_Point markerFor(int x, int y) {
    constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;
    int aim = static_cast<int>(std::atan2(PivotY - static_cast<float>(y), PivotX - static_cast<float>(x)) *
                               DegreesPerRadian);
    if (aim < 0) aim = aim >= -90 ? 0 : 180;
    const double radians = aim / DegreesPerRadian;
    const float left = PivotX - static_cast<float>(MarkerRadius * std::cos(radians)) - 2.0f;
    const float top = PivotY - static_cast<float>(MarkerRadius * std::sin(radians)) - 2.0f;
    return {static_cast<int>(std::ceil(left - 0.5f)), static_cast<int>(std::ceil(top - 0.5f))};
}

void fillBox(std::vector<std::uint32_t>& frame, SDL_Point at, std::uint32_t colour) {
    for (int y = std::max(0, at.y); y < std::min(Height, at.y + MarkerSize); ++y) {
        for (int x = std::max(0, at.x); x < std::min(Width, at.x + MarkerSize); ++x) {
            frame[static_cast<std::size_t>(y) * Width + x] = colour;
        }
    }
}

// Whole-pixel scale into a 32-bit surface, the frame centred; the border is painted once per surface.
void showFrame(SDL_Window* window, const std::vector<std::uint32_t>& frame, const SDL_Surface*& painted) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    if (surface != painted) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        painted = surface;
    }
    const auto [scale, offsetX, offsetY] = placeIn(surface->w, surface->h);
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

// Wayland's way: the frame into a streaming texture, stretched by whole device pixels onto black.
void renderFrame(SDL_Renderer* renderer, SDL_Texture* texture, const std::vector<std::uint32_t>& frame) {
    int width = Width, height = Height;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    const auto [scale, offsetX, offsetY] = placeIn(width, height);
    SDL_UpdateTexture(texture, nullptr, frame.data(), Width * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect target{offsetX, offsetY, Width * scale, Height * scale};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
}

}  // namespace

int main(int argc, char** argv) {
    long passes = 0;
    bool log = false;
    bool aim = false;
    int mixerFrames = 0;
    const char* soundFile = nullptr;
    bool wayland = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--passes") == 0 && hasValue) {
            passes = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--log") == 0) {
            log = true;
        } else if (std::strcmp(argv[i], "--aim") == 0) {
            aim = true;
        } else if (std::strcmp(argv[i], "--mixer") == 0 && hasValue) {
            mixerFrames = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--sound") == 0 && hasValue) {
            soundFile = argv[++i];
        } else if (std::strcmp(argv[i], "--wayland") == 0) {
            wayland = true;
        } else {
            std::fprintf(stderr, "usage: %s [--passes N] [--log] [--aim] [--mixer FRAMES [--sound FILE]] [--wayland]\n",
                         argv[0]);
            return 2;
        }
    }

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | (wayland ? SDL_WINDOW_ALLOW_HIGHDPI : 0);
    SDL_Window* window = SDL_CreateWindow("Skyhook bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, flags);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    if (window != nullptr && wayland) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer != nullptr) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
        }
        if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    if (window == nullptr || (wayland ? texture == nullptr : SDL_GetWindowSurface(window) == nullptr)) {
        std::fprintf(stderr, "bare: %s\n", SDL_GetError());
        return 1;
    }
    // The mixer as the game opens it: its thread's wake-ups, once a buffer, are part of the floor.
    Mix_Chunk* sound = nullptr;
    if (mixerFrames > 0) {
        // At the default device's own rate where the sound system says, as the game opens it.
        SDL_AudioSpec device{};
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
            Mix_OpenAudioDevice(SDL_GetDefaultAudioInfo(nullptr, &device, 0) == 0 && device.freq > 0 ? device.freq
                                                                                                  : OutputRate,
                                AUDIO_S16SYS, 2, mixerFrames, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
            std::fprintf(stderr, "bare: %s\n", SDL_GetError());
            return 1;
        }
        if (soundFile != nullptr && (sound = Mix_LoadWAV(soundFile)) == nullptr) {
            std::fprintf(stderr, "bare: %s\n", Mix_GetError());
            return 1;
        }
    }
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(Width) * Height, Sky);
    const SDL_Surface* painted = nullptr;
    SDL_Point marker{-MarkerSize, -MarkerSize};

    bench::PresentLog presents(passes > 0 ? static_cast<std::size_t>(passes) : 4096);
    const auto clockStart = std::chrono::steady_clock::now();
    platform::FrameTimer timer;
    timer.start(steadyMs(clockStart), 60);
    bool running = true;
    while (running && (passes == 0 || static_cast<long>(presents.presents()) < passes)) {
        const double now = steadyMs(clockStart);
        const double target = now + timer.wait(now);
        for (double left = target - now; left > 0.0; left = target - steadyMs(clockStart)) {
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(left));
        }
        bool pressed = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_SPACE && event.key.repeat == 0) pressed = true;
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) pressed = true;
        }
        if (pressed && sound != nullptr) Mix_PlayChannel(-1, sound, 0);
        if (aim) {
            int windowWidth = Width, windowHeight = Height, x = 0, y = 0;
            SDL_GetWindowSize(window, &windowWidth, &windowHeight);
            SDL_GetMouseState(&x, &y);
            // The pointer comes in the window's own units: device pixels are what the frame is placed in.
            int pixelWidth = windowWidth, pixelHeight = windowHeight;
            SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
            x = x * pixelWidth / std::max(1, windowWidth);
            y = y * pixelHeight / std::max(1, windowHeight);
            windowWidth = pixelWidth;
            windowHeight = pixelHeight;
            const Placement place = placeIn(windowWidth, windowHeight);
            fillBox(frame, marker, Sky);
            marker = markerFor((x - place.offsetX) / place.scale, (y - place.offsetY) / place.scale);
            fillBox(frame, marker, MarkerRed);
        }
        presents.beforePresent();
        if (renderer != nullptr) {
            renderFrame(renderer, texture, frame);
        } else {
            showFrame(window, frame, painted);
        }
        presents.afterPresent();
    }
    if (mixerFrames > 0) {
        Mix_HaltChannel(-1);
        if (sound != nullptr) Mix_FreeChunk(sound);
        Mix_CloseAudio();
    }
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    if (log) presents.write(stdout);
    return 0;
}

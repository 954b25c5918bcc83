// window_icon.cpp -- decodes the built-in icon and hands it to the window.
#include "platform/sdl/window_icon.h"

#include <SDL.h>

#include "platform/picture.h"

namespace platform {

void setWindowIcon(SDL_Window* window) {
    try {
        DecodedImage icon = decodePng({windowIconPng, windowIconPngSize}, "window icon");
        // The decoder leaves the top byte clear; in this format SDL reads the icon as wholly opaque.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                                  icon.width * 4, SDL_PIXELFORMAT_RGB888);
        if (surface == nullptr) return;
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    } catch (const AssetError&) {
        // Only the icon is lost: the game plays on.
    }
}

}  // namespace platform

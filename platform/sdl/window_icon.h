// window_icon.h -- the game's icon for the window's title bar and the task switcher.
#pragma once

#include <cstddef>

struct SDL_Window;

namespace platform {

// The icon as PNG bytes, built into the executable from graphics/icons/ apart from the game's pictures.
extern const unsigned char windowIconPng[];
extern const std::size_t windowIconPngSize;

// Gives the window the game's icon; should that fail, the window simply keeps the system's.
void setWindowIcon(SDL_Window* window);

}  // namespace platform

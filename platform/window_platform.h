// window_platform.h -- the backend the game is played on: SDL's window on the desktop, the page's canvas in a browser.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace platform {

// The real window, speaker, input and clock of the build's home; which one is chosen when building.
std::unique_ptr<Platform> makeWindowPlatform();

}  // namespace platform

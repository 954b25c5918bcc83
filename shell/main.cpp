// main.cpp -- Skyhook Tower: opens the real window and runs the frame loop until Escape is held.
#include <cstdio>

#include "platform/window_platform.h"
#include "shell/frame_loop.h"
#include "world/game.h"

int main() {
    try {
        playGame(platform::makeWindowPlatform());
    } catch (const platform::Fatal& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    } catch (const platform::AssetError& failure) {
        std::fprintf(stderr, "Skyhook Tower cannot start: %s\n", failure.what());
        return 1;
    }
    return 0;
}

// assets.h -- the catalogue of the game's built-in pictures and sounds, loaded in their fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/platform.h"
#include "support/embedded_files.h"

struct Assets {
    std::shared_ptr<platform::Picture> angles;  // the launcher dial
    std::shared_ptr<platform::Picture> brick;
    std::shared_ptr<platform::Picture> boss;  // the pause screen
    std::shared_ptr<platform::Picture> back;  // the sky
    std::array<std::shared_ptr<platform::Picture>, 6> clouds;  // layers 1 to 5; entry 0 unused
    std::shared_ptr<platform::Picture> hook;
    std::shared_ptr<platform::Picture> sprite;
    std::shared_ptr<platform::Picture> gameover;
    std::shared_ptr<platform::Picture> welcome;

    std::shared_ptr<platform::Sound> fire;
    std::shared_ptr<platform::Sound> grab;
    std::shared_ptr<platform::Sound> deflect;
    std::shared_ptr<platform::Sound> bonus;
    std::shared_ptr<platform::Sound> recovery;
    std::shared_ptr<platform::Sound> bounce;
    std::shared_ptr<platform::Sound> extend;
};

// The files compiled into the executable.
std::span<const EmbeddedFile> builtInFiles();

// Registers and loads every picture and sound from files, in the game's order, and fills cloudWidth
// (entries 1 to 5). Throws platform::AssetError naming the first file that is missing or does not decode.
void loadAssets(platform::Platform& platform, std::span<const EmbeddedFile> files, Assets& assets,
                std::array<std::int32_t, 6>& cloudWidth);

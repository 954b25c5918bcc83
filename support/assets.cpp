// assets.cpp -- registers each embedded file and loads it with the options, mask and handle it needs.
#include "support/assets.h"

#include <string>

using platform::AssetError;
using platform::LoadDefault;
using platform::LoadMasked;
using platform::Platform;

namespace {

const std::string Prefix = "incbin::";

void registerFile(Platform& platform, std::span<const EmbeddedFile> files, const char* name) {
    for (const EmbeddedFile& file : files) {
        if (file.name && std::string_view(file.name) == name) {
            platform.registerFile(name, file.bytes, file.size);
            return;
        }
    }
    throw AssetError(Prefix + name + ": not built into the game");
}

std::shared_ptr<platform::Picture> picture(Platform& platform, const char* name, unsigned options = LoadDefault) {
    return platform.loadPicture(Prefix + name, options);
}

// A strip that comes back empty holds fewer cells than the game draws: that is a broken file too.
std::shared_ptr<platform::Picture> strip(Platform& platform, const char* name, int cellWidth, int cellHeight,
                                         int count) {
    auto loaded = platform.loadStrip(Prefix + name, cellWidth, cellHeight, 0, count, LoadDefault);
    if (!loaded) {
        throw AssetError(Prefix + name + ": holds fewer than " + std::to_string(count) + " cells of " +
                         std::to_string(cellWidth) + " x " + std::to_string(cellHeight));
    }
    return loaded;
}

}  // namespace

std::span<const EmbeddedFile> builtInFiles() { return {embeddedFiles, embeddedFileCount}; }

void loadAssets(Platform& platform, std::span<const EmbeddedFile> files, Assets& assets,
                std::array<std::int32_t, 6>& cloudWidth) {
    auto load = [&](const char* name, unsigned options = LoadDefault) {
        registerFile(platform, files, name);
        return picture(platform, name, options);
    };

    // The dial's handle puts its 90-degree mark, one left of the middle column, on the pivot.
    assets.angles = load("graphics/angles.png");
    Platform::setHandle(*assets.angles, static_cast<float>(Platform::width(*assets.angles) / 2 - 1), 0.0f);

    assets.brick = load("graphics/brick.png");
    assets.boss = load("graphics/boss.png");

    assets.back = load("graphics/back.png");
    const char* cloudNames[] = {nullptr, "graphics/cloud1.png", "graphics/cloud2.png", "graphics/cloud3.png",
                                "graphics/cloud4.png", "graphics/cloud5.png"};
    for (int k = 1; k <= 5; ++k) assets.clouds[k] = load(cloudNames[k]);
    cloudWidth[0] = 0;
    for (int k = 1; k <= 5; ++k) cloudWidth[k] = Platform::width(*assets.clouds[k]);

    // Everything from here on is drawn centred on its position.
    platform.setAutoMidHandle(true);
    registerFile(platform, files, "graphics/hook.png");
    registerFile(platform, files, "graphics/sprite.png");
    registerFile(platform, files, "graphics/gameover.png");
    registerFile(platform, files, "graphics/welcome.png");
    assets.hook = strip(platform, "graphics/hook.png", 16, 16, 5);
    assets.sprite = strip(platform, "graphics/sprite.png", 32, 32, 16);
    assets.gameover = picture(platform, "graphics/gameover.png");

    // The title art keeps its black outlines: only its cyan background is see-through, and it is
    // drawn without smoothing so its half-pixel handle does not blur it.
    platform.setMaskColour({0, 255, 255});
    assets.welcome = picture(platform, "graphics/welcome.png", LoadMasked);

    auto sound = [&](const char* name) {
        registerFile(platform, files, name);
        return platform.loadSound(Prefix + name);
    };
    assets.fire = sound("sounds/fire.wav");
    assets.grab = sound("sounds/grab.wav");
    assets.deflect = sound("sounds/deflect.wav");
    assets.bonus = sound("sounds/bonus.wav");
    assets.recovery = sound("sounds/recovery.wav");
    assets.bounce = sound("sounds/bounce.wav");
    assets.extend = sound("sounds/extend.wav");
}

// backdrop.cpp -- the sky and the five cloud layers drifting along the bottom of the window.
#include <array>
#include <cstdint>

#include "shell/frame_loop.h"
#include "world/game.h"

namespace {

constexpr float LayerSpeed[6] = {0.0f, 0.025f, 0.05f, 0.075f, 0.1f, 0.125f};
constexpr std::int32_t LayerRow[6] = {0, 272, 268, 264, 260, 256};
constexpr int StripTop = 256;
constexpr int StripHeight = 64;

// How far each layer has risen after q thousand pixels of climbing: nearer layers rise more.
std::int32_t layerRise(int layer, std::int32_t q) {
    switch (layer) {
        case 1: return q;
        case 2: return (7 * q) / 10;
        case 3: return q / 2;
        case 4: return (3 * q) / 10;
        default: return 0;
    }
}

}  // namespace

void drawBackdrop(Game& game) {
    platform::Canvas& canvas = game.platform.canvas();
    const float top = static_cast<float>(-game.scroll);
    canvas.drawPicture(*game.assets.back, 0, 0.0f, top);

    for (int k = 1; k <= 5; ++k) {
        game.cloudOffset[k] = platform::floatRemainder(game.cloudOffset[k] + LayerSpeed[k],
                                                       static_cast<float>(game.cloudWidth[k]));
    }
    const std::int32_t q = game.scroll / 1000;
    // Layer 1 first, each tiled across the strip; the canvas skips rows a nearer layer hides.
    std::array<platform::Canvas::TileLayer, 5> layers;
    for (int k = 1; k <= 5; ++k) {
        const std::int32_t row = LayerRow[k] - game.scroll - layerRise(k, q);
        layers[static_cast<std::size_t>(k - 1)] =
            platform::Canvas::TileLayer{game.assets.clouds[k].get(), 0, -game.cloudOffset[k], static_cast<float>(row)};
    }
    canvas.setViewport(0, StripTop, WindowWidth, StripHeight);
    canvas.tileLayers(layers);
    canvas.setViewport(0, 0, WindowWidth, WindowHeight);
}

// tower.cpp -- builds the 200 ledges tier by tier, draws those in view and reads the level off them.
#include "play/tower.h"

#include "world/game.h"

void buildTower(Game& game) {
    std::int32_t y = TowerBase;
    for (std::int32_t i = 0; i < LedgeCount; ++i) {
        const std::int32_t tier = i / LedgesPerTier;
        const std::int32_t lastBrick = 4 - tier;
        // Each tier packs its ledges 10 pixels closer together.
        y = y + (10 * tier - 150);
        auto ledge = createRecord<Ledge>(game.ledgeList);
        // One draw per ledge, in order; the widest x keeps the ledge's right end on the right wall.
        const std::int32_t r = game.platform.randomInt(0, 7 + tier);
        ledge->x = r * BrickWidth;
        ledge->y = y;
        ledge->lastBrick = lastBrick;
        ledge->recoveryUsed = 0;
        ledge->index = i;
    }
}

void clearTower(Game& game) {
    forEachRecord<Ledge>(game.ledgeList, [](Ledge& ledge) { ledge.remove(); });
}

bool ledgeVisible(const Game& game, const Ledge& ledge) {
    return -BrickHeight - game.scroll <= ledge.y && ledge.y <= 320 - game.scroll;
}

void drawTower(Game& game) {
    platform::Canvas& canvas = game.platform.canvas();
    forEachLedgeInView(game.ledgeList, game.scroll, [&](Ledge& ledge) {
        for (std::int32_t b = 0; b <= ledge.lastBrick; ++b) {
            canvas.drawPicture(*game.assets.brick, 0, static_cast<float>(ledge.x + BrickWidth * b),
                               static_cast<float>(ledge.y));
        }
        // The highest ledge in view is the last one visited, so its tier is what stays.
        game.currentRun->level = 6 - (ledge.lastBrick + 1);
    });
}

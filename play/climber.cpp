// climber.cpp -- the climber's motion, the camera that follows her, her pose and the end of a run.
#include "play/climber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scoring/rating_labels.h"
#include "world/game.h"

std::int32_t directionBit(const Climber& climber) { return climber.vx > 0.0f ? 1 : 0; }

void moveClimber(Game& game) {
    Climber& c = *game.climber;
    c.vy = c.vy + Gravity;
    if (c.vy > FallSpeedLimit) c.vy = FallSpeedLimit;  // only the fall is limited
    c.x = c.x + c.vx;
    c.y = c.y + c.vy;
    // A rebound puts the body one step inside the wall rather than mirroring it.
    if (c.x < 0.0f) {
        c.vx = -c.vx;
        c.x = std::fabs(c.vx);
        c.frame += 1;
        playEffect(game, game.assets.bounce, true);
    } else if (c.x > 240.0f) {
        c.vx = -c.vx;
        c.x = 240.0f - std::fabs(c.vx);
        c.frame -= 1;
        playEffect(game, game.assets.bounce, true);
    }
}

void updateCamera(Game& game) {
    const float wanted = std::max(static_cast<float>(game.scroll), static_cast<float>(CameraTopMargin) - game.climber->y);
    game.scroll = truncToInt(wanted);
    game.platform.canvas().setOrigin(0.0f, static_cast<float>(game.scroll));
}

void poseClimber(Game& game) {
    Climber& c = *game.climber;
    // The hook-lost pose stays until the wire pulls again or the run ends.
    if (c.frame < 6) c.frame = directionBit(c) + (c.vy >= 0.0f ? 4 : 0);
}

void checkFall(Game& game) {
    Climber& c = *game.climber;
    if (!(c.y > static_cast<float>(320 + FallMargin - game.scroll))) return;
    game.attractMode = true;
    game.attractCountdown = 500;  // the finished run's results come first
    c.frame = directionBit(c);
    removeAllRatingLabels(game);
}

void writeHeight(Game& game) { game.currentRun->height = std::abs(game.scroll); }

std::int32_t climberCell(const Climber& c) {
    // A rebound while the hook-lost pose shows can push the frame past 7; the strip has no such
    // cell, so show the hook-lost pose facing the way she now moves.
    std::int32_t base = c.frame;
    if (base < 0 || base > 7) base = 6 + directionBit(c);
    // The pigtails flicker between the two rows as the speed passes whole numbers.
    const std::int32_t speed = truncToInt(std::fabs(c.vy));
    return base + 8 * (speed % 2);
}

void drawClimber(Game& game) {
    const Climber& c = *game.climber;
    game.platform.canvas().drawPicture(*game.assets.sprite, climberCell(c), c.x, c.y);
}

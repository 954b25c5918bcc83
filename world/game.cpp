// game.cpp -- small helpers every part of the game shares: sound effects and float truncation.
#include "world/game.h"

#include <cmath>

void playEffect(Game& game, const std::shared_ptr<platform::Sound>& sound, bool keep) {
    if (game.soundSwitch != 1 || !sound) return;
    platform::Channel channel = game.platform.playSound(*sound);
    if (keep) game.lastChannel = channel;
}

std::int32_t truncToInt(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

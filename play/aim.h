// aim.h -- the launcher dial's angle, turned by the mouse, the keys or a pad's stick, whichever moved last.
#pragma once

#include <cstdint>

struct Game;

// How far a turning key held for the given number of passes (1 = the pass it went down) turns the dial
// in that pass, in whole degrees.
std::int32_t turnStep(std::int32_t passesHeld);

// Every pass, in a run and between runs: reads the devices, notes which one the player moved last and,
// unless the hook is flying, sets the aim angle from that one.
void updateAim(Game& game);

// hook.h -- the game's one verb: firing the hook, its flight, the catch and the wire's pull.
#pragma once

#include <cstdint>

#include "world/hook.h"

struct Game;

inline constexpr int PivotX = 120;  // the dial's pivot on the screen
inline constexpr int PivotY = 310;
inline constexpr float HookSpeedScale = 0.5f;  // of the table radius 25: 12.5 pixels per pass
inline constexpr std::int32_t GoodShot = 200;
inline constexpr std::int32_t WonderfulShot = 250;
inline constexpr std::int32_t MarvelousShot = 300;

void fireHook(Game& game);
void pullClimber(Game& game);
void flyHook(Game& game);
void drawLauncher(Game& game);
// Rectangles as left, top, width, height; sharing only an edge or a corner counts as overlapping.
bool rectsOverlap(std::int32_t x1, std::int32_t y1, std::int32_t w1, std::int32_t h1, std::int32_t x2,
                  std::int32_t y2, std::int32_t w2, std::int32_t h2);

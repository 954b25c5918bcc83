// run_record.h -- the total score of a run, the high-score rule and the three score lines.
#pragma once

#include <cstdint>

#include "world/run_record.h"

struct Game;

// Points for each rating.
inline constexpr std::int32_t GoodPoints = 200;
inline constexpr std::int32_t WonderfulPoints = 600;
inline constexpr std::int32_t MarvelousPoints = 1000;
inline constexpr std::int32_t RecoveryPoints = 500;

// points x count in 32-bit arithmetic, wrapping rather than overflowing: one rating's bonus.
std::int32_t ratingBonus(std::int32_t points, std::int32_t count);
// height + the rating bonuses, in 32-bit arithmetic (wrapping rather than overflowing).
std::int32_t computeTotalScore(const RunRecord& run);

// The high score follows the height during a run and takes a whole finished run that beats it.
void updateHighScore(Game& game);
// HI SCORE and SCORE at the top left, LEVEL at the bottom left, fixed on the screen.
void drawScoreLines(Game& game);

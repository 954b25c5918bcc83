// run_record.h -- the statistics of one run, the high-score rule and the three score lines.
#pragma once

#include <cstdint>

#include "support/record_list.h"

struct Game;

struct RunRecord : TypedRecord<RunRecord> {
    std::int32_t height = 0;  // |scroll| reached
    std::int32_t wireUse = 0;  // shots fired
    std::int32_t goodCount = 0;
    std::int32_t wonderfulCount = 0;
    std::int32_t marvelousCount = 0;
    std::int32_t recoveryCount = 0;
    std::int32_t totalScore = 0;  // 0 while the run is in progress; filled in by the results sheet
    std::int32_t level = 0;       // 1 + tier of the highest ledge in view
};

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

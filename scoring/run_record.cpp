// run_record.cpp -- the total score, the high-score rule and the HI SCORE, SCORE and LEVEL lines.
#include "scoring/run_record.h"

#include <algorithm>
#include <string>

#include "world/game.h"

namespace {

// 32-bit products and sums that wrap like the game's integers instead of overflowing.
std::int32_t wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

constexpr platform::Rgb White{255, 255, 255};
constexpr platform::Rgb LevelGrey{32, 32, 32};

}  // namespace

// The product is taken in 64 bits and cut to its low 32 bits, so 1000 x 3,000,000 gives
// -1,294,967,296 instead of overflowing.
std::int32_t ratingBonus(std::int32_t points, std::int32_t count) { return wrap(std::int64_t{points} * count); }

std::int32_t computeTotalScore(const RunRecord& run) {
    // Each bonus is already wrapped; the sum is kept in 64 bits and wrapped once at the end, which
    // matches plain 32-bit addition.
    std::int64_t total = run.height;
    total += ratingBonus(GoodPoints, run.goodCount);
    total += ratingBonus(WonderfulPoints, run.wonderfulCount);
    total += ratingBonus(MarvelousPoints, run.marvelousCount);
    total += ratingBonus(RecoveryPoints, run.recoveryCount);
    return wrap(total);
}

void updateHighScore(Game& game) {
    RunRecord& current = *game.currentRun;
    RunRecord& best = *game.bestRun;
    // During a run the high score simply follows the climber's height whenever she passes it; the
    // stored counts are left alone.
    if (current.height > best.totalScore) best.totalScore = current.height;
    // A run with no bonus points has a totalScore equal to its height, which the line above has
    // already matched, so only bonuses let a run replace the record's counts.
    if (current.totalScore > 0 && current.totalScore > best.totalScore) {
        best.height = current.height;
        best.wireUse = current.wireUse;
        best.goodCount = current.goodCount;
        best.wonderfulCount = current.wonderfulCount;
        best.marvelousCount = current.marvelousCount;
        best.recoveryCount = current.recoveryCount;
        best.totalScore = current.totalScore;
        best.level = current.level;
    }
}

void drawScoreLines(Game& game) {
    platform::Canvas& canvas = game.platform.canvas();
    const RunRecord& current = *game.currentRun;
    const float top = static_cast<float>(-game.scroll);  // screen-fixed lines are drawn at screen y - scroll
    canvas.drawText(2, top + 2, "HI SCORE:" + std::to_string(game.bestRun->totalScore));
    canvas.drawText(2, top + 15, "SCORE:" + std::to_string(std::max(current.height, current.totalScore)));
    // The colour is set back to white so later drawing in the pass is not grey.
    canvas.setColour(LevelGrey);
    canvas.drawText(2, top + 305, "LEVEL " + std::to_string(current.level));
    canvas.setColour(White);
}

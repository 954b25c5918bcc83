// attract.cpp -- the attract cycle: rest pose, the alternating screens, the results sheet and the run start.
#include "shell/attract.h"

#include <string>

#include "play/climber.h"
#include "play/tower.h"
#include "scoring/run_record.h"
#include "world/game.h"

using platform::rightField;

namespace {

constexpr std::int32_t ResultsPasses = 500;  // the countdown runs 500 .. -499

std::string number(std::int64_t value) { return std::to_string(value); }

void drawLine(Game& game, float y, const std::string& text) { game.platform.canvas().drawText(15.0f, y, text); }

void drawRatingLine(Game& game, float y, const char* caption, std::int32_t points, std::int32_t count) {
    // The caption already carries the points; the count is right-justified in 2 characters and the
    // wrapped bonus in 5.
    drawLine(game, y, std::string(caption) + rightField(number(count), 2) + " = " + rightField(number(ratingBonus(points, count)), 5));
}

// The top-right corner: two words right-justified to end in column 236.
void drawCorner(Game& game, const char* first, const char* second) {
    platform::Canvas& canvas = game.platform.canvas();
    canvas.drawText(117.0f, 2.0f, rightField(first, 15));
    canvas.drawText(117.0f, 15.0f, rightField(second, 15));
}

}  // namespace

void attractStep(Game& game) {
    Climber& climber = *game.climber;
    // Every attract pass pins the climber at rest, drops the hook and resets the scroll, undoing
    // whatever the run's fall and the camera left behind.
    climber.x = RestX;
    climber.y = RestY;
    climber.vx = 0.0f;
    climber.vy = 0.0f;
    game.hook->flying = 0;
    game.hook->attached = 0;
    game.scroll = 0;

    // At 0 the results sheet shows and the count drops to -1; the title shows from -1 to -499;
    // reaching -500 jumps to 500, giving 501 results passes before the title returns.
    if (game.attractCountdown < 0) {
        drawTitleScreen(game);
    } else {
        drawResultsSheet(game);
    }
    game.attractCountdown -= 1;
    if (game.attractCountdown == -ResultsPasses) game.attractCountdown = ResultsPasses;

    // Space is asked only when the button has no hit, so a press of both keeps Space's hit for the first shot.
    if (game.platform.mouseHits() != 0 || game.platform.keyHits(platform::KeySpace) != 0) startRun(game);
}

void drawTitleScreen(Game& game) {
    game.platform.canvas().drawPicture(*game.assets.welcome, 0, 120.0f, 135.0f);
    drawCorner(game, "CLICK TO", "START");
}

void drawResultsSheet(Game& game) {
    RunRecord& run = *game.currentRun;
    game.platform.canvas().drawPicture(*game.assets.gameover, 0, 120.0f, 70.0f);
    drawLine(game, 105.0f, "Height               " + rightField(number(run.height), 5));
    drawLine(game, 120.0f, "Wire use             " + rightField(number(run.wireUse), 5));
    // Integer division, guarded against a run with no shots: a height of 1000 over 3 wires shows
    // 333, and 0 wires shows 0.
    const std::int32_t perWire = run.wireUse >= 1 ? run.height / run.wireUse : 0;
    drawLine(game, 135.0f, "Score/wire           " + rightField(number(perWire), 5));
    drawRatingLine(game, 160.0f, "Good       200 x", GoodPoints, run.goodCount);
    drawRatingLine(game, 175.0f, "Wonderful  600 x", WonderfulPoints, run.wonderfulCount);
    drawRatingLine(game, 190.0f, "Marvelous 1000 x", MarvelousPoints, run.marvelousCount);
    drawRatingLine(game, 205.0f, "Recovery   500 x", RecoveryPoints, run.recoveryCount);
    // Recomputed on every results pass and stored on the run, so updateHighScore sees the finished
    // total on the next pass.
    run.totalScore = computeTotalScore(run);
    drawLine(game, 230.0f, "LATEST SCORE    " + rightField(number(run.totalScore), 10));
    drawCorner(game, "TORVE BY", ContactAddress);
}

void startRun(Game& game) {
    // The old ledges go before the new ones are built, so the list holds just the fresh 200 with
    // unused recovery flags.
    clearTower(game);
    buildTower(game);
    // Only the current run's record is replaced; bestRun keeps its values.
    game.currentRun->remove();
    game.currentRun = createRecord<RunRecord>(game.runList);
    game.currentRun->level = 1;
    game.attractMode = false;
    // The climber already sits at rest from attractStep; this upward speed is the leap that opens
    // the run.
    game.climber->vy = StartLeapSpeed;
    playEffect(game, game.assets.bonus, true);
}

// frame_loop.cpp -- the main program's start-up, its pass of the frame loop, the pause, the switches, shut-down.
#include "shell/frame_loop.h"

#include <cmath>
#include <numbers>

#include "shell/attract.h"
#include "play/climber.h"
#include "play/hook.h"
#include "play/tower.h"
#include "scoring/rating_labels.h"
#include "scoring/run_record.h"
#include "world/game.h"

namespace {
constexpr platform::Rgb ClearColour{10, 76, 117};
constexpr platform::Rgb White{255, 255, 255};
}  // namespace

void fillTrigTables(Game& game) {
    for (int i = 0; i <= 180; ++i) {
        const double radians = i * (std::numbers::pi / 180.0);
        game.cosTable[i] = static_cast<float>(25.0 * std::cos(radians));
        game.sinTable[i] = static_cast<float>(25.0 * std::sin(radians));
    }
}

void startUp(Game& game) {
    platform::Platform& p = game.platform;
    p.openWindow(WindowWidth, WindowHeight, PassesPerSecond);
    p.canvas().setClearColour(ClearColour);
    p.canvas().setColour(White);
    game.attractMode = true;
    game.attractCountdown = 0;
    game.pointerVisible = true;
    game.pointerDirty = true;

    game.currentRun = createRecord<RunRecord>(game.runList);
    game.currentRun->level = 1;
    game.bestRun = createRecord<RunRecord>(game.runList);

    loadAssets(p, game.files, game.assets, game.cloudWidth);
    fillTrigTables(game);

    game.hook = createRecord<Hook>(game.hookList);
    game.climber = createRecord<Climber>(game.climberList);
    game.climber->x = RestX;

    p.seedRandom(p.milliseconds());
    buildTower(game);
    p.startTimer(PassesPerSecond);
}

void applySwitches(Game& game) {
    platform::Platform& p = game.platform;
    if (p.keyHits(platform::KeyM) != 0) {
        game.pointerVisible = !game.pointerVisible;
        game.pointerDirty = true;
    }
    if (game.pointerDirty) {
        p.showPointer(game.pointerVisible);
        game.pointerDirty = false;
    }
    if (p.keyHits(platform::KeyS) != 0) game.soundSwitch = game.soundSwitch == 0 ? 1 : 0;
}

namespace {

// The boss picture until Tab is pressed again. Nothing moves meanwhile; presses of other keys
// stay counted for the pass that resumes.
void holdPause(Game& game) {
    platform::Platform& p = game.platform;
    if (p.keyHits(platform::KeyTab) != 0) game.paused = true;
    if (!game.paused) return;
    p.canvas().drawPicture(*game.assets.boss, 0, 0.0f, static_cast<float>(-game.scroll));
    p.present();
    while (p.keyHits(platform::KeyTab) == 0) p.waitForEvents();
    game.paused = false;
}

void runBranch(Game& game) {
    poseClimber(game);
    fireHook(game);
    pullClimber(game);
    flyHook(game);
    checkFall(game);
    updateRatingLabels(game);
    writeHeight(game);
}

}  // namespace

void runFrame(Game& game) {
    platform::Platform& p = game.platform;
    p.canvas().clear();
    holdPause(game);
    drawBackdrop(game);
    applySwitches(game);
    moveClimber(game);
    updateCamera(game);
    drawTower(game);
    updateHighScore(game);
    drawScoreLines(game);
    updateAim(game);
    if (game.attractMode) {
        attractStep(game);
    } else {
        runBranch(game);
    }
    drawLauncher(game);
    drawClimber(game);
    p.waitTimer();
    p.present();
}

void shutDown(Game& game) {
    clearTower(game);
    game.platform.closeWindow();
}

void runGame(Game& game) {
    startUp(game);
    while (!game.platform.keyHeld(platform::KeyEscape)) runFrame(game);
    shutDown(game);
}

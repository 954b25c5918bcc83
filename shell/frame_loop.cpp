// frame_loop.cpp -- the main program's start-up, its pass of the frame loop step by step, the pause, the switches, shut-down.
#include "shell/frame_loop.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "shell/attract.h"
#include "play/aim.h"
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

void runBranch(Game& game) {
    poseClimber(game);
    fireHook(game);
    pullClimber(game);
    flyHook(game);
    checkFall(game);
    updateRatingLabels(game);
    writeHeight(game);
}

// A pass up to its present: clear, the pause, the drawing. False while the pause holds: the
// boss picture is up until Tab is pressed again, and the caller waits for events and asks again. Nothing
// moves meanwhile; presses of other keys stay counted for the pass that resumes.
bool drawPass(Game& game) {
    platform::Platform& p = game.platform;
    if (!game.paused) {
        p.canvas().clear();
        if (p.keyHits(platform::KeyTab) != 0) {
            game.paused = true;
            p.canvas().drawPicture(*game.assets.boss, 0, 0.0f, static_cast<float>(-game.scroll));
            p.present();
        }
    }
    if (game.paused) {
        if (p.keyHits(platform::KeyTab) == 0) return false;
        game.paused = false;
    }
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
    return true;
}

}  // namespace

void runFrame(Game& game) {
    platform::Platform& p = game.platform;
    while (!drawPass(game)) p.waitForEvents();
    p.present();
    p.waitTimer();
}

platform::LoopWait stepGame(Game& game) {
    platform::Platform& p = game.platform;
    // Escape is looked at before each pass, never in the pause.
    if (!game.paused && p.keyHeld(platform::KeyEscape)) {
        shutDown(game);
        return platform::LoopWait::Ended;
    }
    if (!drawPass(game)) return platform::LoopWait::Events;
    // Shown at once: the picture answers the input this pass has just read.
    p.present();
    return platform::LoopWait::Tick;
}

void shutDown(Game& game) {
    clearTower(game);
    game.platform.closeWindow();
}

void runGame(Game& game) {
    startUp(game);
    game.platform.runLoop([&game] { return stepGame(game); });
}

namespace {

// A game with the platform it plays on, kept together for as long as the platform runs it.
struct Session {
    explicit Session(std::unique_ptr<platform::Platform> owned) : platform(std::move(owned)), game(*platform) {}

    std::unique_ptr<platform::Platform> platform;
    Game game;
};

}  // namespace

void playGame(std::unique_ptr<platform::Platform> platform) {
    const auto session = std::make_shared<Session>(std::move(platform));
    startUp(session->game);
    session->platform->runLoop([session] { return stepGame(session->game); });
}

// frame_loop.h -- start-up, the 60 Hz frame loop (a pass at once, or a step at a time), and shut-down.
#pragma once

#include <memory>

#include "platform/platform.h"

struct Game;

inline constexpr int WindowWidth = 240;
inline constexpr int WindowHeight = 320;
inline constexpr int PassesPerSecond = 60;

// Opens the window, loads the pictures and sounds, builds the tables, the records and the first tower.
void startUp(Game& game);
// One pass: clear, pause, backdrop, switches, play or attract, drawing, present at once; then the wait for
// the next pass's tick.
void runFrame(Game& game);
// The frame loop one step at a time, for Platform::runLoop, which waits for the tick between steps (the
// first step runs at once): ends the game if Escape is held (looked at before every pass), else draws
// the pass and presents it at once, or stops at the pause's wait for events.
platform::LoopWait stepGame(Game& game);
void shutDown(Game& game);
// A whole game on a platform the caller keeps: start-up, passes until Escape is held, shut-down.
void runGame(Game& game);
// The main program's game: the same, on a platform it takes, keeping the two together for as long as the
// platform runs the game (past this call, in the browser).
void playGame(std::unique_ptr<platform::Platform> platform);

// The pieces of a pass that stand on their own.
void drawBackdrop(Game& game);
void applySwitches(Game& game);
void fillTrigTables(Game& game);

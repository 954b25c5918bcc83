// frame_loop.h -- start-up, one pass of the 60 Hz frame loop, and shut-down.
#pragma once

struct Game;

inline constexpr int WindowWidth = 240;
inline constexpr int WindowHeight = 320;
inline constexpr int PassesPerSecond = 60;

// Opens the window, loads the pictures and sounds, builds the tables, the records and the first tower.
void startUp(Game& game);
// One pass: clear, pause, backdrop, switches, play or attract, drawing, wait for the tick, present.
void runFrame(Game& game);
void shutDown(Game& game);
// The main program: start-up, passes until Escape is held (tested before every pass), shut-down.
void runGame(Game& game);

// The pieces of a pass that stand on their own.
void drawBackdrop(Game& game);
void applySwitches(Game& game);
void fillTrigTables(Game& game);

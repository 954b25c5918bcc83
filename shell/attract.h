// attract.h -- between runs: the title and results screens in turn, and the click that starts a run.
#pragma once

struct Game;

// The contact address shown under "TORVE BY" on the results screen.
inline constexpr const char* ContactAddress = "hi@example.org";

void attractStep(Game& game);
void drawTitleScreen(Game& game);
void drawResultsSheet(Game& game);
void startRun(Game& game);

// rating_labels.h -- the short-lived words (GOOD, WONDERFUL, MARVELOUS, RECOVERY) at the top right.
#pragma once

#include <cstdint>

#include "world/rating_label.h"

struct Game;

// A label lives for this many passes after the one that makes it.
inline constexpr std::int32_t LabelLife = 50;

// Makes a label with the word and a full timer; it is drawn from this very pass.
void addRatingLabel(Game& game, const char* text);
// Draws every label oldest first, ages it, and removes it once its timer drops below 0.
void updateRatingLabels(Game& game);
void removeAllRatingLabels(Game& game);

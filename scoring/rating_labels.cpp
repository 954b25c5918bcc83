// rating_labels.cpp -- drawing, ageing and clearing the rating words.
#include "scoring/rating_labels.h"

#include "world/game.h"

namespace {
constexpr int LabelField = 14;  // characters, so every word ends in column 236
constexpr float LabelX = 125.0f;
constexpr float LabelY = 2.0f;
}  // namespace

void addRatingLabel(Game& game, const char* text) {
    auto label = createRecord<RatingLabel>(game.labelList);
    label->timer = LabelLife;
    label->text = text;
}

void updateRatingLabels(Game& game) {
    platform::Canvas& canvas = game.platform.canvas();
    forEachRecord<RatingLabel>(game.labelList, [&](RatingLabel& label) {
        // Drawn at LabelY minus scroll so the word stays put on the screen while the view climbs;
        // the 14-character field right-justifies words of any length.
        canvas.drawText(LabelX, LabelY - static_cast<float>(game.scroll), platform::rightField(label.text, LabelField));
        label.timer -= 1;
        // Removal comes after the draw, so a label made with timer 50 is drawn at 50 down to 0,
        // which is 51 passes in all.
        if (label.timer < 0) label.remove();
    });
}

void removeAllRatingLabels(Game& game) {
    forEachRecord<RatingLabel>(game.labelList, [](RatingLabel& label) { label.remove(); });
}

// rating_labels_test.cpp -- right-justified words at the top right, their 51-pass life, and their clearing.
#include "tests/game_fixture.h"

namespace {

// Starts a run by click and zeroes scroll and the canvas origin, so window pixels match drawn
// coordinates.
struct Labelled : TestGame {
    Labelled() {
        startRunByClick();
        game.scroll = 0;
        platform.canvas().setOrigin(0.0f, 0.0f);
    }
    bool shows(const char* word) {
        // Each word is right-justified in a 14-character field from column 125, at 8 pixels a
        // character: "GOOD" starts at 125 + 8 × 10 = 205 and ends on column 236.
        const int x = 125 + 8 * (14 - static_cast<int>(std::string_view(word).size()));
        return showsText(platform.canvas(), x, 2, word);
    }
};

TEST(RatingLabels, WordsEndInColumn236) {
    for (const char* word : {"GOOD", "WONDERFUL", "MARVELOUS", "RECOVERY"}) {
        Labelled l;
        l.platform.canvas().clear();
        addRatingLabel(l.game, word);
        updateRatingLabels(l.game);
        EXPECT_TRUE(l.shows(word)) << word;
        // Columns 237 to 239 stay the clear colour, so no word spills past the field.
        for (int y = 0; y < 20; ++y)
            for (int x = 237; x < 240; ++x) EXPECT_EQ(l.pixel(x, y), argb({10, 76, 117}));
    }
}

TEST(RatingLabels, LabelIsShownOnFiftyOnePasses) {
    Labelled l;
    addRatingLabel(l.game, "GOOD");
    int shown = 0;
    for (int i = 0; i < 60; ++i) {
        l.platform.canvas().clear();
        // This is read before the update, so any drawn label was in the list when the pass began;
        // shown == i makes the 51 passes the first ones, with no gap.
        const bool alive = !l.game.labelList.empty();
        updateRatingLabels(l.game);
        if (l.shows("GOOD")) {
            ASSERT_TRUE(alive);
            ASSERT_EQ(shown, i) << "shown on consecutive passes from the first";
            ++shown;
        }
    }
    EXPECT_EQ(shown, 51);
    EXPECT_TRUE(l.game.labelList.empty());
}

TEST(RatingLabels, NewerWordIsDrawnOverTheOlder) {
    Labelled l;
    addRatingLabel(l.game, "GOOD");
    addRatingLabel(l.game, "RECOVERY");
    l.platform.canvas().clear();
    updateRatingLabels(l.game);
    EXPECT_EQ(l.game.labelList.size(), 2u);
    // Drawing the older word and then the newer one at the same place, and matching it pixel by
    // pixel, shows that labels are drawn in the order they were added.
    platform::Canvas expected;
    expected.setClearColour({10, 76, 117});
    expected.clear();
    expected.drawText(125.0f, 2.0f, platform::rightField("GOOD", 14));
    expected.drawText(125.0f, 2.0f, platform::rightField("RECOVERY", 14));
    for (int y = 2; y < 18; ++y)
        for (int x = 125; x < 237; ++x) ASSERT_EQ(l.pixel(x, y), expected.pixel(x, y)) << x << ", " << y;
}

TEST(RatingLabels, RunEndRemovesThemForGood) {
    Labelled l;
    addRatingLabel(l.game, "MARVELOUS");
    l.pass();
    EXPECT_TRUE(l.shows("MARVELOUS"));
    // Dropping the climber far below the view ends the run in the next pass.
    l.climber().y = 2000.0f;
    l.pass();
    EXPECT_TRUE(l.game.attractMode);
    EXPECT_TRUE(l.game.labelList.empty());
    EXPECT_FALSE(l.shows("MARVELOUS"));
}

}  // namespace

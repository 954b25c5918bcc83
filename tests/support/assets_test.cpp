// assets_test.cpp -- the built-in catalogue as loaded: which colour of each picture lets the sky through.
#include "tests/game_fixture.h"

namespace {

TEST(Assets, TitleArtLetsTheSkyThroughItsCyanAndKeepsItsBlack) {
    TestGame g;
    g.pass(2);  // the launch pass shows the results, the second the title
    ASSERT_TRUE(showsText(g.platform.canvas(), 117, 2, platform::rightField("CLICK TO", 15)));
    const platform::Picture& title = *g.game.assets.welcome;
    int seeThrough = 0;
    for (std::uint32_t pixel : title.cells[0]) seeThrough += (pixel >> 24) == 0 ? 1 : 0;
    EXPECT_GT(seeThrough, title.cellWidth * title.cellHeight / 4);
    // On the screen no cyan is left and the black outlines are drawn (nothing else on it is black).
    int cyan = 0, black = 0;
    for (int y = 0; y < platform::Canvas::Height; ++y) {
        for (int x = 0; x < platform::Canvas::Width; ++x) {
            cyan += g.pixel(x, y) == argb({0, 255, 255}) ? 1 : 0;
            black += g.pixel(x, y) == argb({0, 0, 0}) ? 1 : 0;
        }
    }
    EXPECT_EQ(cyan, 0);
    EXPECT_GT(black, 100);
}

}  // namespace

// tower_test.cpp -- the tiers of the tower, the spread of its ledges, the visibility band and the level.
#include <map>
#include <set>
#include <vector>

#include "tests/game_fixture.h"

namespace {

std::vector<Ledge> ledges(const Game& game) {
    std::vector<Ledge> all;
    forEachRecord<Ledge>(game.ledgeList, [&](Ledge& ledge) { all.push_back(ledge); });
    return all;
}

TEST(Tower, TiersSetHeightAndBricks) {
    TestGame g;
    const auto all = ledges(g.game);
    ASSERT_EQ(all.size(), 200u);
    struct Case {
        int index, y, lastBrick, maxX;
    } cases[] = {{0, -186, 4, 140}, {39, -6036, 4, 140}, {40, -6176, 3, 160}, {79, -11636, 3, 160},
                 {80, -11766, 2, 180}, {120, -16956, 1, 200}, {160, -21746, 0, 220}, {199, -26036, 0, 220}};
    for (const Case& c : cases) {
        const Ledge& ledge = all[c.index];
        EXPECT_EQ(ledge.index, c.index);
        EXPECT_EQ(ledge.y, c.y) << "ledge " << c.index;
        EXPECT_EQ(ledge.lastBrick, c.lastBrick) << "ledge " << c.index;
        EXPECT_EQ(ledge.recoveryUsed, 0);
        EXPECT_EQ(ledge.x % 20, 0);
        EXPECT_GE(ledge.x, 0);
        EXPECT_LE(ledge.x, c.maxX) << "ledge " << c.index;
    }
}

// Drawing and catching walk only the stretch of the list in view: that needs a tower built
// climbing, and must visit exactly the ledges the visibility band holds, at any scroll.
TEST(Tower, TheWalkInViewVisitsExactlyTheLedgesInTheBand) {
    TestGame g;
    const auto all = ledges(g.game);
    for (std::size_t i = 1; i < all.size(); ++i) ASSERT_LT(all[i].y, all[i - 1].y) << "ledge " << i;
    for (const int scroll : {-500, 0, 150, 168, 169, 504, 6036, 6054, 6200, 16956, 26036, 26054, 26055, 40000}) {
        g.game.scroll = scroll;
        std::vector<int> expected, visited;
        for (const Ledge& ledge : all) {
            if (ledgeVisible(g.game, ledge)) expected.push_back(ledge.index);
        }
        forEachLedgeInView(g.game.ledgeList, scroll, [&](Ledge& ledge) { visited.push_back(ledge.index); });
        EXPECT_EQ(visited, expected) << "scroll " << scroll;
    }
}

TEST(Tower, EveryPositionOfATierOccursAndNoLedgeLeavesTheShaft) {
    TestGame g;
    std::map<int, std::set<int>> xsByTier;
    for (int build = 0; build < 40; ++build) {
        clearTower(g.game);
        ASSERT_TRUE(g.game.ledgeList.empty());
        buildTower(g.game);
        for (const Ledge& ledge : ledges(g.game)) {
            xsByTier[ledge.index / 40].insert(ledge.x);
            EXPECT_LE(ledge.x + ledgeWidth(ledge), 240);
        }
    }
    for (int tier = 0; tier < 5; ++tier) {
        std::set<int> expected;
        for (int r = 0; r <= 7 + tier; ++r) expected.insert(20 * r);
        EXPECT_EQ(xsByTier[tier], expected) << "tier " << tier;
    }
}

TEST(Tower, SameSeedSameTower) {
    TestGame a(777.0), b(777.0), c(778.0);
    auto xs = [](const Game& game) {
        std::vector<int> out;
        for (const Ledge& ledge : ledges(game)) out.push_back(ledge.x);
        return out;
    };
    EXPECT_EQ(xs(a.game), xs(b.game));
    EXPECT_NE(xs(a.game), xs(c.game));
}

TEST(Tower, VisibilityBandIsInclusiveAtBothEnds) {
    TestGame g;
    g.game.scroll = 1000;
    struct Case {
        int y;
        bool visible;
    } cases[] = {{-1018, true}, {-1019, false}, {-680, true}, {-679, false}, {-900, true}};
    for (const Case& c : cases) {
        Ledge ledge;
        ledge.y = c.y;
        EXPECT_EQ(ledgeVisible(g.game, ledge), c.visible) << "y " << c.y;
    }
}

// A tower of hand-placed ledges, to see what is drawn and which level it sets.
struct PlacedTower : TestGame {
    void place(int x, int y, int lastBrick) {
        auto ledge = createRecord<Ledge>(game.ledgeList);
        ledge->x = x;
        ledge->y = y;
        ledge->lastBrick = lastBrick;
    }
    PlacedTower() { clearTower(game); }
};

TEST(Tower, LedgesAtTheBandEdgesAreDrawnAndSetTheLevel) {
    PlacedTower t;
    t.game.scroll = 1000;
    t.platform.canvas().setOrigin(0.0f, 1000.0f);
    t.place(0, -1018, 3);   // wholly above the window: counts (level 2)
    t.place(100, -680, 1);  // wholly below: counts too, and is last in the list (level 4)
    t.place(0, -1019, 0);   // just outside: ignored
    t.game.currentRun->level = 9;
    drawTower(t.game);
    EXPECT_EQ(t.game.currentRun->level, 4);
}

TEST(Tower, BricksAreDrawnInViewAndNothingWhenNoneIsInView) {
    PlacedTower t;
    t.game.scroll = 0;
    t.platform.canvas().setOrigin(0.0f, 0.0f);
    t.platform.canvas().clear();
    t.place(40, 100, 2);  // three bricks from x 40 to 99 at screen row 100
    t.game.currentRun->level = 1;
    drawTower(t.game);
    EXPECT_EQ(t.game.currentRun->level, 3);
    const std::uint32_t cornerBlue = argb({0, 146, 255});
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(t.pixel(40 + 20 * b, 100), cornerBlue) << "brick " << b;
        EXPECT_EQ(t.pixel(40 + 20 * b + 19, 117), cornerBlue) << "brick " << b;
    }
    EXPECT_NE(t.pixel(100, 105), t.pixel(99, 105));  // the third brick ends at 99
    EXPECT_EQ(t.pixel(100, 105), argb({10, 76, 117}));

    clearTower(t.game);
    t.platform.canvas().clear();
    t.game.currentRun->level = 5;
    drawTower(t.game);
    EXPECT_EQ(t.game.currentRun->level, 5);
    EXPECT_EQ(t.pixel(40, 100), argb({10, 76, 117}));
}

TEST(Tower, LevelComesFromTheHighestLedgeInView) {
    TestGame g;
    g.game.currentRun->level = 1;
    g.game.scroll = 6200;  // ledge 39 (tier 0) and ledge 40 (tier 1) both in view
    drawTower(g.game);
    EXPECT_EQ(g.game.currentRun->level, 2);
    g.game.scroll = 0;  // between runs nothing is in view, and the level stays
    drawTower(g.game);
    EXPECT_EQ(g.game.currentRun->level, 2);
}

}  // namespace

// attract_test.cpp -- the results sheet, the title screen, the rest pose and the click that starts a run.
#include "tests/game_fixture.h"

namespace {

// Draws the results sheet for chosen counts and checks one of its 26-character lines at column 15.
struct Sheet : TestGame {
    // Shows the results sheet of the given run in the next pass (after the launch pass, whose
    // view is lifted).
    void show(const RunRecord& finished) {
        pass();
        RunRecord& run = *game.currentRun;
        run.height = finished.height;
        run.wireUse = finished.wireUse;
        run.goodCount = finished.goodCount;
        run.wonderfulCount = finished.wonderfulCount;
        run.marvelousCount = finished.marvelousCount;
        run.recoveryCount = finished.recoveryCount;
        // 500 is the countdown a run leaves when it ends, so the next pass draws the results sheet
        // for these counts.
        game.attractCountdown = 500;
        pass();
    }
    ::testing::AssertionResult line(int y, const std::string& text) {
        EXPECT_EQ(text.size(), 26u) << text;
        return showsText(platform.canvas(), 15, y, text);
    }
};

TEST(Attract, ResultsSheetOfARunWithAGoodAndARecovery) {
    Sheet s;
    RunRecord run;
    run.height = 850;
    run.wireUse = 12;
    run.goodCount = 1;
    run.recoveryCount = 1;
    s.show(run);
    // Score/wire is the height over the wire use, truncated: 850 / 12 = 70. The total is 850 + 200
    // × 1 + 500 × 1 = 1550.
    EXPECT_TRUE(s.line(105, "Height                 850"));
    EXPECT_TRUE(s.line(120, "Wire use                12"));
    EXPECT_TRUE(s.line(135, "Score/wire              70"));
    EXPECT_TRUE(s.line(160, "Good       200 x 1 =   200"));
    EXPECT_TRUE(s.line(175, "Wonderful  600 x 0 =     0"));
    EXPECT_TRUE(s.line(190, "Marvelous 1000 x 0 =     0"));
    EXPECT_TRUE(s.line(205, "Recovery   500 x 1 =   500"));
    EXPECT_TRUE(s.line(230, "LATEST SCORE          1550"));
    EXPECT_EQ(s.run().totalScore, 1550);
    EXPECT_TRUE(showsText(s.platform.canvas(), 117, 2, "       TORVE BY"));
    EXPECT_TRUE(showsText(s.platform.canvas(), 117, 15, platform::rightField(ContactAddress, 15)));
}

// Values longer than their fields show only their last digits, but the sums use the full values:
// 123 GOODs give 200 × 123 = 24600, 150 MARVELOUSes give 150000, shown as 50000, and 123456 +
// 24600 + 150000 = 298056 fits the wider total field. A wire use of 0 gives a score per wire of 0.
TEST(Attract, ResultsSheetFieldsKeepTheirLastDigits) {
    Sheet s;
    RunRecord run;
    run.height = 123456;  // more digits than its field
    run.wireUse = 0;      // no shot: 0 a wire
    run.goodCount = 123;
    run.marvelousCount = 150;
    s.show(run);
    EXPECT_TRUE(s.line(105, "Height               23456"));
    EXPECT_TRUE(s.line(120, "Wire use                 0"));
    EXPECT_TRUE(s.line(135, "Score/wire               0"));
    EXPECT_TRUE(s.line(160, "Good       200 x23 = 24600"));
    EXPECT_TRUE(s.line(190, "Marvelous 1000 x50 = 50000"));
    EXPECT_TRUE(s.line(230, "LATEST SCORE        298056"));
}

TEST(Attract, TitleScreenLeavesTheTotalAlone) {
    TestGame g;
    g.pass(2);
    g.run().totalScore = 99;
    // A title-screen pass, unlike a results pass, leaves the total as it is.
    g.pass();
    EXPECT_EQ(g.run().totalScore, 99);
    EXPECT_TRUE(showsText(g.platform.canvas(), 117, 15, "          START"));
}

// Every attract pass puts the climber back at rest at (120, 278) with no speed, the hook unfired
// and scroll 0, whatever the pass before left.
TEST(Attract, RestPoseEveryPass) {
    TestGame g;
    g.pass();
    g.climber().x = 30.0f;
    g.climber().vx = 3.0f;
    g.hook().flying = 1;
    g.game.scroll = 77;
    g.pass();
    EXPECT_FLOAT_EQ(g.climber().x, 120.0f);
    EXPECT_FLOAT_EQ(g.climber().y, 278.0f);
    EXPECT_FLOAT_EQ(g.climber().vx, 0.0f);
    EXPECT_FLOAT_EQ(g.climber().vy, 0.0f);
    EXPECT_EQ(g.hook().flying, 0);
    EXPECT_EQ(g.game.scroll, 0);
}

// The click starts exactly one run, with one bonus sound whose channel number and generation are
// kept as the last channel. The Space press is not used up by the start, so the next pass fires
// and wire use becomes 1.
TEST(Attract, ClickAndSpaceInOnePassStartOneRunAndFireAtOnce) {
    TestGame g;
    g.pass();
    g.platform.moveMouse(120, 100);
    g.platform.click();
    g.platform.pressKey(platform::KeySpace);
    g.pass();
    ASSERT_FALSE(g.game.attractMode);
    EXPECT_EQ(g.soundNames(), std::vector<std::string>{"sounds/bonus.wav"});
    EXPECT_EQ(g.game.lastChannel.number, g.platform.soundsStarted()[0].channel.number);  // the first catch cuts it
    EXPECT_EQ(g.game.lastChannel.generation, g.platform.soundsStarted()[0].channel.generation);
    EXPECT_FLOAT_EQ(g.climber().vy, StartLeapSpeed);
    EXPECT_EQ(g.run().wireUse, 0);
    EXPECT_EQ(g.run().level, 1);
    g.pass();
    EXPECT_EQ(g.run().wireUse, 1);  // the Space press was kept for the first run pass
    EXPECT_EQ(g.hook().flying, 1);
}

// Starting a run drops the old record, so the weak pointer expires. The list still holds two
// records, the best one untouched, and the tower is rebuilt with 200 ledges in new places.
TEST(Attract, StartingARunReplacesTheRecordAndTheTower) {
    TestGame g;
    std::weak_ptr<RunRecord> old = g.game.currentRun;
    std::vector<int> before;
    forEachRecord<Ledge>(g.game.ledgeList, [&](Ledge& l) { before.push_back(l.x); });
    g.game.bestRun->totalScore = 5;
    g.startRunByClick();
    EXPECT_TRUE(old.expired());  // removed from its list and dropped
    EXPECT_EQ(g.game.runList.size(), 2u);
    EXPECT_EQ(g.game.bestRun->totalScore, 5);
    std::vector<int> after;
    forEachRecord<Ledge>(g.game.ledgeList, [&](Ledge& l) { after.push_back(l.x); });
    EXPECT_EQ(after.size(), 200u);
    EXPECT_NE(before, after);
}

TEST(Attract, ClickInThePassThatEndsARunIsAShotNotAStart) {
    TestGame g;
    g.startRunByClick();
    // At y 3000 the climber is out of view, so this pass ends the run, yet its click is still
    // spent as a shot.
    g.climber().y = 3000.0f;
    g.platform.click();
    g.pass();
    EXPECT_TRUE(g.game.attractMode);
    EXPECT_EQ(g.run().wireUse, 1);
    g.pass();
    EXPECT_TRUE(g.game.attractMode);
    // A click in a later attract pass starts the next one at once.
    g.platform.click();
    g.pass();
    EXPECT_FALSE(g.game.attractMode);
}

TEST(Attract, ClickInTheFirstPassAfterARunShowsItsResultsOnceAndStartsTheNext) {
    TestGame g;
    g.startRunByClick();
    g.climber().y = 3000.0f;
    g.pass();
    ASSERT_TRUE(g.game.attractMode);
    std::weak_ptr<RunRecord> finished = g.game.currentRun;
    g.platform.click();
    g.pass();
    // That pass still draws the finished run's results, lifted by the canvas origin, while the
    // click starts the next run and drops the finished record.
    const int lift = static_cast<int>(g.platform.canvas().originY());
    EXPECT_TRUE(showsText(g.platform.canvas(), 117, 2 + lift, "       TORVE BY"));
    EXPECT_FALSE(g.game.attractMode);
    EXPECT_TRUE(finished.expired());
    EXPECT_FLOAT_EQ(g.climber().vy, StartLeapSpeed);
}

TEST(Attract, FinishedRunShowsItsResultsFirst) {
    TestGame g;
    g.pass(10);
    g.startRunByClick();
    g.climber().y = 3000.0f;
    g.pass();
    ASSERT_TRUE(g.game.attractMode);
    // The results stay up for 501 passes from this countdown before the title returns.
    EXPECT_EQ(g.game.attractCountdown, 500);
    for (int i = 0; i < 501; ++i) {
        g.pass();
        ASSERT_TRUE(showsText(g.platform.canvas(), 117, 2, "       TORVE BY")) << "results pass " << i;
    }
    g.pass();
    EXPECT_TRUE(showsText(g.platform.canvas(), 117, 2, "       CLICK TO"));
}

}  // namespace

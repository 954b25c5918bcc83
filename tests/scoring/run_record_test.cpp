// run_record_test.cpp -- the total, the two steps of the high-score rule, and the score lines on the screen.
#include "tests/game_fixture.h"

namespace {

TEST(RunRecord, TotalAddsTheBonusesToTheHeight) {
    struct Case {
        int height, good, wonderful, marvelous, recovery, total;
    } cases[] = {{850, 1, 0, 0, 1, 1550}, {0, 0, 0, 0, 0, 0}, {25700, 3, 2, 1, 4, 25700 + 600 + 1200 + 1000 + 2000}};
    for (const Case& c : cases) {
        RunRecord run;
        run.height = c.height;
        run.goodCount = c.good;
        run.wonderfulCount = c.wonderful;
        run.marvelousCount = c.marvelous;
        run.recoveryCount = c.recovery;
        EXPECT_EQ(computeTotalScore(run), c.total);
    }
}

TEST(RunRecord, NewHighScoreCopiesEveryField) {
    struct Field {
        const char* name;
        std::int32_t RunRecord::*member;
    } fields[] = {{"height", &RunRecord::height},
                  {"wire use", &RunRecord::wireUse},
                  {"GOOD", &RunRecord::goodCount},
                  {"WONDERFUL", &RunRecord::wonderfulCount},
                  {"MARVELOUS", &RunRecord::marvelousCount},
                  {"RECOVERY", &RunRecord::recoveryCount},
                  {"total", &RunRecord::totalScore},
                  {"level", &RunRecord::level}};
    TestGame g;
    RunRecord& run = g.run();
    RunRecord& best = *g.game.bestRun;
    std::int32_t value = 3;
    for (const Field& f : fields) run.*f.member = value++;  // each its own value, none zero
    run.totalScore = 90000;                                 // beats the best's 0
    updateHighScore(g.game);
    for (const Field& f : fields) EXPECT_EQ(best.*f.member, run.*f.member) << f.name;
}

TEST(RunRecord, FirstRunHighScoreFollowsHeightThenTakesTheWholeRecord) {
    TestGame g;
    g.startRunByClick();
    RunRecord& run = g.run();
    RunRecord& best = *g.game.bestRun;
    run.height = 400;
    updateHighScore(g.game);
    EXPECT_EQ(best.totalScore, 400);
    EXPECT_EQ(best.height, 0);  // only the total follows during a run
    run.height = 850;
    run.wireUse = 12;
    run.goodCount = 1;
    run.recoveryCount = 1;
    run.level = 2;
    updateHighScore(g.game);
    EXPECT_EQ(best.totalScore, 850);
    // The run ends; the results sheet fills in the total and the next pass copies the record.
    g.climber().y = 5000.0f;
    g.game.scroll = 850;
    g.pass();
    ASSERT_TRUE(g.game.attractMode);
    g.pass();  // results sheet: total 1550
    EXPECT_EQ(run.totalScore, 1550);
    g.pass();
    EXPECT_EQ(best.totalScore, 1550);
    EXPECT_EQ(best.height, 850);
    EXPECT_EQ(best.wireUse, 12);
    EXPECT_EQ(best.goodCount, 1);
    EXPECT_EQ(best.recoveryCount, 1);
    EXPECT_EQ(best.level, run.level);
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 2, "HI SCORE:1550"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 15, "SCORE:1550"));
}

TEST(RunRecord, HighScoreStepsAreStrict) {
    struct Case {
        int bestTotal, height, total;
        int expectedBestTotal;
        bool copied;
    } cases[] = {
        {1000, 900, 950, 1000, false},  // neither height nor total beats it
        {1000, 1200, 1200, 1200, false},  // height beats it; an equal total is no new record
        {1000, 1000, 1000, 1000, false},
        {1000, 800, 1001, 1001, true},
        {0, 0, 0, 0, false},            // a total of 0 is never copied
    };
    for (const Case& c : cases) {
        TestGame g;
        RunRecord& best = *g.game.bestRun;
        best.totalScore = c.bestTotal;
        best.wireUse = 77;
        g.run().height = c.height;
        g.run().totalScore = c.total;
        g.run().wireUse = 5;
        updateHighScore(g.game);
        EXPECT_EQ(best.totalScore, c.expectedBestTotal) << "height " << c.height << " total " << c.total;
        EXPECT_EQ(best.wireUse, c.copied ? 5 : 77);
    }
}

TEST(RunRecord, ScoreLinesSitFixedOnTheScreenInTheirColours) {
    TestGame g;
    g.game.bestRun->totalScore = 31337;
    g.run().height = 1200;
    g.run().totalScore = 1100;  // the larger of height and total is shown
    g.run().level = 3;
    g.game.scroll = 5000;
    g.platform.canvas().setOrigin(0.0f, 5000.0f);
    g.platform.canvas().clear();
    drawScoreLines(g.game);
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 2, "HI SCORE:31337"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 15, "SCORE:1200"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 305, "LEVEL 3", {32, 32, 32}));
    EXPECT_EQ(g.platform.canvas().colour(), (platform::Rgb{255, 255, 255}));
}

TEST(RunRecord, LinesBeforeTheFirstRun) {
    TestGame g;
    g.pass(2);  // the title screen
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 2, "HI SCORE:0"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 15, "SCORE:0"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 305, "LEVEL 1", {32, 32, 32}));
}

}  // namespace

// climber_test.cpp -- gravity and its limit, wall rebounds, the camera, the fall, the pose and the drawn cell.
#include <cmath>

#include "tests/game_fixture.h"

namespace {

TEST(Climber, GravityLimitsOnlyTheFall) {
    TestGame g;
    struct Case {
        // Each move adds 0.15 to vy and holds it at 5 at most. 4.9 would reach 5.05 and stays at
        // 5, while -20 simply gains 0.15, so the limit only acts on a falling body.
        float vy, expected;
    } cases[] = {{4.9f, 5.0f}, {4.0f, 4.15f}, {-20.0f, -19.85f}, {5.0f, 5.0f}};
    for (const Case& c : cases) {
        g.climber() = Climber{};
        // x 120 keeps her well away from both walls, so vy is the only thing the move changes.
        g.climber().x = 120.0f;
        g.climber().vy = c.vy;
        moveClimber(g.game);
        EXPECT_FLOAT_EQ(g.climber().vy, c.expected) << "from vy " << c.vy;
    }
}

TEST(Climber, WallReboundsPutTheBodyOneStepInside) {
    struct Case {
        // The walls are at 0 and 240 and are crossed only strictly. From 238 at +5 she would reach
        // 243, so she lands at 240 - 5 = 235 with vx negated.
        float x, vx;
        float expectedX, expectedVx;
        int frameChange;
        bool bounce;
    } cases[] = {
        {2.0f, -4.0f, 4.0f, 4.0f, +1, true},        // left wall: |vx| inside, not mirrored (2)
        {238.0f, 5.0f, 235.0f, -5.0f, -1, true},    // right wall
        {236.0f, 4.0f, 240.0f, 4.0f, 0, false},     // exactly on the wall is no rebound
        {4.0f, -4.0f, 0.0f, -4.0f, 0, false},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.platform.clearRecords();
        g.climber().x = c.x;
        g.climber().y = 100.0f;
        g.climber().vx = c.vx;
        // A starting frame of 4 lets the ±1 pose turn of a rebound show in either direction.
        g.climber().frame = 4;
        moveClimber(g.game);
        EXPECT_FLOAT_EQ(g.climber().x, c.expectedX) << "from x " << c.x;
        EXPECT_FLOAT_EQ(g.climber().vx, c.expectedVx) << "from x " << c.x;
        EXPECT_EQ(g.climber().frame, 4 + c.frameChange) << "from x " << c.x;
        ASSERT_EQ(g.soundNames().size(), c.bounce ? 1u : 0u) << "from x " << c.x;
        if (c.bounce) {
            EXPECT_EQ(g.soundNames()[0], "sounds/bounce.wav");
            // The bounce sound's channel becomes lastChannel, the one a later catch pauses.
            EXPECT_EQ(g.game.lastChannel.number, g.platform.soundsStarted()[0].channel.number);
        }
    }
}

TEST(Climber, BounceIsSilentWithTheSoundSwitchOff) {
    TestGame g;
    g.platform.clearRecords();
    // With the switch off the rebound still happens: 1 - 3 = -2 is past the wall, so she lands
    // |vx| inside at 3.
    g.game.soundSwitch = 0;
    g.climber().x = 1.0f;
    g.climber().vx = -3.0f;
    moveClimber(g.game);
    EXPECT_FLOAT_EQ(g.climber().x, 3.0f);
    EXPECT_TRUE(g.soundNames().empty());
}

TEST(Climber, CameraTruncatesAndNeverComesDown) {
    struct Case {
        int scroll;
        float y;
        // The scroll becomes the whole part of 75 - y, but only when that is higher. For 50.4,
        // 24.6 truncates to 24. For 60, the result 15 is below 20, so the scroll stays at 20.
        int expected;
    } cases[] = {{20, 50.4f, 24}, {20, 60.0f, 20}, {0, 278.15f, 0}, {100, -30.9f, 105}};
    for (const Case& c : cases) {
        TestGame g;
        g.game.scroll = c.scroll;
        g.climber().y = c.y;
        updateCamera(g.game);
        EXPECT_EQ(g.game.scroll, c.expected) << "y " << c.y;
        // The canvas origin follows the scroll, so drawing shifts with the camera.
        EXPECT_EQ(g.platform.canvas().originY(), static_cast<float>(c.expected));
    }
}

TEST(Climber, FallEndsTheRunOnlyStrictlyBelowTheMargin) {
    TestGame g;
    g.startRunByClick();
    g.game.scroll = 100;
    g.climber().y = 270.0f;  // exactly 370 - scroll
    g.climber().vx = 1.0f;
    addRatingLabel(g.game, "GOOD");
    checkFall(g.game);
    EXPECT_FALSE(g.game.attractMode);
    // 0.01 past the margin is enough. The run ends, a 500-pass attract countdown starts, and the
    // labels are cleared.
    g.climber().y = 270.01f;
    checkFall(g.game);
    EXPECT_TRUE(g.game.attractMode);
    EXPECT_EQ(g.game.attractCountdown, 500);
    EXPECT_EQ(g.climber().frame, 1);  // moving right
    EXPECT_TRUE(g.game.labelList.empty());
}

TEST(Climber, PoseFollowsDirectionAndVerticalSpeed) {
    struct Case {
        float vx, vy;
        // Rising, she takes frame 0 facing left or 1 facing right. Otherwise she takes 4 or 5, and
        // vx 0 counts as left. The cases at frames 6, 7 and 8 keep their frame.
        int frame, expected;
    } cases[] = {
        {-1.0f, -2.0f, 4, 0}, {1.0f, -2.0f, 0, 1}, {0.0f, 0.0f, 0, 4},
        {2.0f, 3.0f, 2, 5},   {1.0f, -2.0f, 6, 6}, {-1.0f, 3.0f, 7, 7}, {1.0f, 1.0f, 8, 8},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.climber().vx = c.vx;
        g.climber().vy = c.vy;
        g.climber().frame = c.frame;
        poseClimber(g.game);
        EXPECT_EQ(g.climber().frame, c.expected) << "vx " << c.vx << " vy " << c.vy << " frame " << c.frame;
    }
}

TEST(Climber, HookLostPoseTurnsWithEachRebound) {
    TestGame g;
    g.climber().frame = 6;
    g.climber().x = 1.0f;
    g.climber().vx = -2.0f;
    // A left rebound adds 1 to the frame (6 to 7), and a right rebound subtracts 1 (7 back to 6).
    moveClimber(g.game);
    EXPECT_EQ(g.climber().frame, 7);
    g.climber().x = 239.0f;
    g.climber().vx = 2.0f;
    moveClimber(g.game);
    EXPECT_EQ(g.climber().frame, 6);
}

TEST(Climber, DrawnCellRowFollowsTheWholePartOfTheSpeed) {
    struct Case {
        int frame;
        float vx, vy;
        // The cell is the frame, plus 8 when the whole part of |vy| is odd. For -1.5 the whole
        // part is 1, so frame 3 gives 11. For 2.9 it is 2, so frame 5 stays 5. Frames outside the
        // strip use 7 when vx > 0 and 6 otherwise.
        int cell;
    } cases[] = {
        {0, 0.0f, -11.775f, 8},  // start leap: whole part 11 is odd
        {4, 0.0f, 0.5f, 4},      {4, 0.0f, -1.0f, 12}, {5, 1.0f, 2.9f, 5},  {1, 1.0f, 3.0f, 9},
        {3, 1.0f, -1.5f, 11},
        // The hook-lost pose keeps the way it faces even when a catch has just turned her the other way.
        {7, -1.0f, 0.0f, 7},     {7, -1.0f, 1.0f, 15}, {6, 1.0f, 0.0f, 6},
        // Past the strip's last pose: the hook-lost pose facing the way she moves.
        {8, 1.0f, 0.0f, 7},      {8, -1.0f, 1.0f, 14}, {-1, 0.0f, 0.0f, 6},
    };
    for (const Case& c : cases) {
        Climber climber;
        climber.frame = c.frame;
        climber.vx = c.vx;
        climber.vy = c.vy;
        EXPECT_EQ(climberCell(climber), c.cell) << "frame " << c.frame << " vy " << c.vy;
    }
}

TEST(Climber, StartLeapRisesAndTheViewFollows) {
    TestGame g;
    g.startRunByClick();
    EXPECT_FLOAT_EQ(g.climber().y, 278.0f);  // the starting pass draws her at rest
    float highest = g.climber().y;
    int highestScroll = 0;
    // 120 passes cover the start leap's rise to its peak.
    for (int i = 0; i < 120; ++i) {
        g.pass();
        highest = std::min(highest, g.climber().y);
        EXPECT_GE(g.game.scroll, highestScroll);  // the view never comes down during a run
        highestScroll = g.game.scroll;
        EXPECT_EQ(g.run().height, g.game.scroll);
    }
    EXPECT_NEAR(highest, -178.0f, 3.0f);
    // The scroll keeps the highest reach: a peak near -178 gives a scroll near 253.
    EXPECT_EQ(highestScroll, 75 - static_cast<int>(highest));
}

TEST(Climber, RunEndingWhileMovingRightLeavesFrameOneOnTheScreens) {
    TestGame g;
    g.startRunByClick();
    g.climber().vx = 0.5f;
    // y 1000 is far below the margin, so the next pass ends the run.
    g.climber().y = 1000.0f;
    g.pass();
    ASSERT_TRUE(g.game.attractMode);
    EXPECT_EQ(g.climber().frame, 1);
    g.pass(3);
    EXPECT_EQ(g.climber().frame, 1);
    // The attract passes after the run put her back at rest at 278 with the view at 0, while
    // keeping the right-facing frame.
    EXPECT_FLOAT_EQ(g.climber().y, 278.0f);
    EXPECT_EQ(g.game.scroll, 0);
}

}  // namespace

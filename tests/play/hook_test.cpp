// hook_test.cpp -- aim, shot, flight and rebounds, the catch, the pull, ratings, rescues and their sounds.
#include <cmath>

#include "tests/game_fixture.h"

namespace {

// A run in progress over a tower of hand-placed ledges.
struct Shaft : TestGame {
    Shaft() {
        startRunByClick();
        clearTower(game);
        platform.clearRecords();
        climber() = Climber{};
        climber().x = 120.0f;
        climber().y = 250.0f;
    }
    Ledge& place(int x, int y, int lastBrick) {
        auto ledge = createRecord<Ledge>(game.ledgeList);
        ledge->x = x;
        ledge->y = y;
        ledge->lastBrick = lastBrick;
        return *ledge;
    }
    // A flying hook that reaches (x, y) in its next move straight up.
    void flyTowards(float x, float y) {
        hook() = Hook{};
        hook().flying = 1;
        hook().x = x;
        hook().y = y + 12.5f;
        hook().vy = -12.5f;
    }
};

TEST(Aim, FollowsThePointerAndSnapsBelowThePivot) {
    struct Case {
        int x, y, aim;
    } cases[] = {
        {120, 310, 0},    // on the pivot: atan2(0, 0) is 0
        {120, 100, 90},   {50, 310, 0},   {200, 310, 180}, {110, 300, 45}, {220, 210, 135},
        {120, 400, 0},    // straight below
        {121, 392, 0},    // -90.7 truncates to -90
        {121, 358, 180},  // -91.2 truncates to -91
        {-500, 900, 0},   {900, 900, 180},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.platform.moveMouse(c.x, c.y);
        updateAim(g.game);
        EXPECT_EQ(g.game.aimAngle, c.aim) << "pointer (" << c.x << ", " << c.y << ")";
    }
}

TEST(Aim, FrozenWhileTheHookFlies) {
    TestGame g;
    g.platform.moveMouse(120, 100);
    updateAim(g.game);
    g.hook().flying = 1;
    g.platform.moveMouse(0, 310);
    updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 90);
    g.hook().flying = 0;
    g.hook().attached = 1;  // a hook that holds a ledge lets the aim move again
    updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 0);
}

TEST(Fire, ShotLeavesAboveTheHeadAtTwelveAndAHalf) {
    Shaft s;
    s.game.aimAngle = 90;
    s.platform.click();
    fireHook(s.game);
    EXPECT_EQ(s.hook().flying, 1);
    EXPECT_EQ(s.hook().attached, 0);
    EXPECT_FLOAT_EQ(s.hook().x, 120.0f);
    EXPECT_FLOAT_EQ(s.hook().y, 234.0f);
    EXPECT_FLOAT_EQ(s.hook().vy, -12.5f);
    EXPECT_NE(s.hook().vx, 0.0f);  // cos 90 degrees is not exactly zero
    EXPECT_NEAR(s.hook().vx, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.hook().angle, 0.0f);
    EXPECT_EQ(s.run().wireUse, 1);
    ASSERT_EQ(s.soundNames(), (std::vector<std::string>{"sounds/fire.wav", "sounds/extend.wav"}));
    EXPECT_EQ(s.game.lastChannel.number, s.platform.soundsStarted()[0].channel.number);
    EXPECT_EQ(s.game.lastChannel.generation, s.platform.soundsStarted()[0].channel.generation);

    // Another press during the flight does nothing and is not remembered.
    s.platform.pressKey(platform::KeySpace);
    fireHook(s.game);
    EXPECT_EQ(s.run().wireUse, 1);
    s.hook().flying = 0;
    fireHook(s.game);
    EXPECT_EQ(s.run().wireUse, 1);
}

TEST(Fire, HorizontalAimsAndTheirSpeeds) {
    // 25 sin 180 degrees is 3.1e-15, not 0: the hook aimed at 180 creeps up by nothing a float can hold.
    struct Case {
        int aim;
        float vx, vy, angle;
    } cases[] = {{0, -12.5f, 0.0f, -90.0f}, {180, 12.5f, -1.53e-15f, 90.0f}, {45, -8.838835f, -8.838835f, -45.0f}};
    for (const Case& c : cases) {
        Shaft s;
        s.game.aimAngle = c.aim;
        s.platform.click();
        fireHook(s.game);
        EXPECT_NEAR(s.hook().vx, c.vx, 1e-5f) << "aim " << c.aim;
        EXPECT_NEAR(s.hook().vy, c.vy, 1e-16f + 1e-6f * std::fabs(c.vy)) << "aim " << c.aim;
        EXPECT_FLOAT_EQ(s.hook().angle, c.angle);
        if (c.vy > -1e-6f) {
            // A level shot never rises: with nothing to catch it shuttles between the walls for good.
            for (int move = 0; move < 200; ++move) flyHook(s.game);
            EXPECT_EQ(s.hook().flying, 1) << "aim " << c.aim;
            EXPECT_EQ(s.hook().y, 234.0f) << "aim " << c.aim;
            EXPECT_GE(s.soundNames().size(), 2u + 10u) << "aim " << c.aim << ": fire, extend and a rebound per wall";
        }
    }
}

TEST(Fire, RefusedWhileTheWirePullsAndThatClickIsUsedUp) {
    Shaft s;
    s.game.aimAngle = 90;
    s.hook().attached = 1;
    s.hook().x = 120.0f;
    s.hook().y = 100.0f;
    s.game.pullApplied = 1;
    s.platform.click();
    s.platform.pressKey(platform::KeySpace);
    fireHook(s.game);
    EXPECT_EQ(s.run().wireUse, 0);
    EXPECT_EQ(s.hook().attached, 1);
    EXPECT_EQ(s.hook().flying, 0);
    EXPECT_TRUE(s.soundNames().empty());
    // Once the pull has let go the old presses are gone: no shot without a new one.
    s.hook().attached = 0;
    s.game.pullApplied = 0;
    fireHook(s.game);
    EXPECT_EQ(s.run().wireUse, 0);
    EXPECT_EQ(s.hook().flying, 0);
}

TEST(Flight, WallReboundsAndTheirSounds) {
    struct Case {
        float x, vx;
        float afterX, afterVx, nextX;
    } cases[] = {
        {9.5f, -12.5f, 12.5f, 12.5f, 25.0f},       // left: one step inside
        {232.5f, 12.5f, 252.5f, -12.5f, 240.0f},   // right: one step beyond, then back to the wall
    };
    for (const Case& c : cases) {
        Shaft s;
        s.hook().flying = 1;
        s.hook().x = c.x;
        s.hook().y = 100.0f;
        s.hook().vx = c.vx;
        s.hook().angle = c.vx < 0 ? -90.0f : 90.0f;
        flyHook(s.game);
        EXPECT_FLOAT_EQ(s.hook().x, c.afterX);
        EXPECT_FLOAT_EQ(s.hook().vx, c.afterVx);
        EXPECT_FLOAT_EQ(s.hook().angle, c.vx < 0 ? 90.0f : -90.0f);
        ASSERT_EQ(s.soundNames(), std::vector<std::string>{"sounds/deflect.wav"});
        EXPECT_EQ(s.game.lastChannel.number, s.platform.soundsStarted()[0].channel.number);
        flyHook(s.game);
        EXPECT_FLOAT_EQ(s.hook().x, c.nextX);
        EXPECT_EQ(s.soundNames().size(), 1u);
    }
}

TEST(Flight, ReboundsOnlyOnceAWallIsPassedNotOnIt) {
    // Each move lands the hook just inside, exactly on, or just past a wall; a rebound a pass early
    // would put its path and its sound a pass ahead.
    struct Case {
        float x, vx;
        bool rebound;
        float afterX;
    } cases[] = {
        {13.0f, -12.5f, false, 0.5f},    {12.5f, -12.5f, false, 0.0f},    {12.0f, -12.5f, true, 12.5f},
        {227.0f, 12.5f, false, 239.5f},  {227.5f, 12.5f, false, 240.0f},  {228.0f, 12.5f, true, 252.5f},
    };
    for (const Case& c : cases) {
        Shaft s;
        s.hook().flying = 1;
        s.hook().x = c.x;
        s.hook().y = 100.0f;
        s.hook().vx = c.vx;
        flyHook(s.game);
        EXPECT_FLOAT_EQ(s.hook().x, c.afterX) << "from x " << c.x;
        EXPECT_FLOAT_EQ(s.hook().vx, c.rebound ? -c.vx : c.vx) << "from x " << c.x;
        EXPECT_EQ(s.soundNames(), c.rebound ? std::vector<std::string>{"sounds/deflect.wav"} : std::vector<std::string>{})
            << "from x " << c.x;
    }
}

TEST(Flight, RectanglesTouchingAtACornerOverlap) {
    struct Case {
        int x1, y1, w1, h1, x2, y2, w2, h2;
        bool overlap;
    } cases[] = {
        {100, 50, 20, 18, 120, 68, 8, 6, true},   // corner contact
        {100, 50, 20, 18, 121, 50, 8, 6, false},  // one pixel right of the edge
        {100, 50, 20, 18, 92, 44, 8, 6, true},    // the other corner
        {100, 50, 20, 18, 91, 44, 8, 6, false},
        {100, 50, 20, 18, 105, 55, 8, 6, true},   // inside
        {100, 50, 20, 18, 105, 69, 8, 6, false},  // below
        {100, 50, 20, 18, 105, 43, 8, 6, false},  // above
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectsOverlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.overlap)
            << c.x2 << ", " << c.y2;
    }
}

TEST(Catch, HangsFromTheBottomEdgeUnlessAtTheLedgeEnds) {
    struct Case {
        float hookX;
        float hangY;
    } cases[] = {{40.0f, 120.0f}, {41.0f, 118.0f}, {99.0f, 118.0f}, {100.0f, 120.0f}};
    for (const Case& c : cases) {
        Shaft s;
        s.place(40, 100, 2);  // 60 wide: 40 .. 100
        s.flyTowards(c.hookX, 120.0f);
        flyHook(s.game);
        EXPECT_EQ(s.hook().attached, 1) << "hook x " << c.hookX;
        EXPECT_EQ(s.hook().flying, 0);
        EXPECT_FLOAT_EQ(s.hook().y, c.hangY) << "hook x " << c.hookX;
        EXPECT_FLOAT_EQ(s.climber().vx, (c.hookX - 120.0f) / 20.0f);
        EXPECT_FLOAT_EQ(s.climber().vy, std::min(-6.0f, (c.hangY - 250.0f) / 20.0f));
        EXPECT_EQ(s.game.shotLength, static_cast<int>(250.0f - c.hangY));
    }
}

TEST(Catch, LengthIsTheDistanceAndTheLiftIsAtLeastSix) {
    // The hook hangs at y 118 from a ledge at 100; she is close under it, or above it (a level shot
    // fired while she still rose). From above, the first pull pass lets go.
    struct Case {
        float climberY;
        int length;
        float vy;
        const char* released;  // the log line of the first pull pass, "" if she is still below the hook
    } cases[] = {
        {200.0f, 82, -6.0f, ""},
        {130.0f, 12, -6.0f, ""},
        {-100.0f, 218, -6.0f, "SHOT: 218 GOOD"},
        {-200.0f, 318, -6.0f, "SHOT: 318 MARVELOUS"},
    };
    for (const Case& c : cases) {
        Shaft s;
        s.game.scroll = 0;
        s.climber().y = c.climberY;
        s.place(40, 100, 2);
        s.flyTowards(60.0f, 120.0f);
        flyHook(s.game);
        ASSERT_EQ(s.hook().attached, 1) << "climber y " << c.climberY;
        EXPECT_EQ(s.game.shotLength, c.length) << "climber y " << c.climberY;
        EXPECT_FLOAT_EQ(s.climber().vy, c.vy) << "climber y " << c.climberY;
        pullClimber(s.game);
        const bool release = *c.released != '\0';
        EXPECT_EQ(s.hook().attached, release ? 0 : 1) << "climber y " << c.climberY;
        EXPECT_EQ(s.platform.logLines(), release ? std::vector<std::string>{c.released} : std::vector<std::string>{})
            << "climber y " << c.climberY;
    }
}

TEST(Catch, TheHooksBoxReachesFourAcrossAndThreeUpAndDown) {
    // The box is 8 x 6 from (x - 4, y - 3), truncated; the ledge covers 40 .. 100 across, 100 .. 118 down.
    // A box that only touches the ledge's edge still catches.
    struct Case {
        float x, y;
        bool caught;
    } cases[] = {
        {36.0f, 110.0f, true},  {35.9f, 110.0f, false},   // left end
        {104.9f, 110.0f, true}, {105.0f, 110.0f, false},  // right end
        {70.0f, 121.9f, true},  {70.0f, 122.0f, false},   // underneath
        {70.0f, 97.0f, true},   {70.0f, 96.9f, false},    // on top
    };
    for (const Case& c : cases) {
        Shaft s;
        s.game.scroll = 0;
        s.place(40, 100, 2);
        s.flyTowards(c.x, c.y);
        flyHook(s.game);
        EXPECT_EQ(s.hook().attached, c.caught ? 1 : 0) << "hook at (" << c.x << ", " << c.y << ")";
    }
}

TEST(Catch, InvisibleLedgesAreNotCaught) {
    Shaft s;
    s.game.scroll = 0;
    s.place(0, 321, 4);  // below the band
    s.flyTowards(50.0f, 322.0f);
    flyHook(s.game);
    EXPECT_EQ(s.hook().flying, 1);
}

TEST(Catch, PausesTheLastChannelThenGrabs) {
    Shaft s;
    s.place(40, 100, 2);
    s.game.aimAngle = 90;
    s.platform.click();
    fireHook(s.game);
    const platform::Channel fire = s.game.lastChannel;
    s.flyTowards(60.0f, 120.0f);
    s.game.soundSwitch = 0;  // the pause happens whatever the switch; the grab does not sound
    flyHook(s.game);
    ASSERT_EQ(s.platform.pauseRequests().size(), 1u);
    EXPECT_EQ(s.platform.pauseRequests()[0].channel.number, fire.number);
    EXPECT_EQ(s.platform.pauseRequests()[0].channel.generation, fire.generation);
    EXPECT_EQ(s.soundNames().back(), "sounds/extend.wav");

    Shaft loud;
    loud.place(40, 100, 2);
    loud.flyTowards(60.0f, 120.0f);
    flyHook(loud.game);
    ASSERT_EQ(loud.soundNames(), std::vector<std::string>{"sounds/grab.wav"});
    EXPECT_EQ(loud.game.lastChannel.number, loud.platform.soundsStarted()[0].channel.number);
}

TEST(Catch, RecoveryOnlyStrictlyBelowTheLineAndOncePerLedge) {
    Shaft s;
    s.game.scroll = 40;
    Ledge& ledge = s.place(40, 100, 2);
    s.climber().y = 270.0f;  // exactly 310 - scroll: no rescue
    s.flyTowards(60.0f, 120.0f);
    flyHook(s.game);
    EXPECT_EQ(s.run().recoveryCount, 0);
    EXPECT_TRUE(s.game.labelList.empty());

    s.climber().y = 270.5f;
    s.flyTowards(60.0f, 120.0f);
    flyHook(s.game);
    EXPECT_EQ(s.run().recoveryCount, 1);
    EXPECT_EQ(ledge.recoveryUsed, 1);
    ASSERT_EQ(s.game.labelList.size(), 1u);
    EXPECT_EQ(s.soundNames(), (std::vector<std::string>{"sounds/grab.wav", "sounds/grab.wav", "sounds/recovery.wav"}));
    // The rescue jingle does not become the channel a later catch cuts short.
    EXPECT_EQ(s.game.lastChannel.number, s.platform.soundsStarted()[1].channel.number);

    s.flyTowards(60.0f, 120.0f);
    flyHook(s.game);
    EXPECT_EQ(s.run().recoveryCount, 1);  // the same ledge pays once per tower

    Ledge& other = s.place(120, 100, 2);
    s.flyTowards(150.0f, 120.0f);
    flyHook(s.game);
    EXPECT_EQ(s.run().recoveryCount, 2);
    EXPECT_EQ(other.recoveryUsed, 1);
    EXPECT_EQ(s.game.labelList.size(), 2u);  // a rescue keeps the labels already shown
}

TEST(Catch, ScanGoesOnAfterACatch) {
    Shaft s;
    // Two ledges side by side at one height: both touch the box, so both catch in one scan.
    s.place(40, 100, 0);
    s.place(60, 100, 0);
    s.flyTowards(60.0f, 120.0f);
    flyHook(s.game);
    EXPECT_EQ(s.soundNames(), (std::vector<std::string>{"sounds/grab.wav", "sounds/grab.wav"}));
    EXPECT_EQ(s.platform.pauseRequests().size(), 2u);
}

TEST(Catch, HookAboveTheTopEdgeIsLostAndTheCatchUndone) {
    Shaft s;
    s.game.scroll = 0;
    s.place(40, -18, 2);      // in the band, but above the window
    s.flyTowards(40.0f, -2.0f);  // at the ledge's left end it is not moved down to the bricks' edge
    flyHook(s.game);
    EXPECT_EQ(s.hook().attached, 0);
    EXPECT_EQ(s.hook().flying, 0);
    EXPECT_FLOAT_EQ(s.hook().x, 120.0f);
    EXPECT_FLOAT_EQ(s.hook().y, 310.0f);
    // She keeps the catch's velocity and shows the hook-lost pose.
    EXPECT_FLOAT_EQ(s.climber().vx, -4.0f);
    EXPECT_FLOAT_EQ(s.climber().vy, (-2.0f - 250.0f) / 20.0f);
    EXPECT_EQ(s.climber().frame, 6);
    EXPECT_EQ(s.soundNames(), std::vector<std::string>{"sounds/grab.wav"});
}

TEST(Catch, HookIsLostOnlyStrictlyAboveTheTopEdge) {
    struct Case {
        int scroll;
        float y;
        bool lost;
    } cases[] = {{500, -500.0f, false}, {500, -500.25f, true}, {0, 0.0f, false}, {0, -0.5f, true}};
    for (const Case& c : cases) {
        Shaft s;
        s.game.scroll = c.scroll;
        s.flyTowards(60.0f, c.y);
        flyHook(s.game);
        EXPECT_EQ(s.hook().flying, c.lost ? 0 : 1) << "hook at " << c.y << ", scroll " << c.scroll;
        EXPECT_EQ(s.climber().frame, c.lost ? 6 : 0) << "hook at " << c.y << ", scroll " << c.scroll;
    }
}

TEST(Catch, HookLostWithoutACatch) {
    Shaft s;
    s.game.scroll = 500;
    s.climber().vx = -2.0f;
    s.flyTowards(60.0f, -501.0f);
    flyHook(s.game);
    EXPECT_EQ(s.hook().flying, 0);
    EXPECT_EQ(s.climber().frame, 6);
    EXPECT_FLOAT_EQ(s.climber().vx, -2.0f);
}

// The release after a catch, with a shot of the given length.
struct Release : Shaft {
    explicit Release(int shotLength) {
        hook().attached = 1;
        hook().x = 120.0f;
        hook().y = 260.0f;  // she is above it already
        game.pullApplied = 1;
        game.shotLength = shotLength;
    }
};

TEST(Pull, ReleaseRatesTheShotByLength) {
    struct Case {
        int length;
        const char* rating;
        int good, wonderful, marvelous;
    } cases[] = {{199, "", 0, 0, 0},          {200, "GOOD", 1, 0, 0},      {249, "GOOD", 1, 0, 0},
                 {250, "WONDERFUL", 0, 1, 0}, {299, "WONDERFUL", 0, 1, 0}, {300, "MARVELOUS", 0, 0, 1}};
    for (const Case& c : cases) {
        Release r(c.length);
        pullClimber(r.game);
        EXPECT_EQ(r.hook().attached, 0);
        EXPECT_EQ(r.hook().flying, 0);
        EXPECT_EQ(r.game.pullApplied, 0);
        EXPECT_EQ(r.run().goodCount, c.good) << c.length;
        EXPECT_EQ(r.run().wonderfulCount, c.wonderful) << c.length;
        EXPECT_EQ(r.run().marvelousCount, c.marvelous) << c.length;
        ASSERT_EQ(r.platform.logLines().size(), 1u);
        EXPECT_EQ(r.platform.logLines()[0], "SHOT: " + std::to_string(c.length) + " " + c.rating);
        const bool rated = *c.rating != '\0';
        EXPECT_EQ(r.game.labelList.size(), rated ? 1u : 0u);
        EXPECT_EQ(r.soundNames(), rated ? std::vector<std::string>{"sounds/bonus.wav"} : std::vector<std::string>{});
        if (rated) {  // the jingle is what the next catch cuts short
            EXPECT_EQ(r.game.lastChannel.number, r.platform.soundsStarted()[0].channel.number) << c.length;
            EXPECT_EQ(r.game.lastChannel.generation, r.platform.soundsStarted()[0].channel.generation) << c.length;
        }
    }
}

TEST(Pull, ReleaseOnlyOnceSheIsStrictlyAboveTheHook) {
    struct Case {
        float hookY;
        bool released;
    } cases[] = {{250.0f, false}, {250.25f, true}, {249.75f, false}};
    for (const Case& c : cases) {
        Release r(120);
        r.hook().y = c.hookY;  // she is at 250
        pullClimber(r.game);
        EXPECT_EQ(r.hook().attached, c.released ? 0 : 1) << "hook at " << c.hookY;
        EXPECT_EQ(r.game.pullApplied, c.released ? 0 : 1) << "hook at " << c.hookY;
        EXPECT_EQ(r.platform.logLines().size(), c.released ? 1u : 0u) << "hook at " << c.hookY;
    }
}

TEST(Pull, RatedShotClearsEveryLabelButAShortOneKeepsThem) {
    Release rated(260);
    addRatingLabel(rated.game, "RECOVERY");
    addRatingLabel(rated.game, "GOOD");
    pullClimber(rated.game);
    ASSERT_EQ(rated.game.labelList.size(), 1u);
    forEachRecord<RatingLabel>(rated.game.labelList, [](RatingLabel& l) { EXPECT_EQ(l.text, "WONDERFUL"); });

    Release short_(120);
    addRatingLabel(short_.game, "RECOVERY");
    pullClimber(short_.game);
    EXPECT_EQ(short_.game.labelList.size(), 1u);
}

TEST(Pull, OnePullPerCatchAndThePulledPose) {
    Shaft s;
    s.hook().attached = 1;
    s.hook().x = 152.0f;
    s.hook().y = 58.0f;
    s.climber().vx = 9.0f;
    pullClimber(s.game);
    EXPECT_FLOAT_EQ(s.climber().vx, 2.0f);
    EXPECT_FLOAT_EQ(s.climber().vy, -3.0f - 12.0f);
    EXPECT_EQ(s.game.pullApplied, 1);
    EXPECT_EQ(s.climber().frame, 3);
    s.climber().vx = -0.5f;
    s.climber().vy = -4.0f;
    pullClimber(s.game);
    EXPECT_FLOAT_EQ(s.climber().vy, -4.0f);  // no second yank
    EXPECT_EQ(s.climber().frame, 2);
    EXPECT_EQ(s.hook().attached, 1);
}

TEST(Pull, WireRunsToTheHooksTail) {
    struct Case {
        float angle;
        int endX;
    } cases[] = {{-90.0f, 106}, {0.0f, 100}, {85.0f, 94}};
    for (const Case& c : cases) {
        Shaft s;
        s.game.scroll = 0;
        s.platform.canvas().setOrigin(0.0f, 0.0f);
        s.platform.canvas().clear();
        s.hook().attached = 1;
        s.hook().angle = c.angle;
        s.hook().x = 100.0f;
        s.hook().y = 100.0f;
        pullClimber(s.game);
        EXPECT_EQ(s.pixel(c.endX, 103), argb({196, 196, 196})) << "angle " << c.angle;
        EXPECT_EQ(s.pixel(120, 250), argb({196, 196, 196}));  // from her centre
        EXPECT_EQ(s.platform.canvas().colour(), (platform::Rgb{255, 255, 255}));
    }
}

TEST(Pull, ShotInThePassAfterACatchCancelsThePull) {
    Shaft s;
    s.place(40, 100, 2);
    s.game.aimAngle = 90;
    s.flyTowards(60.0f, 120.0f);
    flyHook(s.game);
    ASSERT_EQ(s.hook().attached, 1);
    const float caughtVy = s.climber().vy;
    s.platform.click();
    s.platform.moveMouse(120, 100);
    s.pass();
    EXPECT_EQ(s.hook().flying, 1);
    EXPECT_EQ(s.hook().attached, 0);
    EXPECT_EQ(s.run().wireUse, 1);
    EXPECT_FLOAT_EQ(s.climber().vy, caughtVy + 0.15f);  // no pull was given
    EXPECT_TRUE(s.platform.logLines().empty());
}

TEST(Launcher, MarkerColourFollowsTheModeAfterTheBranch) {
    TestGame g;
    g.platform.moveMouse(0, 310);  // aim 0: the marker sits at (93..97, 308..312)
    g.pass(2);
    EXPECT_EQ(g.pixel(95, 310), argb({255, 0, 0}));
    g.platform.click();
    g.pass();  // the pass that starts a run already shows the run's colour
    ASSERT_FALSE(g.game.attractMode);
    EXPECT_EQ(g.pixel(95, 310), argb({0, 0, 255}));
    EXPECT_FLOAT_EQ(g.climber().y, 278.0f);
}

TEST(Launcher, HookCellFollowsItsHeading) {
    struct Case {
        float angle;
        int cell;
    } cases[] = {{-90.0f, 0}, {-80.0f, 0}, {-79.0f, 1}, {-40.0f, 1}, {-39.0f, 2},
                 {39.0f, 2},  {40.0f, 3},  {79.0f, 3},  {80.0f, 4},  {90.0f, 4}};
    for (const Case& c : cases) {
        Shaft s;
        s.game.scroll = 0;
        s.platform.canvas().setOrigin(0.0f, 0.0f);
        s.hook().flying = 1;
        s.hook().angle = c.angle;
        s.hook().x = 60.0f;
        s.hook().y = 60.0f;
        // Draw just the hook's cell onto a clean frame, and the expected cell onto another.
        s.platform.canvas().clear();
        drawLauncher(s.game);
        platform::Canvas expected;
        expected.setClearColour({10, 76, 117});
        expected.clear();
        expected.drawPicture(*s.game.assets.hook, c.cell, 60.0f, 60.0f);
        for (int y = 52; y < 68; ++y)
            for (int x = 52; x < 68; ++x)
                ASSERT_EQ(s.pixel(x, y), expected.pixel(x, y)) << "angle " << c.angle << " at " << x << "," << y;
    }
}

}  // namespace

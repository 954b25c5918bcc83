// frame_loop_test.cpp -- the launch frames, the Tab pause, the switches, Escape, the loop driven a step at a time, the cloud layers, the tables.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tests/game_fixture.h"

namespace {

bool titleShown(const TestGame& g) { return showsText(g.platform.canvas(), 117, 2, platform::rightField("CLICK TO", 15)); }
bool resultsShown(const TestGame& g) { return showsText(g.platform.canvas(), 117, 2, platform::rightField("TORVE BY", 15)); }

TEST(FrameLoop, LaunchShowsTheEmptyResultsForOnePassThenAlternates) {
    TestGame g;
    g.pass();
    // The camera of the first pass sees the climber at her creation height, 0, and lifts the view
    // by 74 before the attract step puts her at rest: that one frame is drawn 74 pixels low, like
    // the first results pass after a run. The score lines stay in place.
    EXPECT_EQ(g.platform.canvas().originY(), 74.0f);
    EXPECT_TRUE(showsText(g.platform.canvas(), 117, 2 + 74, platform::rightField("TORVE BY", 15)));
    EXPECT_TRUE(showsText(g.platform.canvas(), 15, 105 + 74, "Height                   0"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 15, 120 + 74, "Wire use                 0"));
    EXPECT_TRUE(showsText(g.platform.canvas(), 2, 2, "HI SCORE:0"));
    EXPECT_EQ(g.run().totalScore, 0);
    EXPECT_EQ(g.game.scroll, 0);
    for (int pass = 2; pass <= 1002; ++pass) {
        g.pass();
        ASSERT_EQ(g.platform.canvas().originY(), 0.0f);
        const bool title = pass <= 500 || pass == 1002;
        ASSERT_EQ(titleShown(g), title) << "pass " << pass;
        ASSERT_EQ(resultsShown(g), !title) << "pass " << pass;
        ASSERT_GE(g.game.attractCountdown, -499);
        ASSERT_LE(g.game.attractCountdown, 500);
    }
    EXPECT_EQ(g.platform.presents(), 1002u);
    EXPECT_EQ(g.platform.timerWaits(), 1002);
}

TEST(FrameLoop, TabPausesOnceShowsTheBossAndKeepsPressesForTheResumingPass) {
    TestGame g;
    g.pass(3);
    const float clouds = g.game.cloudOffset[5];
    const auto presents = g.platform.presents();
    g.platform.pressKey(platform::KeyTab);
    g.platform.pressKey(platform::KeyTab);  // two presses before the check make one pause
    bool sawBoss = false;
    g.platform.queueWhileWaiting([&](platform::HeadlessPlatform& p) {
        platform::Canvas boss;
        boss.setClearColour({10, 76, 117});
        boss.clear();
        boss.drawPicture(*g.game.assets.boss, 0, 0.0f, 0.0f);
        sawBoss = p.canvas().hash() == boss.hash();
        EXPECT_EQ(g.game.cloudOffset[5], clouds);  // nothing moves while paused
        p.click();  // a click while paused between runs
    });
    g.platform.queueWhileWaiting([](platform::HeadlessPlatform& p) { p.pressKey(platform::KeyTab); });
    g.pass();
    EXPECT_TRUE(sawBoss);
    EXPECT_FALSE(g.game.paused);
    EXPECT_EQ(g.platform.presents(), presents + 2);  // the boss picture, then the resumed pass
    EXPECT_FALSE(g.game.attractMode);                 // the click started a run in the resuming pass
    EXPECT_FLOAT_EQ(g.game.cloudOffset[5], clouds + 0.125f);
    g.pass();  // the next pass runs without a pause
    EXPECT_EQ(g.platform.presents(), presents + 3);
}

// The page's backend keeps whole pictures packed until first drawn: a game doing so shows every frame as one
// that decoded them at start-up, the boss picture of the pause included.
TEST(FrameLoop, PicturesKeptPackedUntilDrawnGiveTheSameFrames) {
    TestGame eager;
    platform::HeadlessPlatform lazyPlatform;
    lazyPlatform.setClockMs(4242.0);
    lazyPlatform.setLazyPictures(true);
    Game lazy{lazyPlatform};
    startUp(lazy);
    ASSERT_TRUE(lazy.assets.boss->cells.empty()) << "the boss picture was decoded at start-up";
    EXPECT_EQ(platform::Platform::width(*lazy.assets.boss), 240) << "its size is known all the same";

    std::vector<std::uint64_t> eagerFrames, lazyFrames;
    const auto pass = [&](const std::function<void(platform::HeadlessPlatform&)>& input) {
        input(eager.platform);
        input(lazyPlatform);
        runFrame(eager.game);
        runFrame(lazy);
        eagerFrames.push_back(eager.platform.canvas().hash());
        lazyFrames.push_back(lazyPlatform.canvas().hash());
    };
    const auto nothing = [](platform::HeadlessPlatform&) {};
    for (int i = 0; i < 3; ++i) pass(nothing);
    pass([](platform::HeadlessPlatform& p) {
        p.moveMouse(60, 200);
        p.click();
    });
    for (int i = 0; i < 40; ++i) pass(nothing);
    pass([](platform::HeadlessPlatform& p) { p.click(); });  // a shot
    for (int i = 0; i < 60; ++i) pass(nothing);
    pass([&](platform::HeadlessPlatform& p) {
        p.pressKey(platform::KeyTab);
        // What the pause shows, read while it waits for Tab again.
        p.queueWhileWaiting([&, &frames = &p == &lazyPlatform ? lazyFrames : eagerFrames](platform::HeadlessPlatform& q) {
            frames.push_back(q.canvas().hash());
            q.pressKey(platform::KeyTab);
        });
    });
    for (int i = 0; i < 30; ++i) pass(nothing);
    EXPECT_FALSE(lazy.assets.boss->cells.empty()) << "the pause drew the boss picture";
    ASSERT_EQ(lazyFrames.size(), eagerFrames.size());
    for (std::size_t i = 0; i < eagerFrames.size(); ++i) ASSERT_EQ(lazyFrames[i], eagerFrames[i]) << "frame " << i;
}

TEST(FrameLoop, KeyPressesWhilePausedCountInTheResumingPass) {
    struct Case {
        const char* name;
        int key;
        bool running;  // paused during a run rather than between runs
        bool pointerShown;
        int soundSwitch;
        bool attractMode;
        int wireUse;
    } cases[] = {
        {"M", platform::KeyM, false, false, 1, true, 0},
        {"S", platform::KeyS, false, true, 0, true, 0},
        {"Space between runs", platform::KeySpace, false, true, 1, false, 0},
        {"Space in a run", platform::KeySpace, true, true, 1, false, 1},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.pass(3);
        if (c.running) g.startRunByClick();
        g.platform.pressKey(platform::KeyTab);
        g.platform.queueWhileWaiting([&](platform::HeadlessPlatform& p) { p.pressKey(c.key); });
        g.platform.queueWhileWaiting([](platform::HeadlessPlatform& p) { p.pressKey(platform::KeyTab); });
        g.pass();
        ASSERT_FALSE(g.game.paused) << c.name;
        EXPECT_EQ(g.platform.pointerShown(), c.pointerShown) << c.name;
        EXPECT_EQ(g.game.soundSwitch, c.soundSwitch) << c.name;
        EXPECT_EQ(g.game.attractMode, c.attractMode) << c.name;
        EXPECT_EQ(g.run().wireUse, c.wireUse) << c.name;
    }
}

TEST(FrameLoop, SoundSwitchLetsThePlayingEffectFinish) {
    TestGame g;
    g.startRunByClick();
    ASSERT_EQ(g.soundNames(), std::vector<std::string>{"sounds/bonus.wav"});
    g.platform.pressKey(platform::KeyS);
    g.pass();
    EXPECT_EQ(g.game.soundSwitch, 0);
    EXPECT_TRUE(g.platform.pauseRequests().empty());
    EXPECT_EQ(g.soundNames(), std::vector<std::string>{"sounds/bonus.wav"});
}

TEST(FrameLoop, ThePassThatEndsARunWritesItsHeight) {
    TestGame g;
    g.startRunByClick();
    g.pass(5);
    g.game.scroll = 640;        // as if the view had risen this far in the run's last pass
    g.climber().y = 5000.0f;    // and she had fallen out of it
    const std::int32_t before = g.run().height;
    g.pass();
    ASSERT_TRUE(g.game.attractMode);
    EXPECT_NE(before, 640);
    EXPECT_EQ(g.run().height, 640);
    g.pass();  // the results sheet, drawn in the view that the run left
    const int lift = static_cast<int>(g.platform.canvas().originY());
    EXPECT_TRUE(showsText(g.platform.canvas(), 15, 105 + lift, "Height                 640"));
}

TEST(FrameLoop, BossTextShowsWhatLiesBeneath) {
    TestGame g;
    const platform::Picture& boss = *g.game.assets.boss;
    int see_through = 0;
    for (std::uint32_t pixel : boss.cells[0]) see_through += (pixel >> 24) == 0 ? 1 : 0;
    EXPECT_GT(see_through, 50);  // its black letters are transparent
}

TEST(FrameLoop, EscapeHeldWhilePausedWaitsForTabThenEndsAfterThePass) {
    platform::HeadlessPlatform p;
    Game game(p);
    p.pressKey(platform::KeyTab);
    p.queueWhileWaiting([](platform::HeadlessPlatform& hp) { hp.setKeyHeld(platform::KeyEscape, true); });
    p.queueWhileWaiting([](platform::HeadlessPlatform&) {});
    bool tabReached = false;  // the pause outlasts the held Escape
    p.queueWhileWaiting([&](platform::HeadlessPlatform& hp) {
        tabReached = true;
        hp.pressKey(platform::KeyTab);
    });
    runGame(game);
    EXPECT_TRUE(tabReached);
    EXPECT_EQ(p.presents(), 2u);  // the boss picture and the completed pass
    EXPECT_FALSE(p.windowOpen());
    EXPECT_TRUE(game.ledgeList.empty());
}

TEST(FrameLoop, EscapeIsTestedBeforeTheFirstPass) {
    platform::HeadlessPlatform p;
    Game game(p);
    p.setKeyHeld(platform::KeyEscape, true);
    runGame(game);
    EXPECT_EQ(p.presents(), 0u);
}

// A headless backend whose host drives the game, as the browser's does: runLoop keeps the step and
// returns at once, and each frame() is one of the host's frames.
class HostDrivenPlatform : public platform::HeadlessPlatform {
public:
    explicit HostDrivenPlatform(bool& gone) : gone_(gone) {}
    ~HostDrivenPlatform() override { gone_ = true; }

    void runLoop(std::function<platform::LoopWait()> step) override { step_ = std::move(step); }
    bool running() const { return static_cast<bool>(step_); }

    // Runs the next step, in a frame that carries the tick when the step before waits for one; once the
    // game has ended, lets the step go, and with it all it owns (this too).
    platform::LoopWait frame() {
        if (waiting_ == platform::LoopWait::Tick) waitTimer();
        const platform::LoopWait waiting = waiting_ = step_();
        // Letting the step go deletes this platform: nothing of it may be read after.
        if (waiting == platform::LoopWait::Ended) std::function<platform::LoopWait()>(std::move(step_));
        return waiting;
    }

private:
    bool& gone_;
    std::function<platform::LoopWait()> step_;
    platform::LoopWait waiting_ = platform::LoopWait::Events;  // the first step runs at once
};

TEST(FrameLoop, AGameItsHostDrivesStepByStepShowsTheFramesOfTheLoopThatWaitsAndIsLetGoAtItsEnd) {
    // The loop that waits in place: four passes, a Tab pause held through two waits, two more passes.
    TestGame waiting;
    std::vector<std::uint64_t> expected;
    const auto frame = [](const platform::HeadlessPlatform& p) { return p.canvas().hash(); };
    for (int i = 0; i < 4; ++i) {
        if (i == 1) waiting.platform.click();  // the second pass starts a run
        waiting.pass();
        expected.push_back(frame(waiting.platform));
    }
    waiting.platform.pressKey(platform::KeyTab);
    waiting.platform.queueWhileWaiting([](platform::HeadlessPlatform&) {});
    waiting.platform.queueWhileWaiting([](platform::HeadlessPlatform& p) { p.pressKey(platform::KeyTab); });
    for (int i = 0; i < 3; ++i) {
        waiting.pass();
        expected.push_back(frame(waiting.platform));
    }
    ASSERT_EQ(waiting.platform.presents(), 8u);  // seven passes and the boss picture

    bool gone = false;
    auto owned = std::make_unique<HostDrivenPlatform>(gone);
    HostDrivenPlatform& host = *owned;
    host.setClockMs(4242.0);
    playGame(std::move(owned));
    // playGame has returned; the step keeps the game and its platform.
    ASSERT_FALSE(gone);
    ASSERT_TRUE(host.running());
    std::vector<std::uint64_t> shown;
    const auto pass = [&] {
        ASSERT_EQ(host.frame(), platform::LoopWait::Tick);  // drawn and shown
        shown.push_back(frame(host));
    };
    for (int i = 0; i < 4; ++i) {
        if (i == 1) host.click();
        pass();
    }
    host.pressKey(platform::KeyTab);
    ASSERT_EQ(host.frame(), platform::LoopWait::Events);  // the boss picture up
    // Escape held in the pause is not looked at until the pause is over and its pass is shown.
    host.setKeyHeld(platform::KeyEscape, true);
    ASSERT_EQ(host.frame(), platform::LoopWait::Events);
    host.pressKey(platform::KeyTab);
    pass();
    EXPECT_EQ(host.presents(), 6u);  // five passes and the boss picture, each shown in its own step
    EXPECT_EQ(host.frame(), platform::LoopWait::Ended);  // Escape is still held: no pass drawn
    EXPECT_EQ(host.presents(), 6u);
    EXPECT_TRUE(gone);
    EXPECT_EQ(shown, std::vector<std::uint64_t>(expected.begin(), expected.begin() + 5));
}

// A headless backend that holds Escape once it has shown a number of pictures, ending a game run in place.
class EndsAfterPresents : public platform::HeadlessPlatform {
public:
    explicit EndsAfterPresents(std::uint64_t presents) : last_(presents) {}
    void present() override {
        platform::HeadlessPlatform::present();
        if (presents() == last_) setKeyHeld(platform::KeyEscape, true);
    }

private:
    std::uint64_t last_;
};

// The player sees each pass in the tick that read their hand: no picture waits for a tick between its
// drawing and its showing, in a pass at a time, in the loop that waits in place, in a loop its host
// drives, through a run's start and a pause.
TEST(FrameLoop, EachPictureIsShownInTheTickThatDrewIt) {
    const auto expectAllAtOnce = [](const platform::HeadlessPlatform& p, std::uint64_t presents, const char* loop) {
        ASSERT_EQ(p.presents(), presents) << loop;
        ASSERT_EQ(p.waitsBeforeShown().size(), presents) << loop;
        for (std::size_t i = 0; i < presents; ++i) {
            EXPECT_EQ(p.waitsBeforeShown()[i], 0) << loop << ": picture " << i + 1 << " waited for a tick";
        }
    };
    const auto pauseOnce = [](platform::HeadlessPlatform& p) {
        p.pressKey(platform::KeyTab);
        p.queueWhileWaiting([](platform::HeadlessPlatform& q) { q.pressKey(platform::KeyTab); });
    };

    TestGame single;
    single.pass(2);
    single.startRunByClick();
    single.pass(3);
    pauseOnce(single.platform);
    single.pass(2);
    expectAllAtOnce(single.platform, 9, "a pass at a time");  // eight passes and the boss picture

    EndsAfterPresents inPlace(6);
    Game game(inPlace);
    inPlace.click();
    pauseOnce(inPlace);  // the first pass shows the boss picture, then itself
    runGame(game);
    expectAllAtOnce(inPlace, 6, "the loop that waits in place");

    bool gone = false;
    auto owned = std::make_unique<HostDrivenPlatform>(gone);
    HostDrivenPlatform& host = *owned;
    playGame(std::move(owned));
    host.click();
    for (int i = 0; i < 4; ++i) ASSERT_EQ(host.frame(), platform::LoopWait::Tick);
    host.pressKey(platform::KeyTab);
    ASSERT_EQ(host.frame(), platform::LoopWait::Events);
    host.pressKey(platform::KeyTab);
    ASSERT_EQ(host.frame(), platform::LoopWait::Tick);
    expectAllAtOnce(host, 6, "a loop its host drives");
    host.setKeyHeld(platform::KeyEscape, true);
    ASSERT_EQ(host.frame(), platform::LoopWait::Ended);
}

TEST(FrameLoop, PointerSwitchTogglesOncePerPass) {
    TestGame g;
    g.pass();
    EXPECT_EQ(g.platform.pointerRequests(), 1);  // the first pass asks for it to be shown
    EXPECT_TRUE(g.platform.pointerShown());
    g.pass();
    EXPECT_EQ(g.platform.pointerRequests(), 1);
    g.platform.pressKey(platform::KeyM);
    g.platform.pressKey(platform::KeyM);
    g.pass();
    EXPECT_EQ(g.platform.pointerRequests(), 2);
    EXPECT_FALSE(g.platform.pointerShown());
    g.platform.pressKey(platform::KeyM);
    g.pass();
    EXPECT_TRUE(g.platform.pointerShown());
}

TEST(FrameLoop, SoundSwitchSilencesTheNextEffects) {
    TestGame g;
    g.platform.pressKey(platform::KeyS);
    g.pass();
    EXPECT_EQ(g.game.soundSwitch, 0);
    g.startRunByClick();
    ASSERT_FALSE(g.game.attractMode);
    EXPECT_TRUE(g.soundNames().empty());
    g.platform.pressKey(platform::KeyS);
    g.platform.pressKey(platform::KeyS);  // twice in one pass is one toggle
    g.pass();
    EXPECT_EQ(g.game.soundSwitch, 1);
    g.platform.click();
    g.pass();
    EXPECT_EQ(g.soundNames(), (std::vector<std::string>{"sounds/fire.wav", "sounds/extend.wav"}));
}

// Replaces each cloud layer by one marker pixel at its top-left corner, so the rows the layers land on show.
TEST(FrameLoop, CloudLayersRiseWithTheClimb) {
    struct Case {
        int scroll;
        int rows[5];
    } cases[] = {{999, {272, 268, 264, 260, 256}}, {2500, {270, 267, 263, 260, 256}}, {0, {272, 268, 264, 260, 256}}};
    for (const Case& c : cases) {
        TestGame g;
        for (int k = 1; k <= 5; ++k) {
            auto marker = std::make_shared<platform::Picture>();
            marker->cellWidth = g.game.cloudWidth[k];
            marker->cellHeight = 96;
            marker->cells.assign(1, std::vector<std::uint32_t>(static_cast<std::size_t>(marker->cellWidth) * 96, 0));
            marker->cells[0][0] = 0xFF000000u | static_cast<std::uint32_t>(k);
            marker->cellOpaque.assign(1, false);
            g.game.assets.clouds[k] = marker;
        }
        g.game.scroll = c.scroll;
        g.platform.canvas().setOrigin(0.0f, static_cast<float>(c.scroll));
        g.platform.canvas().clear();
        drawBackdrop(g.game);
        for (int k = 1; k <= 5; ++k) {
            int found = -1;
            for (int y = 0; y < 320 && found < 0; ++y)
                for (int x = 0; x < 240; ++x)
                    if (g.pixel(x, y) == (0xFF000000u | static_cast<std::uint32_t>(k))) found = y;
            EXPECT_EQ(found, c.rows[k - 1]) << "layer " << k << " at scroll " << c.scroll;
        }
        // Drawing is restricted to the strip and then given the whole window back.
        platform::Canvas& canvas = g.platform.canvas();
        canvas.fillRect(0.0f, -static_cast<float>(c.scroll), 1.0f, 1.0f);
        EXPECT_EQ(g.pixel(0, 0), 0xFFFFFFFFu);
    }
}

TEST(FrameLoop, CloudLayersDriftAndWrap) {
    TestGame g;
    for (int i = 0; i < 960; ++i) drawBackdrop(g.game);
    EXPECT_FLOAT_EQ(g.game.cloudOffset[5], 120.0f);
    for (int i = 0; i < 960; ++i) drawBackdrop(g.game);
    EXPECT_EQ(g.game.cloudOffset[5], 0.0f);  // exactly back to the start after 1920 passes
    for (int k = 1; k <= 5; ++k) {
        EXPECT_GE(g.game.cloudOffset[k], 0.0f);
        EXPECT_LT(g.game.cloudOffset[k], static_cast<float>(g.game.cloudWidth[k]));
    }
    EXPECT_EQ(g.game.cloudWidth[1], 221);
    EXPECT_EQ(g.game.cloudWidth[2], 142);
    EXPECT_EQ(g.game.cloudWidth[3], 184);
    EXPECT_EQ(g.game.cloudWidth[4], 222);
    EXPECT_EQ(g.game.cloudWidth[5], 240);
}

TEST(FrameLoop, TrigTablesHoldTheirExactEntries) {
    TestGame g;
    EXPECT_EQ(g.game.cosTable[0], 25.0f);
    EXPECT_EQ(g.game.cosTable[180], -25.0f);
    EXPECT_EQ(g.game.sinTable[90], 25.0f);
    EXPECT_NE(g.game.cosTable[90], 0.0f);
    EXPECT_NEAR(g.game.cosTable[90], 1.5e-15f, 1e-16f);
    EXPECT_NE(g.game.sinTable[180], 0.0f);
    EXPECT_NEAR(g.game.sinTable[180], 3.1e-15f, 1e-16f);
    EXPECT_FLOAT_EQ(g.game.cosTable[60], 12.5f);
}

TEST(FrameLoop, StartUpLoadsEveryAssetWithItsHandle) {
    TestGame g;
    const Assets& a = g.game.assets;
    EXPECT_FLOAT_EQ(a.angles->handleX, 39.0f);
    EXPECT_FLOAT_EQ(a.angles->handleY, 0.0f);
    EXPECT_FLOAT_EQ(a.brick->handleX, 0.0f);
    EXPECT_FLOAT_EQ(a.back->handleY, 0.0f);
    EXPECT_FLOAT_EQ(a.hook->handleX, 8.0f);
    EXPECT_EQ(a.hook->cellCount(), 5);
    EXPECT_EQ(a.sprite->cellCount(), 16);
    EXPECT_FLOAT_EQ(a.sprite->handleY, 16.0f);
    EXPECT_FLOAT_EQ(a.gameover->handleX, 98.0f);
    EXPECT_FLOAT_EQ(a.gameover->handleY, 20.0f);
    EXPECT_FLOAT_EQ(a.welcome->handleX, 95.0f);
    EXPECT_FLOAT_EQ(a.welcome->handleY, 95.5f);
    EXPECT_FALSE(a.welcome->filtered);
    EXPECT_TRUE(a.gameover->filtered);
    // Black is opaque only in the title art, whose cyan is the see-through colour.
    bool welcomeHasOpaqueBlack = false;
    for (std::uint32_t pixel : a.welcome->cells[0]) welcomeHasOpaqueBlack |= pixel == 0xFF000000u;
    EXPECT_TRUE(welcomeHasOpaqueBlack);
    for (std::uint32_t pixel : a.sprite->cells[0]) EXPECT_NE(pixel, 0xFF000000u);
    EXPECT_TRUE(g.game.climber->x == 120.0f && g.game.ledgeList.size() == 200u);
    EXPECT_EQ(g.game.currentRun->level, 1);
    EXPECT_EQ(g.game.bestRun->level, 0);
    EXPECT_EQ(g.game.runList.size(), 2u);
}

TEST(FrameLoop, BrokenAssetStopsStartUpNamingIt) {
    std::vector<EmbeddedFile> files(builtInFiles().begin(), builtInFiles().end());
    static const unsigned char garbage[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    for (EmbeddedFile& file : files)
        if (std::string_view(file.name) == "graphics/cloud3.png") file = {file.name, garbage, sizeof garbage};
    platform::HeadlessPlatform p;
    Game game(p, files);
    try {
        startUp(game);
        FAIL() << "a broken picture must stop start-up";
    } catch (const platform::AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("graphics/cloud3.png"), std::string::npos) << error.what();
    }
}

TEST(FrameLoop, MissingAssetStopsStartUpNamingIt) {
    std::vector<EmbeddedFile> files;
    for (const EmbeddedFile& file : builtInFiles())
        if (std::string_view(file.name) != "sounds/grab.wav") files.push_back(file);
    platform::HeadlessPlatform p;
    Game game(p, files);
    try {
        startUp(game);
        FAIL() << "a missing sound must stop start-up";
    } catch (const platform::AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("sounds/grab.wav"), std::string::npos) << error.what();
    }
}

}  // namespace

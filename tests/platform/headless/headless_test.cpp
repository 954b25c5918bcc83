// headless_test.cpp -- the windowless backend: hit counting, held keys, the wait queue, mixer channel reuse, random draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/random.h"

namespace {

using platform::HeadlessPlatform;
using platform::KeyEscape;
using platform::KeyM;
using platform::KeyS;
using platform::KeySpace;
using platform::KeyTab;

// --- Input ---------------------------------------------------------------------------------

TEST(HeadlessInput, HitsCountPressesSinceThePreviousQueryOfThatKey) {
    HeadlessPlatform p;
    p.pressKey(KeyTab);
    p.pressKey(KeyTab);
    p.pressKey(KeyM);
    EXPECT_EQ(p.keyHits(KeyTab), 2);
    EXPECT_EQ(p.keyHits(KeyTab), 0);  // the query reset the count
    p.pressKey(KeyTab);
    EXPECT_EQ(p.keyHits(KeyTab), 1);
    // M was never queried in between: its count is its own.
    EXPECT_EQ(p.keyHits(KeyM), 1);
    EXPECT_EQ(p.keyHits(KeyS), 0);
    EXPECT_EQ(p.mouseHits(), 0);  // keys do not count as clicks
}

TEST(HeadlessInput, MouseButtonHasItsOwnCount) {
    HeadlessPlatform p;
    p.click();
    p.click();
    p.pressKey(KeySpace);
    EXPECT_EQ(p.mouseHits(), 2);
    EXPECT_EQ(p.mouseHits(), 0);
    EXPECT_EQ(p.keyHits(KeySpace), 1);
    p.click();
    EXPECT_EQ(p.mouseHits(), 1);
}

TEST(HeadlessInput, HeldKeysAndTheirPresses) {
    HeadlessPlatform p;
    EXPECT_FALSE(p.keyHeld(KeyEscape));
    p.setKeyHeld(KeyEscape, true);
    p.setKeyHeld(KeyEscape, true);  // still the same press
    EXPECT_TRUE(p.keyHeld(KeyEscape));
    EXPECT_TRUE(p.keyHeld(KeyEscape));  // asking does not release it
    EXPECT_FALSE(p.keyHeld(KeySpace));
    EXPECT_EQ(p.keyHits(KeyEscape), 1);
    p.setKeyHeld(KeyEscape, false);
    EXPECT_FALSE(p.keyHeld(KeyEscape));
    EXPECT_EQ(p.keyHits(KeyEscape), 0);
    // A press and release is a hit but leaves nothing held.
    p.pressKey(KeySpace);
    EXPECT_FALSE(p.keyHeld(KeySpace));
}

TEST(HeadlessInput, MousePositionAsSetIncludingOutsideTheWindow) {
    HeadlessPlatform p;
    p.moveMouse(17, 301);
    EXPECT_EQ(p.mouseX(), 17);
    EXPECT_EQ(p.mouseY(), 301);
    p.moveMouse(-5, 400);
    EXPECT_EQ(p.mouseX(), -5);
    EXPECT_EQ(p.mouseY(), 400);
}

TEST(HeadlessInput, WaitRunsQueuedStepsOldestFirstThenThrows) {
    HeadlessPlatform p;
    std::vector<int> order;
    p.queueWhileWaiting([&](HeadlessPlatform& q) { order.push_back(1); q.click(); });
    p.queueWhileWaiting([&](HeadlessPlatform& q) { order.push_back(2); q.pressKey(KeyTab); });
    p.waitForEvents();
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(p.mouseHits(), 1);
    EXPECT_EQ(p.keyHits(KeyTab), 0);
    p.waitForEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.keyHits(KeyTab), 1);
    EXPECT_THROW(p.waitForEvents(), std::logic_error);
}

TEST(HeadlessInput, PauseLoopEndsOnTheQueuedTab) {
    HeadlessPlatform p;
    p.queueWhileWaiting([](HeadlessPlatform&) {});
    p.queueWhileWaiting([](HeadlessPlatform& q) { q.pressKey(KeyTab); });
    p.queueWhileWaiting([](HeadlessPlatform&) { FAIL() << "ran past the Tab"; });
    int waits = 0;
    while (p.keyHits(KeyTab) == 0) {
        p.waitForEvents();
        ++waits;
    }
    EXPECT_EQ(waits, 2);
}

// --- Records -------------------------------------------------------------------------------

TEST(HeadlessRecords, PresentsPointerLogAndWindow) {
    HeadlessPlatform p;
    EXPECT_FALSE(p.windowOpen());
    p.openWindow(240, 320, 60);
    EXPECT_TRUE(p.windowOpen());
    p.present();
    p.present();
    EXPECT_EQ(p.presents(), 2u);
    p.showPointer(false);
    EXPECT_FALSE(p.pointerShown());
    p.showPointer(true);
    EXPECT_TRUE(p.pointerShown());
    EXPECT_EQ(p.pointerRequests(), 2);
    p.log("first");
    p.log("second");
    EXPECT_EQ(p.logLines(), (std::vector<std::string>{"first", "second"}));
    p.clearRecords();
    EXPECT_TRUE(p.logLines().empty());
    p.closeWindow();
    EXPECT_FALSE(p.windowOpen());
}

TEST(HeadlessRecords, MillisecondsTruncateTheVirtualClock) {
    HeadlessPlatform p;
    p.setClockMs(41.9);
    EXPECT_EQ(p.milliseconds(), 41u);
    p.advanceClock(0.2);
    EXPECT_EQ(p.milliseconds(), 42u);
}

// --- Sound channels ---------------------------------------------------------------------------

// A sound that lasts lengthMs on the virtual clock.
platform::Sound makeSound(const char* name, double lengthMs) {
    platform::Sound s;
    s.name = name;
    s.rate = 22050;
    s.sampleCount = static_cast<int>(lengthMs * 22.05);
    return s;
}

TEST(HeadlessSound, ConcurrentSoundsTakeTheLowestFreeChannels) {
    HeadlessPlatform p;
    const platform::Sound fire = makeSound("sounds/fire.wav", 200);
    const platform::Channel a = p.playSound(fire);
    const platform::Channel b = p.playSound(fire);
    const platform::Channel c = p.playSound(fire);
    EXPECT_EQ(a.number, 0);
    EXPECT_EQ(b.number, 1);
    EXPECT_EQ(c.number, 2);
    ASSERT_EQ(p.soundsStarted().size(), 3u);
    EXPECT_EQ(p.soundsStarted()[1].name, "sounds/fire.wav");
    EXPECT_EQ(p.soundsStarted()[1].channel.number, 1);
}

TEST(HeadlessSound, FinishedSoundFreesItsNumberAndStaleHandleLeavesTheNewSoundAlone) {
    HeadlessPlatform p;
    const platform::Sound fire = makeSound("sounds/fire.wav", 100);
    const platform::Sound grab = makeSound("sounds/grab.wav", 300);
    const platform::Channel old = p.playSound(fire);
    p.advanceClock(150);  // fire has ended
    p.present();
    const platform::Channel fresh = p.playSound(grab);
    EXPECT_EQ(fresh.number, old.number);  // the number came free and is reused at once
    EXPECT_NE(fresh.generation, old.generation);
    EXPECT_EQ(p.soundsStarted().back().pass, 1u);

    p.pauseChannel(old);  // stale: must not touch grab
    ASSERT_EQ(p.pauseRequests().size(), 1u);
    EXPECT_FALSE(p.pauseRequests()[0].pausedSomething);

    // grab is still playing, so its channel is busy and the next start goes elsewhere.
    const platform::Channel other = p.playSound(fire);
    EXPECT_NE(other.number, fresh.number);

    // The current handle does pause it.
    p.pauseChannel(fresh);
    ASSERT_EQ(p.pauseRequests().size(), 2u);
    EXPECT_TRUE(p.pauseRequests()[1].pausedSomething);
    EXPECT_EQ(p.pauseRequests()[1].name, "sounds/grab.wav");
}

TEST(HeadlessSound, PausingWhatHasNoSoundDoesNothing) {
    HeadlessPlatform p;
    const platform::Sound fire = makeSound("sounds/fire.wav", 100);
    struct Case {
        const char* what;
        platform::Channel channel;
    };
    const platform::Channel live = p.playSound(fire);
    const std::array<Case, 3> cases{{
        {"empty handle", platform::Channel{}},
        {"number past the channels", platform::Channel{40, 1}},
        {"wrong generation", platform::Channel{live.number, live.generation + 1}},
    }};
    for (const Case& c : cases) {
        p.pauseChannel(c.channel);
        EXPECT_FALSE(p.pauseRequests().back().pausedSomething) << c.what;
    }
    // The live sound is untouched by all of that and can still be paused once.
    p.pauseChannel(live);
    EXPECT_TRUE(p.pauseRequests().back().pausedSomething);
    p.pauseChannel(live);
    EXPECT_FALSE(p.pauseRequests().back().pausedSomething);
    // Once its time is up a sound can no longer be paused.
    const platform::Channel later = p.playSound(fire);
    p.advanceClock(101);
    p.pauseChannel(later);
    EXPECT_FALSE(p.pauseRequests().back().pausedSomething);
}

TEST(HeadlessSound, PausedChannelStaysBusyUntilEveryChannelIsTaken) {
    HeadlessPlatform p;
    const platform::Sound blip = makeSound("sounds/bounce.wav", 10);
    const platform::Channel paused = p.playSound(blip);
    p.pauseChannel(paused);
    p.advanceClock(1000);  // long past its end, but paused
    EXPECT_EQ(p.playSound(blip).number, 1);
    // Fill the rest with long sounds; with nothing free, the paused channel gives way.
    const platform::Sound drone = makeSound("sounds/extend.wav", 60000);
    for (int i = 2; i < 32; ++i) ASSERT_EQ(p.playSound(drone).number, i);
    p.advanceClock(20);  // channel 1's blip has ended: it is free again and comes first
    EXPECT_EQ(p.playSound(drone).number, 1);
    const platform::Channel reclaimed = p.playSound(drone);
    EXPECT_EQ(reclaimed.number, paused.number);
    EXPECT_NE(reclaimed.generation, paused.generation);
    // Now nothing is free and nothing is paused: the start finds no channel.
    EXPECT_TRUE(p.playSound(drone).empty());
    EXPECT_TRUE(p.soundsStarted().back().channel.empty());
}

// --- Random -------------------------------------------------------------------------------

TEST(Random, SameSeedSameSequence) {
    platform::Random a, b, c;
    a.seed(1234);
    b.seed(1234);
    c.seed(1235);
    std::vector<int> fromA, fromB, fromC;
    for (int i = 0; i < 50; ++i) {
        fromA.push_back(a.uniform(0, 1000));
        fromB.push_back(b.uniform(0, 1000));
        fromC.push_back(c.uniform(0, 1000));
    }
    EXPECT_EQ(fromA, fromB);
    EXPECT_NE(fromA, fromC);
}

TEST(Random, ThroughThePlatformTheSeedFixesTheDraws) {
    HeadlessPlatform p, q;
    p.seedRandom(77);
    q.seedRandom(77);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(p.randomInt(-3, 9), q.randomInt(-3, 9));
}

// Draws over a closed range reach both ends and are spread evenly (a chi-square test with a
// generous bound: the 0.999 quantile for up to 11 degrees of freedom is below 32).
TEST(Random, UniformCoversClosedRangesEvenly) {
    struct Case {
        int low, high;
    };
    for (const Case c : {Case{0, 7}, Case{0, 11}, Case{-5, 5}}) {
        platform::Random r;
        r.seed(20240601);
        const int values = c.high - c.low + 1;
        const int draws = 12000;
        std::vector<int> counts(static_cast<std::size_t>(values), 0);
        for (int i = 0; i < draws; ++i) {
            const int v = r.uniform(c.low, c.high);
            ASSERT_GE(v, c.low);
            ASSERT_LE(v, c.high);
            ++counts[static_cast<std::size_t>(v - c.low)];
        }
        EXPECT_GT(counts.front(), 0) << "low end never drawn in [" << c.low << ", " << c.high << "]";
        EXPECT_GT(counts.back(), 0) << "high end never drawn in [" << c.low << ", " << c.high << "]";
        const double expected = static_cast<double>(draws) / values;
        double chiSquare = 0.0;
        for (int n : counts) chiSquare += (n - expected) * (n - expected) / expected;
        EXPECT_LT(chiSquare, 32.0) << "[" << c.low << ", " << c.high << "]";
    }
}

TEST(Random, DegenerateAndFullRanges) {
    platform::Random r;
    r.seed(5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r.uniform(4, 4), 4);
    // The widest range must not overflow into a fixed value.
    std::vector<int> wide;
    for (int i = 0; i < 8; ++i) wide.push_back(r.uniform(INT32_MIN, INT32_MAX));
    EXPECT_NE(std::count(wide.begin(), wide.end(), wide[0]), 8);
}

}  // namespace

// autopilot_test.cpp -- the autopilot climbs seeded towers to the top, foresees its catches, plays only by player input and sight.
#include <algorithm>
#include <vector>

#include "tests/game_fixture.h"
#include "tools/harness/autopilot.h"
#include "tools/harness/climb.h"
#include "tools/harness/replayer.h"

namespace {

TEST(Autopilot, ClimbsSeededTowersToTheTopWithLongShots) {
    for (std::uint32_t seed : {3u, 17u}) {
        SCOPED_TRACE(seed);
        harness::ClimbSettings settings;
        settings.seed = seed;
        settings.maxPasses = 8000;
        const harness::ClimbReport report = harness::climb(settings);
        EXPECT_TRUE(report.reachedTop()) << "height " << report.stats.height;
        // At the top it stops firing, so the climber drops out and the run ends within the bound.
        EXPECT_NE(report.endPass, 0u);
        EXPECT_LT(report.passesUsed, settings.maxPasses);
        EXPECT_EQ(report.shots, report.stats.wireUse);
        // Every catch came in the pass and with the length the autopilot worked out beforehand.
        EXPECT_EQ(report.forecastMisses, 0);
        // Long shots: nearly every shot is rated.
        const int rated = report.stats.good + report.stats.wonderful + report.stats.marvelous;
        EXPECT_GE(rated * 10, report.stats.wireUse * 8) << rated << " of " << report.stats.wireUse;

        // It played only through a player's input: a pointer in the window and clicks; replaying that gives it all.
        for (const platform::PassInput& input : report.recording.inputs) {
            for (const platform::InputEvent& event : input.events) {
                ASSERT_TRUE(event.kind == platform::InputKind::Mouse || event.kind == platform::InputKind::Click);
                if (event.kind == platform::InputKind::Mouse) {
                    EXPECT_TRUE(event.x >= 0 && event.x < 240 && event.y >= 0 && event.y < 320);
                }
            }
        }
        const harness::ReplayOutcome replayed = harness::replay(report.recording);
        EXPECT_EQ(replayed.stats, report.stats);
        EXPECT_EQ(replayed.endPass, report.endPass);
    }
}

TEST(Autopilot, PointerPositionsSetEveryAimAngle) {
    const harness::Autopilot pilot;
    TestGame g;
    for (int angle = 0; angle <= 180; ++angle) {
        const auto& point = pilot.aimPoints()[static_cast<std::size_t>(angle)];
        EXPECT_TRUE(point[0] >= 0 && point[0] < 240 && point[1] >= 0 && point[1] < 320);
        g.platform.moveMouse(point[0], point[1]);
        updateAim(g.game);
        EXPECT_EQ(g.game.aimAngle, angle) << "pointer (" << point[0] << ", " << point[1] << ")";
    }
}

// Ledges out of view may be anywhere: moving them must not change a single decision.
TEST(Autopilot, DecidesFromTheLedgesInViewAlone) {
    TestGame g(777.0);
    harness::Autopilot pilot;
    g.startRunByClick();
    int compared = 0, firing = 0;
    for (std::uint64_t pass = 2; pass < 3000 && !g.game.attractMode && firing < 4; ++pass) {
        const std::vector<platform::InputEvent> mine = pilot.decide(g.game, pass);
        const bool idle = g.hook().flying == 0 && g.hook().attached == 0;
        // Compared where it fires and now and then while it waits.
        if (idle && (!mine.empty() || pass % 25 == 0)) {
            const auto asSeen = harness::Autopilot().decide(g.game, pass);
            std::vector<std::int32_t> kept;
            forEachRecord<Ledge>(g.game.ledgeList, [&](Ledge& ledge) {
                kept.push_back(ledge.x);
                if (!ledgeVisible(g.game, ledge)) ledge.x = ledge.x == 0 ? 100 : 0;
            });
            const auto moved = harness::Autopilot().decide(g.game, pass);
            std::size_t n = 0;
            forEachRecord<Ledge>(g.game.ledgeList, [&](Ledge& ledge) { ledge.x = kept[n++]; });
            EXPECT_EQ(asSeen, moved) << "pass " << pass;
            ++compared;
            if (!asSeen.empty()) ++firing;
        }
        for (const platform::InputEvent& event : mine) {
            if (event.kind == platform::InputKind::Mouse) g.platform.moveMouse(event.x, event.y);
            if (event.kind == platform::InputKind::Click) g.platform.click();
        }
        g.pass();
    }
    // Several of the compared decisions were shots, the others waiting.
    EXPECT_EQ(firing, 4);
    EXPECT_GT(compared, 2 * firing);
}

TEST(Autopilot, StopsFiringWhenTold) {
    struct Case {
        const char* what;
        harness::AutopilotOptions options;
        bool (*holds)(const harness::RunStats&);
    };
    harness::AutopilotOptions never;
    never.maxShots = 0;
    harness::AutopilotOptions twoShots;
    twoShots.maxShots = 2;
    harness::AutopilotOptions height;
    height.stopHeight = 4000;
    harness::AutopilotOptions collector;
    collector.stopWhenEveryRating = true;
    collector.missingRatingBonus = 800.0;
    const Case cases[] = {
        {"never fires", never, [](const harness::RunStats& s) { return s.wireUse == 0 && s.height < 300; }},
        {"two shots", twoShots, [](const harness::RunStats& s) { return s.wireUse == 2; }},
        {"up to 4000", height, [](const harness::RunStats& s) { return s.height >= 4000 && s.height < harness::TopHeight; }},
        {"every rating", collector,
         [](const harness::RunStats& s) {
             return s.good > 0 && s.wonderful > 0 && s.marvelous > 0 && s.recovery > 0 && s.height < harness::TopHeight;
         }},
    };
    for (const Case& c : cases) {
        harness::ClimbSettings settings;
        settings.seed = 5;
        settings.maxPasses = 8000;
        settings.options = c.options;
        const harness::ClimbReport report = harness::climb(settings);
        EXPECT_NE(report.endPass, 0u) << c.what;  // the climber is left to fall and the run ends
        EXPECT_TRUE(c.holds(report.stats)) << c.what << ": height " << report.stats.height << ", wire "
                                           << report.stats.wireUse;
    }
}

}  // namespace

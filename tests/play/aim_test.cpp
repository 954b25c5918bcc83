// aim_test.cpp -- the dial turned by the pointer, the turning keys and a pad's stick: angles, the rest zone, the steps, which device aims, the freeze in flight.
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_fixture.h"

namespace {

using platform::KeyLeft;
using platform::KeyRight;

// A stick pushed all the way in a direction given as an aim would be: 0 left, 90 up, 180 right, and on
// round below.
platform::Stick stickAt(double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround(-std::cos(radians) * 32767.0)),
            static_cast<int>(std::lround(-std::sin(radians) * 32767.0))};
}

void pushStick(TestGame& g, platform::Stick stick) {
    g.platform.setStick(stick.x, stick.y);
    updateAim(g.game);
}

// A pass of the pass-by-pass tables below: what the player does just before it, how many passes then run
// with nothing new, and the aim after the last of them. The input is a list of words: "+R" Right goes
// down and stays held, "-R" it is let go, "R" a tap too quick to be seen held (the same for L, A and D);
// "mouse X Y" the pointer moves there, "stick X Y" the stick is pushed there.
struct AimStep {
    std::string input;
    int aim;
    int passes = 1;
};

struct AimCase {
    const char* what;
    std::vector<AimStep> steps;
};

int turningKey(char letter) {
    switch (letter) {
        case 'L': return KeyLeft;
        case 'R': return KeyRight;
        case 'A': return platform::KeyA;
        case 'D': return platform::KeyD;
    }
    ADD_FAILURE() << "no turning key '" << letter << "'";
    return 0;
}

void postInput(platform::HeadlessPlatform& p, const std::string& input) {
    std::istringstream words(input);
    std::string word;
    while (words >> word) {
        int x = 0, y = 0;
        if (word == "mouse" && words >> x >> y) {
            p.moveMouse(x, y);
        } else if (word == "stick" && words >> x >> y) {
            p.setStick(x, y);
        } else if (word.size() == 2 && (word[0] == '+' || word[0] == '-')) {
            p.setKeyHeld(turningKey(word[1]), word[0] == '+');
        } else if (word.size() == 1) {
            p.pressKey(turningKey(word[0]));
        } else {
            ADD_FAILURE() << "cannot read the input '" << input << "'";
        }
    }
}

// Plays each case from the pointer straight above the pivot (aim 90), checking the aim after each step.
void playAimCases(const std::vector<AimCase>& cases) {
    for (const AimCase& c : cases) {
        TestGame g;
        g.platform.moveMouse(PivotX, 20);
        updateAim(g.game);
        ASSERT_EQ(g.game.aimAngle, 90) << c.what;
        int pass = 0;
        for (const AimStep& step : c.steps) {
            postInput(g.platform, step.input);
            for (int i = 0; i < step.passes; ++i) updateAim(g.game);
            pass += step.passes;
            EXPECT_EQ(g.game.aimAngle, step.aim) << c.what << ": pass " << pass << " (\"" << step.input << "\")";
        }
    }
}

TEST(AimStick, EachDirectionGivesTheAngleThePointerWould) {
    struct Case {
        int x, y, aim;
    } cases[] = {
        {-32768, 0, 0},      {0, -32768, 90},    {32767, 0, 180},     {-20000, -20000, 45},
        {20000, -20000, 135}, {-32768, -1, 0},    // a hair above the left end: 0.0017 degrees, truncated
        {0, 32767, 0},        // straight down, as a pointer straight below the pivot
        {-20000, 20000, 0},   {20000, 20000, 180},  // down and to a side: the nearer end
        {-400, 32767, 0},     {400, 32767, 0},      // -89.3 and -90.7 truncate to -89 and -90: the left end
        {600, 32767, 180},    // -91.05 truncates to -91: the right end
        {3300, 0, 180},       // just out of the rest zone counts in full
    };
    for (const Case& c : cases) {
        TestGame g;
        g.game.aimAngle = 77;
        pushStick(g, {c.x, c.y});
        EXPECT_EQ(g.game.aimAngle, c.aim) << "stick (" << c.x << ", " << c.y << ")";
    }
}

TEST(AimStick, EveryWholeDegreeCanBeSet) {
    TestGame g;
    for (int degree = 0; degree <= 180; ++degree) {
        pushStick(g, stickAt(degree + 0.5));
        ASSERT_EQ(g.game.aimAngle, degree) << "a stick pushed at " << degree + 0.5 << " degrees";
    }
}

TEST(AimStick, InsideTheRestZoneTheAimStays) {
    struct Case {
        int x, y;
        bool aims;
    } cases[] = {
        {0, 0, false},         {3277, 0, false},  {0, -3277, false}, {2300, -2300, false},  // 3253 from the centre
        {3278, 0, true},       {0, -3278, true},  {2400, -2400, true},                       // 3394: a diagonal counts by its length
        {-32768, 32767, true},
    };
    for (const Case& c : cases) {
        TestGame g;
        pushStick(g, {-20000, -20000});
        ASSERT_EQ(g.game.aimAngle, 45);
        pushStick(g, {c.x, c.y});
        EXPECT_EQ(g.game.aimAngle != 45, c.aims) << "stick (" << c.x << ", " << c.y << ") -> " << g.game.aimAngle;
    }
    // A stick let go back to its centre leaves the aim where it pointed.
    TestGame g;
    pushStick(g, {0, -32768});
    pushStick(g, {1000, 1000});
    pushStick(g, {0, 0});
    EXPECT_EQ(g.game.aimAngle, 90);
}

TEST(AimKeys, OneDegreeATapThenFasterTheLongerHeld) {
    // The dial's angle after the key has been held for so many passes, from 90.
    struct Case {
        int passes, aim;
    } cases[] = {{1, 91}, {2, 91}, {10, 91}, {11, 92}, {15, 96}, {16, 98}, {20, 106}, {21, 109}, {30, 141}, {36, 172}, {40, 180}};
    for (const int key : {KeyRight, platform::KeyD}) {
        for (const Case& c : cases) {
            TestGame g;
            g.game.aimAngle = 90;
            g.platform.setKeyHeld(key, true);
            for (int i = 0; i < c.passes; ++i) updateAim(g.game);
            EXPECT_EQ(g.game.aimAngle, c.aim) << "key " << key << " held " << c.passes << " passes";
        }
    }
    for (const int key : {KeyLeft, platform::KeyA}) {
        TestGame g;
        g.game.aimAngle = 90;
        g.platform.setKeyHeld(key, true);
        for (int i = 0; i < 21; ++i) updateAim(g.game);
        EXPECT_EQ(g.game.aimAngle, 90 - 19) << "key " << key;
    }
}

TEST(AimKeys, EndToEndInUnderASecondAndEveryDegreeByTaps) {
    TestGame g;
    g.game.aimAngle = 0;
    g.platform.setKeyHeld(KeyRight, true);
    int passes = 0;
    while (g.game.aimAngle < 180 && passes < 600) {
        updateAim(g.game);
        ++passes;
    }
    EXPECT_EQ(g.game.aimAngle, 180);
    EXPECT_LE(passes, 60) << "passes from one end to the other";
    g.platform.setKeyHeld(KeyRight, false);
    // Taps a few passes long, and ones too quick to be seen held: one degree each.
    for (int degree = 179; degree >= 170; --degree) {
        if (degree % 2 == 0) {
            g.platform.pressKey(KeyLeft);
            updateAim(g.game);
        } else {
            g.platform.setKeyHeld(KeyLeft, true);
            for (int i = 0; i < 6; ++i) updateAim(g.game);
            g.platform.setKeyHeld(KeyLeft, false);
            updateAim(g.game);
        }
        ASSERT_EQ(g.game.aimAngle, degree);
    }
    // The dial stops at its ends.
    g.platform.setKeyHeld(KeyRight, true);
    for (int i = 0; i < 200; ++i) updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 180);
    g.platform.setKeyHeld(KeyRight, false);
    g.platform.setKeyHeld(KeyLeft, true);
    for (int i = 0; i < 200; ++i) updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 0);
}

TEST(AimKeys, BothWaysAtOnceHoldTheDialAndTurningBackStartsSlow) {
    TestGame g;
    g.game.aimAngle = 90;
    g.platform.setKeyHeld(KeyRight, true);
    for (int i = 0; i < 30; ++i) updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 141);
    g.platform.setKeyHeld(KeyLeft, true);
    for (int i = 0; i < 5; ++i) updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 141);
    g.platform.setKeyHeld(KeyRight, false);
    updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 140);
    updateAim(g.game);
    EXPECT_EQ(g.game.aimAngle, 140);
}

// The turning keys pass by pass: the ramp to the fastest turn, fresh presses, taps, both ways at once.
TEST(AimKeys, PassByPass) {
    playAimCases({
        {"held from the left end: a degree, a pause as long as a quick tap, then faster every five passes up to six "
         "degrees a pass, end to end in 53 passes",
         {{"mouse 20 310", 0}, {"+R", 1}, {"", 1, 9}, {"", 2}, {"", 6, 4}, {"", 16, 5}, {"", 31, 5}, {"", 51, 5},
          {"", 76, 5}, {"", 82}, {"", 88}, {"", 94}, {"", 100}, {"", 106}, {"", 112}, {"", 118}, {"", 178, 10},
          {"", 180}}},
        {"Right let go and pressed again between two passes starts slow again",
         {{"+R", 106, 20}, {"-R +R", 107}, {"", 107, 9}, {"", 108}}},
        {"D pressed while Right is held starts slow again, and letting D go does not",
         {{"+R", 106, 20}, {"+D", 107}, {"", 107, 9}, {"", 108}, {"-D", 109}}},
        {"A pressed while Left is held starts slow again", {{"+L", 74, 20}, {"+A", 73}, {"", 73, 9}, {"", 72}}},
        {"a quick tap of Left while Right is held leaves the turn at its speed", {{"+R", 141, 30}, {"L", 146}, {"", 151}}},
        {"a quick tap of Right while Left is held leaves the turn at its speed", {{"+L", 39, 30}, {"R", 34}, {"", 29}}},
        {"Right held down while Left is held stops the dial; let go, Left starts slow again",
         {{"+L", 74, 20}, {"+R", 74}, {"", 74, 3}, {"-R", 73}, {"", 73, 9}, {"", 72}}},
        {"a tap of any turning key too quick to be seen held (as a recorded run's presses are) turns one degree",
         {{"A", 89}, {"A", 88}, {"L", 87}, {"D", 88}, {"R", 89}, {"", 89}}},
    });
}

// The device moved last aims; one that is only left where it was does not take the aim back.
TEST(AimDevices, WhicheverMovedLastAims) {
    TestGame g;
    struct Step {
        const char* what;
        void (*act)(platform::HeadlessPlatform&);
        int aim;
    } steps[] = {
        {"pointer left of the pivot", [](platform::HeadlessPlatform& p) { p.moveMouse(20, 310); }, 0},
        {"stick pushed right", [](platform::HeadlessPlatform& p) { p.setStick(32767, 0); }, 180},
        {"the pointer still where it was", [](platform::HeadlessPlatform&) {}, 180},
        {"the stick let go", [](platform::HeadlessPlatform& p) { p.setStick(0, 0); }, 180},
        {"pointer moved above the pivot", [](platform::HeadlessPlatform& p) { p.moveMouse(120, 20); }, 90},
        {"Left pressed and held", [](platform::HeadlessPlatform& p) { p.setKeyHeld(KeyLeft, true); }, 89},
        {"Left still held", [](platform::HeadlessPlatform&) {}, 89},
        {"Left let go", [](platform::HeadlessPlatform& p) { p.setKeyHeld(KeyLeft, false); }, 89},
        {"stick pushed up and left", [](platform::HeadlessPlatform& p) { p.setStick(-20000, -20000); }, 45},
        {"the stick held still", [](platform::HeadlessPlatform&) {}, 45},
        {"a tap of Right", [](platform::HeadlessPlatform& p) { p.pressKey(KeyRight); }, 46},
        {"the stick still held still", [](platform::HeadlessPlatform&) {}, 46},
        {"the stick moved within its push", [](platform::HeadlessPlatform& p) { p.setStick(-20000, -20001); }, 45},
        {"the stick back in its rest zone", [](platform::HeadlessPlatform& p) { p.setStick(100, 100); }, 45},
        {"pointer moved right of the pivot", [](platform::HeadlessPlatform& p) { p.moveMouse(230, 310); }, 180},
    };
    for (const Step& step : steps) {
        step.act(g.platform);
        updateAim(g.game);
        ASSERT_EQ(g.game.aimAngle, step.aim) << step.what;
    }
}

// The keys against the other devices pass by pass: a held key keeps the aim even in the passes where it
// turns nothing, and a pointer moved along either axis alone takes it back.
TEST(AimDevices, PassByPass) {
    playAimCases({
        {"Right held keeps the aim while the slow start turns nothing, however the pointer and the stick move",
         {{"+R", 91}, {"mouse 20 310", 91}, {"stick 32767 0", 91}, {"", 91, 7}, {"mouse 220 310", 92}, {"-R", 92},
          {"mouse 120 20", 90}}},
        {"Right and D held together keep the aim as one",
         {{"+R +D", 91}, {"mouse 20 310", 91}, {"-R", 91}, {"stick -32768 0", 91}, {"-D", 91}, {"stick 0 -32768", 90}}},
        {"the pointer moved straight up or down takes the aim back from the keys and from a stick",
         {{"R", 91}, {"mouse 120 100", 90}, {"stick 32767 0", 180}, {"mouse 120 20", 90}}},
        {"the pointer moved straight across takes the aim back from the keys and from a stick",
         {{"mouse 20 310", 0}, {"D", 1}, {"mouse 220 310", 180}, {"stick 0 -32768", 90}, {"mouse 20 310", 0}}},
    });
}

TEST(AimDevices, NoDeviceMovesTheAimWhileTheHookFlies) {
    struct Case {
        const char* what;
        void (*act)(platform::HeadlessPlatform&);
        int after;  // the aim once the hook has landed, the device still as left
    } cases[] = {
        {"pointer", [](platform::HeadlessPlatform& p) { p.moveMouse(230, 310); }, 180},
        {"stick", [](platform::HeadlessPlatform& p) { p.setStick(-32768, 0); }, 0},
        {"held key", [](platform::HeadlessPlatform& p) { p.setKeyHeld(KeyRight, true); }, 91},
        {"tapped key", [](platform::HeadlessPlatform& p) { p.pressKey(KeyLeft); }, 90},
    };
    for (const Case& c : cases) {
        TestGame g;
        g.platform.moveMouse(120, 100);
        updateAim(g.game);
        g.hook().flying = 1;
        c.act(g.platform);
        for (int i = 0; i < 12; ++i) {
            updateAim(g.game);
            ASSERT_EQ(g.game.aimAngle, 90) << c.what;
        }
        g.hook().flying = 0;
        g.hook().attached = 1;
        updateAim(g.game);
        EXPECT_EQ(g.game.aimAngle, c.after) << c.what;
    }
}

// The game as a whole: a run started, aimed and fired from the pad's keys and stick alone.
TEST(AimDevices, ARunAimedAndFiredWithoutThePointer) {
    TestGame g;
    g.platform.pressKey(platform::KeySpace);
    g.pass();
    ASSERT_FALSE(g.game.attractMode);
    g.pass(80);  // the start leap settles
    g.platform.setStick(32767, -32767);
    g.pass();
    EXPECT_EQ(g.game.aimAngle, 135);
    g.platform.pressKey(platform::KeySpace);
    g.pass();
    ASSERT_EQ(g.hook().flying, 1);
    EXPECT_GT(g.hook().vx, 0.0f);
    EXPECT_FLOAT_EQ(g.hook().angle, 45.0f);
}

}  // namespace

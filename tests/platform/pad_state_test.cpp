// pad_state_test.cpp -- the pads' rules every backend shares, as tables of events and what the game sees after each: buttons to keys, the trigger, the aiming stick, pads gone and the focus lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/pad_state.h"

namespace {

using platform::KeyLeft;
using platform::KeyRight;
using platform::KeyS;
using platform::KeySpace;
using platform::KeyTab;
using platform::PadAxis;
using platform::PadButton;
using platform::PadState;
using platform::Stick;

// One thing a backend reports, and what the game sees right after it.
struct Step {
    enum Kind { Down, Up, Move, Gone, FocusLost } kind;
    int pad = 0;
    int which = 0;  // the button or the axis
    int value = 0;  // an axis's value
    std::vector<int> hits{};  // the keys this step presses, each as often as it is pressed
    std::vector<int> held{};  // every key held after it
    Stick stick{};            // the stick that aims after it
};

Step down(int pad, PadButton button, std::vector<int> hits, std::vector<int> held, Stick stick = {}) {
    return {Step::Down, pad, static_cast<int>(button), 0, std::move(hits), std::move(held), stick};
}
Step up(int pad, PadButton button, std::vector<int> held, Stick stick = {}) {
    return {Step::Up, pad, static_cast<int>(button), 0, {}, std::move(held), stick};
}
Step move(int pad, PadAxis axis, int value, std::vector<int> hits, std::vector<int> held, Stick stick) {
    return {Step::Move, pad, static_cast<int>(axis), value, std::move(hits), std::move(held), stick};
}
Step gone(int pad, std::vector<int> held, Stick stick = {}) { return {Step::Gone, pad, 0, 0, {}, std::move(held), stick}; }
Step focusLost(std::vector<int> held, Stick stick = {}) { return {Step::FocusLost, 0, 0, 0, {}, std::move(held), stick}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
};

void play(const Case& c) {
    PadState pads;
    const int keys[] = {KeySpace, KeyTab, KeyS, KeyLeft, KeyRight};
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        switch (step.kind) {
            case Step::Down: pads.button(step.pad, static_cast<PadButton>(step.which), true); break;
            case Step::Up: pads.button(step.pad, static_cast<PadButton>(step.which), false); break;
            case Step::Move: pads.axis(step.pad, static_cast<PadAxis>(step.which), step.value); break;
            case Step::Gone: pads.remove(step.pad); break;
            case Step::FocusLost: pads.letGo(); break;
        }
        const std::string where = std::string(c.name) + ", step " + std::to_string(i + 1);
        for (const int key : keys) {
            const auto pressed = std::count(step.hits.begin(), step.hits.end(), key);
            EXPECT_EQ(pads.takeHits(key), pressed) << where << ": presses of key " << key;
            const bool held = std::find(step.held.begin(), step.held.end(), key) != step.held.end();
            EXPECT_EQ(pads.held(key), held) << where << ": key " << key << " held";
        }
        EXPECT_EQ(pads.stick(), step.stick) << where << ": the aiming stick";
    }
}

TEST(PadState, EachButtonPressesItsKeyAndNoOther) {
    struct Mapping {
        PadButton button;
        int key;  // -1: the game leaves the button alone
    } mappings[] = {
        {PadButton::South, KeySpace},    {PadButton::Start, KeyTab},         {PadButton::Back, KeyS},
        {PadButton::North, KeyS},        {PadButton::DpadLeft, KeyLeft},     {PadButton::DpadRight, KeyRight},
        {PadButton::East, -1},           {PadButton::West, -1},              {PadButton::Guide, -1},
        {PadButton::DpadUp, -1},         {PadButton::DpadDown, -1},          {PadButton::LeftShoulder, -1},
        {PadButton::RightShoulder, -1},  {PadButton::LeftStick, -1},         {PadButton::RightStick, -1},
        {PadButton::Other, -1},
    };
    for (const Mapping& m : mappings) {
        const std::vector<int> key = m.key < 0 ? std::vector<int>{} : std::vector<int>{m.key};
        const std::string name = "button " + std::to_string(static_cast<int>(m.button));
        play({name.c_str(), {down(0, m.button, key, key), up(0, m.button, {})}});
    }
}

TEST(PadState, Rules) {
    const Case cases[] = {
        {"the right trigger presses once past half way and again only after falling below a quarter",
         {move(0, PadAxis::RightTrigger, 16383, {}, {}, {}),
          move(0, PadAxis::RightTrigger, 16384, {KeySpace}, {}, {}),
          move(0, PadAxis::RightTrigger, 32767, {}, {}, {}),
          move(0, PadAxis::RightTrigger, 8192, {}, {}, {}),
          move(0, PadAxis::RightTrigger, 30000, {}, {}, {}),
          move(0, PadAxis::RightTrigger, 8191, {}, {}, {}),
          move(0, PadAxis::RightTrigger, 16384, {KeySpace}, {}, {}),
          move(0, PadAxis::LeftTrigger, 32767, {}, {}, {})}},
        {"each pad's trigger is its own",
         {move(0, PadAxis::RightTrigger, 32767, {KeySpace}, {}, {}),
          move(1, PadAxis::RightTrigger, 32767, {KeySpace}, {}, {}),
          move(0, PadAxis::RightTrigger, 0, {}, {}, {}),
          move(1, PadAxis::RightTrigger, 20000, {}, {}, {})}},
        {"the stick pushed out last aims, of any pad, as it is now",
         {move(0, PadAxis::LeftX, -30000, {}, {}, {-30000, 0}),
          move(1, PadAxis::RightY, 3000, {}, {}, {-30000, 0}),  // within its rest zone: takes nothing over
          move(1, PadAxis::RightY, -32768, {}, {}, {0, -32768}),
          move(1, PadAxis::RightY, 0, {}, {}, {0, 0}),  // let go, it still aims from its centre
          move(0, PadAxis::LeftY, 20000, {}, {}, {-30000, 20000}),
          move(0, PadAxis::RightX, 32767, {}, {}, {32767, 0}),
          move(0, PadAxis::RightX, 100, {}, {}, {100, 0})}},  // back in its rest zone, it still aims
        {"a trigger pulled while another stick sits out hands that stick no aim",
         {move(0, PadAxis::RightX, 20000, {}, {}, {20000, 0}),
          move(1, PadAxis::LeftX, -30000, {}, {}, {-30000, 0}),
          move(0, PadAxis::RightTrigger, 32767, {KeySpace}, {}, {-30000, 0}),
          move(0, PadAxis::LeftTrigger, 32767, {}, {}, {-30000, 0}),
          move(0, PadAxis::RightTrigger, 0, {}, {}, {-30000, 0})}},
        {"a pad gone lets go of its own keys and aim alone; its counted presses stay counted",
         {down(0, PadButton::DpadLeft, {KeyLeft}, {KeyLeft}),
          down(1, PadButton::DpadLeft, {KeyLeft}, {KeyLeft}),
          down(1, PadButton::DpadRight, {KeyRight}, {KeyLeft, KeyRight}),
          move(1, PadAxis::LeftX, 32767, {}, {KeyLeft, KeyRight}, {32767, 0}),
          gone(1, {KeyLeft}),
          up(1, PadButton::DpadLeft, {KeyLeft}),  // a late release of the gone pad changes nothing
          down(1, PadButton::Start, {KeyTab}, {KeyLeft, KeyTab}),  // back again (the page reuses its number), it plays at once
          move(1, PadAxis::LeftX, 1000, {}, {KeyLeft, KeyTab}, {})}},  // but aims only once its stick is pushed out
        {"a key held by two buttons of one pad is one press, and held until both are let go",
         {down(0, PadButton::Back, {KeyS}, {KeyS}),
          down(0, PadButton::North, {}, {KeyS}),
          up(0, PadButton::Back, {KeyS}),
          up(0, PadButton::North, {}),
          down(0, PadButton::North, {KeyS}, {KeyS}),
          down(1, PadButton::Back, {KeyS}, {KeyS})}},  // another pad's button is another press
        {"the focus lost lets go of every pad's keys; a button still down must be pressed again",
         {down(0, PadButton::DpadRight, {KeyRight}, {KeyRight}),
          down(1, PadButton::South, {KeySpace}, {KeyRight, KeySpace}),
          move(0, PadAxis::LeftX, -32768, {}, {KeyRight, KeySpace}, {-32768, 0}),
          focusLost({}, {-32768, 0}),
          up(0, PadButton::DpadRight, {}, {-32768, 0}),
          down(0, PadButton::DpadRight, {KeyRight}, {KeyRight}, {-32768, 0})}},
    };
    for (const Case& c : cases) play(c);
}

}  // namespace

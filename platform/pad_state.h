// pad_state.h -- what the pads mean to the game, for every backend: which buttons press which of its keys, the right trigger's press, the stick that aims.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "platform/platform.h"

namespace platform {

// A pad's buttons by their place, as SDL's game controllers and the browser's standard mapping both lay
// them out (south is A on an Xbox pad, B on a Nintendo one).
enum class PadButton {
    South, East, West, North,
    Back, Guide, Start,
    LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Other,
};

// A pad's axes: the sticks run -32768 (left, up) .. 32767 (right, down), the triggers 0 (at rest) .. 32767.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

// The game's key a button presses, or -1 for a button the game leaves alone: south presses Space, Start
// Tab, Back and north S, the D-pad's left and right the arrows.
int padKeyCode(PadButton button);

// The right trigger presses Space once past half way, and must fall below a quarter before it can again,
// so a trigger resting near the line does not chatter.
inline constexpr int TriggerPressed = 16384;
inline constexpr int TriggerLetGo = 8192;

// Every pad the backend has heard from, by the backend's own number for it (SDL's joystick instance, the
// browser's pad index). Each backend only translates its events into these calls; the rules live here.
// - Each pad holds its own keys: a key is held while any button that presses it is down, and a press
//   counts when the key goes from let go to held (a second button on the same key adds no press).
// - The stick (left or right, of any pad) that most recently left its rest zone aims, as it is now.
// - A pad gone lets go of what it held and stops aiming; its presses already counted stay counted.
class PadState {
public:
    void button(int pad, PadButton button, bool down);
    void axis(int pad, PadAxis axis, int value);
    void remove(int pad);
    // Every pad lets go of what it holds (the window lost the focus, so releases may never come); a
    // button still down must be pressed again to hold its key.
    void letGo();

    // Presses of the game's key since last asked; resets the count.
    int takeHits(int code);
    bool held(int code) const;
    // The aiming stick, or (0, 0) when none has left its rest zone or its pad has gone.
    Stick stick() const;

private:
    struct Pad {
        std::set<PadButton> down;        // the buttons held, of those that press a key
        std::array<Stick, 2> sticks{};   // left, right
        bool triggerDown = false;        // the right trigger is past half way
    };

    std::map<int, Pad> pads_;
    std::map<int, int> hits_;
    int aimingPad_ = -1;
    int aimingStick_ = 0;
};

}  // namespace platform

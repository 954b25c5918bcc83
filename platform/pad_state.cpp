// pad_state.cpp -- the pads' rules, once for every backend: buttons to keys, the trigger's press and re-arm, the aiming stick.
#include "platform/pad_state.h"

#include <algorithm>

namespace platform {

int padKeyCode(PadButton button) {
    switch (button) {
        case PadButton::South: return KeySpace;
        case PadButton::Start: return KeyTab;
        case PadButton::Back:
        case PadButton::North: return KeyS;
        case PadButton::DpadLeft: return KeyLeft;
        case PadButton::DpadRight: return KeyRight;
        default: return -1;
    }
}

// A pad number not seen before gets an empty entry through operator[], so any event registers the
// pad.
void PadState::button(int pad, PadButton button, bool down) {
    const int code = padKeyCode(button);
    if (code < 0) return;
    Pad& found = pads_[pad];
    if (!down) {
        found.down.erase(button);
        return;
    }
    // This is checked before the insert because Back and North share KeyS: with North down,
    // pressing Back finds S already held and adds no press, and releasing North leaves S held
    // through Back.
    const bool wasHeld = std::any_of(found.down.begin(), found.down.end(),
                                     [code](PadButton other) { return padKeyCode(other) == code; });
    // A repeated down event for a button already in the set fails the insert, so it is not counted
    // twice.
    if (found.down.insert(button).second && !wasHeld) ++hits_[code];
}

void PadState::axis(int pad, PadAxis axis, int value) {
    Pad& found = pads_[pad];
    switch (axis) {
        case PadAxis::RightTrigger:
            // Example: 16384 presses, a fall to 10000 keeps it down, and a fall to 8191 re-arms
            // it. The trigger only counts hits and never enters down, so held(KeySpace) ignores
            // it.
            if (!found.triggerDown && value >= TriggerPressed) {
                found.triggerDown = true;
                ++hits_[KeySpace];
            } else if (found.triggerDown && value < TriggerLetGo) {
                found.triggerDown = false;
            }
            return;
        // This returns before the aiming check, like the right trigger, so a trigger never changes
        // which stick aims.
        case PadAxis::LeftTrigger: return;
        case PadAxis::LeftX: found.sticks[0].x = value; break;
        case PadAxis::LeftY: found.sticks[0].y = value; break;
        case PadAxis::RightX: found.sticks[1].x = value; break;
        case PadAxis::RightY: found.sticks[1].y = value; break;
    }
    // The stick the player pushed out last is the one that aims.
    const int side = axis == PadAxis::LeftX || axis == PadAxis::LeftY ? 0 : 1;
    // Only a push takes the aim: a stick falling back to rest keeps it, and stick() then reports
    // its values near zero.
    if (stickPushed(found.sticks[static_cast<std::size_t>(side)])) {
        aimingPad_ = pad;
        aimingStick_ = side;
    }
}

void PadState::remove(int pad) {
    pads_.erase(pad);
    if (aimingPad_ == pad) aimingPad_ = -1;
}

void PadState::letGo() {
    // Trigger state and counted hits are kept; only buttons are released.
    for (auto& [number, pad] : pads_) pad.down.clear();
}

int PadState::takeHits(int code) {
    const auto it = hits_.find(code);
    if (it == hits_.end()) return 0;
    const int count = it->second;
    // The entry is erased rather than zeroed, so a second call returns 0 through the lookup miss.
    hits_.erase(it);
    return count;
}

bool PadState::held(int code) const {
    return std::any_of(pads_.begin(), pads_.end(), [code](const auto& entry) {
        const auto& down = entry.second.down;
        return std::any_of(down.begin(), down.end(), [code](PadButton button) { return padKeyCode(button) == code; });
    });
}

Stick PadState::stick() const {
    const auto found = pads_.find(aimingPad_);
    if (found == pads_.end()) return {};
    return found->second.sticks[static_cast<std::size_t>(aimingStick_)];
}

}  // namespace platform

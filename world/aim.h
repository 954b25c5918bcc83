// aim.h -- what the dial's aim remembers of the devices that turn it: which one the player moved last, and how each stood.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The device that turns the dial: whichever the player moved last.
enum class AimDevice : std::uint8_t {
    Mouse,  // the pointer (a finger on the page too): the dial points at it
    Keys,   // the arrows, A and D, a pad's D-pad: the dial turns while one is held
    Stick,  // a pad's stick: the dial points its way
};

struct AimInput {
    AimDevice device = AimDevice::Mouse;
    int mouseX = 0, mouseY = 0;   // the pointer in the previous pass
    platform::Stick stick;        // the stick in the previous pass
    std::int32_t turnDirection = 0;  // -1 left, 1 right, 0 no turning key held in the previous pass
    std::int32_t turnPasses = 0;     // passes the turning key has been held, this pass included
};

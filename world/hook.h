// hook.h -- the hook's record: its position, speed and heading, and whether it flies or holds a ledge.
#pragma once

#include <cstdint>

#include "support/record_list.h"

struct Hook : TypedRecord<Hook> {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;      // never positive
    float angle = 0.0f;   // heading: -90 left, 0 up, 90 right; negated at each wall
    std::int32_t flying = 0;
    std::int32_t attached = 0;
};

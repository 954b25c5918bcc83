// ledge.h -- one ledge's record: where its bricks start, how many there are, whether it paid its rescue.
#pragma once

#include <cstdint>

#include "support/record_list.h"

struct Ledge : TypedRecord<Ledge> {
    std::int32_t x = 0;  // left edge of the first brick, a multiple of 20
    std::int32_t y = 0;  // top edge of the bricks, negative (above the start)
    std::int32_t lastBrick = 0;  // bricks - 1
    std::int32_t recoveryUsed = 0;
    std::int32_t index = 0;  // 0 lowest .. 199 highest
};

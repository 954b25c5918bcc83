// climber.h -- the climber's record: where she is, how fast she moves, which pose shows.
#pragma once

#include <cstdint>

#include "support/record_list.h"

struct Climber : TypedRecord<Climber> {
    float x = 0.0f;  // world centre
    float y = 0.0f;
    float vx = 0.0f;  // pixels per pass, positive to the right
    float vy = 0.0f;  // positive downward
    std::int32_t frame = 0;  // direction bit + pose base (0 leap, 2 pulled, 4 falling, 6 hook lost)
};

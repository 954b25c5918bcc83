// run_record.h -- one run's statistics: height, shots, ratings earned, total and level.
#pragma once

#include <cstdint>

#include "support/record_list.h"

struct RunRecord : TypedRecord<RunRecord> {
    std::int32_t height = 0;  // |scroll| reached
    std::int32_t wireUse = 0;  // shots fired
    std::int32_t goodCount = 0;
    std::int32_t wonderfulCount = 0;
    std::int32_t marvelousCount = 0;
    std::int32_t recoveryCount = 0;
    std::int32_t totalScore = 0;  // 0 while the run is in progress; filled in by the results sheet
    std::int32_t level = 0;       // 1 + tier of the highest ledge in view
};

// rating_label.h -- one rating word's record: the word and the passes it has left.
#pragma once

#include <cstdint>
#include <string>

#include "support/record_list.h"

struct RatingLabel : TypedRecord<RatingLabel> {
    std::string text;
    std::int32_t timer = 0;  // passes left
};

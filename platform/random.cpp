// random.cpp -- unbiased draws from a closed range.
#include "platform/random.h"

namespace platform {

std::int32_t Random::uniform(std::int32_t a, std::int32_t b) {
    if (b < a) return a;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;  // 1 .. 2^32
    if (span == (1ull << 32)) return static_cast<std::int32_t>(engine_());
    // Take only draws below the largest multiple of span, so every value is equally likely.
    const std::uint64_t limit = (1ull << 32) - ((1ull << 32) % span);
    std::uint64_t draw;
    do {
        draw = engine_();
    } while (draw >= limit);
    return static_cast<std::int32_t>(a + static_cast<std::int64_t>(draw % span));
}

}  // namespace platform

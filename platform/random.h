// random.h -- the seeded generator behind every random draw of the game.
#pragma once

#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    void seed(std::uint32_t seed) { engine_.seed(seed); }
    // Uniform in the closed range [a, b]: rejection sampling, so no value is favoured.
    std::int32_t uniform(std::int32_t a, std::int32_t b);

private:
    std::mt19937 engine_{0};
};

}  // namespace platform

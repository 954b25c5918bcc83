// maths.cpp -- degrees-based trigonometry and the text helpers the game shares.
#include <cmath>
#include <numbers>

#include "platform/platform.h"

namespace platform {

namespace {
// Degrees times this give radians; atan2Degrees divides by it to turn radians back into degrees.
constexpr double RadiansPerDegree = std::numbers::pi / 180.0;
}

float sinDegrees(float degrees) { return static_cast<float>(std::sin(degrees * RadiansPerDegree)); }
float cosDegrees(float degrees) { return static_cast<float>(std::cos(degrees * RadiansPerDegree)); }
float atan2Degrees(float y, float x) { return static_cast<float>(std::atan2(y, x) / RadiansPerDegree); }
// The result takes the sign of x, as std::fmod does: floatRemainder(-370, 360) is -10.
float floatRemainder(float x, float y) { return std::fmod(x, y); }

// Fits text to exactly n characters. Longer text keeps its last n ("1234" in 3 gives "234");
// shorter text is padded on the left ("7" in 3 gives "  7").
std::string rightField(std::string_view text, int n) {
    if (n <= 0) return {};
    const auto width = static_cast<std::size_t>(n);
    if (text.size() >= width) return std::string(text.substr(text.size() - width));
    return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace platform

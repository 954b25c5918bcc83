// font.h -- the built-in 8 x 16 fixed-width font: one bitmap per printable ASCII character.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int GlyphWidth = 8;
inline constexpr int GlyphHeight = 16;

// Sixteen rows, top first; bit 7 of a row is the leftmost pixel. Characters outside 32..126 give
// the glyph of '?'.
const std::array<std::uint8_t, GlyphHeight>& fontGlyph(unsigned char c);

}  // namespace platform

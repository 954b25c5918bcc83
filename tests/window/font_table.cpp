// font_table.cpp -- prints the game's built-in font, one glyph a line, so the window checks can read text off the screen.
//
// Each line: the character code, then its 16 rows as two hex digits each (bit 7 the leftmost pixel).
#include <cstdio>

#include "platform/font.h"

int main() {
    for (int code = 32; code <= 126; ++code) {
        std::printf("%d", code);
        for (const std::uint8_t row : platform::fontGlyph(static_cast<unsigned char>(code))) std::printf(" %02x", row);
        std::printf("\n");
    }
    return 0;
}

// font_test.cpp -- the built-in font: one clean, distinct glyph per printable character, in the agreed rows.
#include "platform/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using platform::fontGlyph;
using platform::GlyphHeight;
using platform::GlyphWidth;
using Glyph = std::array<std::uint8_t, GlyphHeight>;

constexpr int FirstPrintable = 32;
constexpr int LastPrintable = 126;

const Glyph& glyphOf(int c) { return fontGlyph(static_cast<unsigned char>(c)); }

bool inkAt(const Glyph& glyph, int row, int column) {
    return (glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) != 0;
}

int inkCount(const Glyph& glyph) {
    int count = 0;
    for (int row = 0; row < GlyphHeight; ++row)
        for (int column = 0; column < GlyphWidth; ++column) count += inkAt(glyph, row, column);
    return count;
}

// First and last rows holding ink; -1 for a blank glyph.
int topRow(const Glyph& glyph) {
    for (int row = 0; row < GlyphHeight; ++row)
        if (glyph[static_cast<std::size_t>(row)] != 0) return row;
    return -1;
}
int bottomRow(const Glyph& glyph) {
    for (int row = GlyphHeight - 1; row >= 0; --row)
        if (glyph[static_cast<std::size_t>(row)] != 0) return row;
    return -1;
}

int differingPixels(const Glyph& a, const Glyph& b) {
    int count = 0;
    for (int row = 0; row < GlyphHeight; ++row)
        for (int column = 0; column < GlyphWidth; ++column)
            count += inkAt(a, row, column) != inkAt(b, row, column);
    return count;
}

// The glyph drawn as text, so a failure shows what is wrong with it.
std::string picture(int c) {
    const Glyph& glyph = glyphOf(c);
    std::string text = std::string("'") + static_cast<char>(c) + "':\n";
    for (int row = 0; row < GlyphHeight; ++row) {
        for (int column = 0; column < GlyphWidth; ++column) text += inkAt(glyph, row, column) ? '#' : '.';
        text += '\n';
    }
    return text;
}

bool isOneOf(int c, std::string_view set) { return set.find(static_cast<char>(c)) != std::string_view::npos; }

TEST(FontGlyphs, SpaceIsBlankAndEveryOtherPrintableCharacterHasInk) {
    EXPECT_EQ(inkCount(fontGlyph(' ')), 0);
    for (int c = FirstPrintable + 1; c <= LastPrintable; ++c) {
        EXPECT_GT(inkCount(glyphOf(c)), 0) << picture(c);
    }
}

TEST(FontGlyphs, CharactersOutsideThePrintableRangeDrawAsQuestionMark) {
    const Glyph& question = fontGlyph('?');
    for (int c : {0, 1, 9, 10, 13, 31, 127, 128, 160, 200, 255}) {
        EXPECT_EQ(glyphOf(c), question) << "character " << c;
    }
    // The ends of the printable range keep their own glyphs.
    EXPECT_NE(fontGlyph(' '), question);
    EXPECT_NE(fontGlyph('~'), question);
}

TEST(FontGlyphs, NoTwoCharactersShareAGlyph) {
    for (int a = FirstPrintable; a <= LastPrintable; ++a) {
        for (int b = a + 1; b <= LastPrintable; ++b) {
            EXPECT_NE(glyphOf(a), glyphOf(b)) << picture(a) << picture(b);
        }
    }
}

// Characters that are easily mistaken for each other must differ by more than a stray pixel or two.
TEST(FontGlyphs, LookAlikesDifferClearly) {
    constexpr int MinimumDifference = 4;
    const std::string_view pairs[] = {"O0", "Il", "I1", "l1", "I|", "l|", "1|", "IT", "i!", "S5", "B8", "Z2",
                                      "G6", "DO", "CG", "gq", "gy", ".,", ":;", "'`"};
    for (std::string_view pair : pairs) {
        const int a = static_cast<unsigned char>(pair[0]);
        const int b = static_cast<unsigned char>(pair[1]);
        EXPECT_GE(differingPixels(glyphOf(a), glyphOf(b)), MinimumDifference) << picture(a) << picture(b);
    }
}

// Rows 0, 1 and 15 stay paper, so that lines drawn 13 to 15 pixels apart never run into each other.
TEST(FontGlyphs, TopTwoRowsAndBottomRowArePaper) {
    for (int c = FirstPrintable; c <= LastPrintable; ++c) {
        const Glyph& glyph = glyphOf(c);
        EXPECT_EQ(glyph[0] | glyph[1] | glyph[GlyphHeight - 1], 0) << picture(c);
    }
}

// The rightmost column is the gap between neighbouring characters; only the underscore runs on.
TEST(FontGlyphs, RightmostColumnIsPaperExceptForUnderscore) {
    for (int c = FirstPrintable; c <= LastPrintable; ++c) {
        if (c == '_') continue;
        const Glyph& glyph = glyphOf(c);
        for (int row = 0; row < GlyphHeight; ++row) {
            EXPECT_FALSE(inkAt(glyph, row, GlyphWidth - 1)) << "row " << row << "\n" << picture(c);
        }
    }
    EXPECT_TRUE(inkAt(fontGlyph('_'), bottomRow(fontGlyph('_')), GlyphWidth - 1));
}

TEST(FontGlyphs, CapitalsAndDigitsFillRowsTwoToEleven) {
    for (int c = FirstPrintable; c <= LastPrintable; ++c) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) continue;
        const Glyph& glyph = glyphOf(c);
        EXPECT_EQ(topRow(glyph), 2) << picture(c);
        EXPECT_EQ(bottomRow(glyph), 11) << picture(c);
    }
}

TEST(FontGlyphs, SmallLettersShareXHeightAscendersAndDescenders) {
    constexpr std::string_view Ascending = "bdfhkl";
    constexpr std::string_view Dotted = "ij";
    constexpr std::string_view Descending = "gjpqy";
    for (int c = 'a'; c <= 'z'; ++c) {
        const Glyph& glyph = glyphOf(c);
        int expectedTop = 5;  // the x-height
        if (isOneOf(c, Ascending) || isOneOf(c, Dotted)) expectedTop = 2;
        if (c == 't') expectedTop = 3;  // a short ascender keeps t apart from f
        EXPECT_EQ(topRow(glyph), expectedTop) << picture(c);
        EXPECT_EQ(bottomRow(glyph), isOneOf(c, Descending) ? 14 : 11) << picture(c);
    }
}

// Below the baseline (rows 12 to 14) only descenders, the comma and semicolon tails, brackets, the bar
// and the underscore have ink.
TEST(FontGlyphs, OnlyDescendersReachBelowTheBaseline) {
    constexpr std::string_view MayDescend = "gjpqy,;()[]{}|_";
    for (int c = FirstPrintable; c <= LastPrintable; ++c) {
        const Glyph& glyph = glyphOf(c);
        if (isOneOf(c, MayDescend)) {
            EXPECT_GE(bottomRow(glyph), 12) << picture(c);
        } else {
            EXPECT_LE(bottomRow(glyph), 11) << picture(c);
        }
    }
}

}  // namespace

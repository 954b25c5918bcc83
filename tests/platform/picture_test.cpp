// picture_test.cpp -- PNG decoding and cutting images into cells: exact colours, frame order, the mask, refusals.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "platform/picture.h"

namespace {

using platform::AssetError;
using platform::DecodedImage;
using platform::Picture;
using platform::Rgb;

const std::string Name = "incbin::graphics/test.png";


TEST(PictureDecode, RgbPixelsComeBackExactly) {
    const std::vector<std::uint32_t> pixels = {0x000000, 0xFFFFFF, 0x00FFFF, 0x010000, 0x123456,
                                               0xFEDCBA, 0x0A4C75, 0x000001, 0x808080, 0xFF00FF};
    const DecodedImage image = platform::decodePng(fixtures::encodeRgbPng(5, 2, pixels), Name);
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.pixels, pixels);
}

TEST(PictureDecode, PaletteFilesOfFourAndEightBitsComeBackExactly) {
    struct Case {
        int colours;
        int depth;  // what the file holds, checked so the case means what it says
    };
    for (const Case k : {Case{12, 4}, Case{200, 8}}) {
        std::vector<std::uint32_t> palette;
        for (int i = 0; i < k.colours; ++i) palette.push_back(static_cast<std::uint32_t>(i * 0x010203 + 0x000100 * (i % 7)));
        std::vector<std::uint8_t> indices;
        std::vector<std::uint32_t> want;
        for (int i = 0; i < 9 * 7; ++i) {
            const auto index = static_cast<std::uint8_t>((i * 5) % k.colours);
            indices.push_back(index);
            want.push_back(palette[index]);
        }
        const auto png = fixtures::encodePalettePng(9, 7, indices, palette);
        ASSERT_EQ(png[24], k.depth) << "bit depth in IHDR";
        ASSERT_EQ(png[25], 3) << "palette colour type";
        const DecodedImage image = platform::decodePng(png, Name);
        EXPECT_EQ(image.width, 9);
        EXPECT_EQ(image.height, 7);
        EXPECT_EQ(image.pixels, want) << k.colours << " colours";
    }
}

// A PNG signature and a lone IHDR chunk (with a correct checksum) claiming the given size.
std::vector<unsigned char> headerOnlyPng(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    const auto be32 = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<unsigned char>(v >> shift));
    };
    const std::size_t typeAt = png.size();
    for (const char c : std::string("IHDR")) png.push_back(static_cast<unsigned char>(c));
    be32(width);
    be32(height);
    for (const unsigned char b : {8, 2, 0, 0, 0}) png.push_back(b);  // 8-bit RGB
    be32(static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt))));
    return png;
}

TEST(PictureDecode, FailuresNameTheFileAndGiveAReason) {
    const auto good = fixtures::encodeRgbPng(16, 16, std::vector<std::uint32_t>(256, 0x336699));
    auto corrupt = good;
    corrupt[corrupt.size() / 2] ^= 0x5A;  // inside the image data: its checksum no longer matches
    // The chunk after the header claims 1.7 GB: refused before libpng allocates room for it.
    auto boastful = good;
    const std::size_t afterHeader = 8 + 25;
    boastful[afterHeader] = 0x6B;
    boastful[afterHeader + 1] = 0x00;
    boastful[afterHeader + 2] = 0x00;
    boastful[afterHeader + 3] = 0x0F;
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases = {
        {"garbage", std::vector<unsigned char>(64, 0xAB)},
        {"empty", {}},
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"signature only", std::vector<unsigned char>(good.begin(), good.begin() + 8)},
        {"corrupt data", corrupt},
        {"chunk longer than the file", boastful},
        {"too wide", headerOnlyPng(100000, 10)},
        {"too tall", headerOnlyPng(10, 4097)},
    };
    for (const auto& [what, damaged] : cases) {
        const std::vector<unsigned char>& bytes = damaged;  // a plain reference the lambda can capture
        const std::string message = fixtures::assetErrorOf([&] { platform::decodePng(bytes, Name); });
        ASSERT_EQ(message.rfind(Name + ": ", 0), 0u) << what << ": \"" << message << "\"";
        EXPECT_GT(message.size(), Name.size() + 2) << what << ": a reason follows the name";
    }
    const std::string boast = fixtures::assetErrorOf([&] { platform::decodePng(boastful, Name); });
    EXPECT_NE(boast.find("claims"), std::string::npos) << boast;  // our check, not libpng's late failure
}

// Files at the edges of what the reader takes, each with its exact verdict. Each is handed over in a
// buffer of exactly its size, so a read past its end is one the sanitizer build sees.
TEST(PictureDecode, EdgeFilesGetTheirExactVerdict) {
    const auto png = fixtures::encodeRgbPng(3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF});
    ASSERT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    const auto cut = [&](long bytes) { return std::vector<unsigned char>(png.begin(), png.end() - bytes); };
    const auto blank = [](int width, int height) {
        const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x336699);
        return fixtures::encodeRgbPng(width, height, pixels);
    };
    struct Case {
        std::string what;
        std::vector<unsigned char> file;
        std::string verdict;  // the refusal after the name, or "" for a file that decodes
    };
    const std::vector<Case> cases = {
        {"whole", png, ""},
        // The last chunk's checksum cut short, byte by byte: the chunk's claim no longer fits.
        {"one byte short", cut(1), "a chunk claims 0 bytes where the file has 3 left"},
        {"two bytes short", cut(2), "a chunk claims 0 bytes where the file has 2 left"},
        {"three bytes short", cut(3), "a chunk claims 0 bytes where the file has 1 left"},
        {"four bytes short", cut(4), "a chunk claims 0 bytes where the file has 0 left"},
        // The largest sides allowed, and one pixel more.
        {"4096 x 1", blank(4096, 1), ""},
        {"1 x 4096", blank(1, 4096), ""},
        {"4097 x 1", blank(4097, 1), "image of 4097 x 1 pixels is larger than 4096 x 4096"},
        {"1 x 4097", blank(1, 4097), "image of 1 x 4097 pixels is larger than 4096 x 4096"},
        {"empty", {}, "empty file"},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> exact(c.file.begin(), c.file.end());
        DecodedImage image;
        const std::string message = fixtures::assetErrorOf([&] { image = platform::decodePng(exact, Name); });
        EXPECT_EQ(message, c.verdict.empty() ? "" : Name + ": " + c.verdict) << c.what;
        if (c.verdict.empty()) {
            EXPECT_GT(image.width, 0) << c.what;
            EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height) << c.what;
        }
    }
}

TEST(PictureDecode, DamagedFilesNeverGetPastTheDecoder) {
    // Random damage to a real file either still decodes to the right size or throws AssetError.
    const auto good = fixtures::encodePalettePng(12, 10, std::vector<std::uint8_t>(120, 1), {0x000000, 0xFF8800});
    std::mt19937 rng(7);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        auto bytes = good;
        const int edits = std::uniform_int_distribution<int>(1, 4)(rng);
        for (int e = 0; e < edits; ++e) {
            const auto at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng);
            bytes[at] = static_cast<unsigned char>(rng());
        }
        if (round % 3 == 0) bytes.resize(std::uniform_int_distribution<std::size_t>(0, bytes.size())(rng));
        try {
            const DecodedImage image = platform::decodePng(bytes, Name);
            EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
        } catch (const AssetError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(Name, 0), 0u);
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

// An image of across x down cells of cw x ch, every pixel of cell i holding colour 0x100 * (i + 1).
DecodedImage numberedCells(int across, int down, int cw, int ch, int spareColumns = 0) {
    DecodedImage image;
    image.width = across * cw + spareColumns;
    image.height = down * ch;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int cell = x / cw < across ? (y / ch) * across + x / cw : -1;
            image.pixels.push_back(cell < 0 ? 0xEEEEEEu : static_cast<std::uint32_t>(0x100 * (cell + 1)));
        }
    }
    return image;
}

TEST(PictureCut, FramesRunRowByRowFromTheFirstCell) {
    struct Case {
        int across, down, spare, first, count;
    };
    const Case cases[] = {
        {5, 1, 0, 0, 5},   // the hook strip
        {8, 2, 0, 0, 16},  // the sprite sheet
        {3, 2, 0, 1, 5},   // starts mid-row and wraps to the next row
        {3, 3, 2, 4, 5},   // spare columns at the right are not a cell
        {1, 1, 0, 0, 1},   // a whole picture
    };
    for (const auto& k : cases) {
        const DecodedImage image = numberedCells(k.across, k.down, 4, 3, k.spare);
        Picture p;
        ASSERT_TRUE(platform::cutCells(image, 4, 3, k.first, k.count, false, Rgb{}, false, p));
        ASSERT_EQ(p.cellCount(), k.count);
        EXPECT_EQ(p.cellWidth, 4);
        EXPECT_EQ(p.cellHeight, 3);
        for (int n = 0; n < k.count; ++n) {
            const auto want = platform::OpaqueAlpha | static_cast<std::uint32_t>(0x100 * (k.first + n + 1));
            EXPECT_EQ(p.cells[static_cast<std::size_t>(n)], std::vector<std::uint32_t>(12, want))
                << "frame " << n << " of a strip from cell " << k.first;
        }
    }
}

TEST(PictureCut, RefusesWhatTheImageCannotGive) {
    const DecodedImage image = numberedCells(3, 2, 4, 3);  // 12 x 6, six cells of 4 x 3
    struct Case {
        int cw, ch, first, count;
    };
    const Case cases[] = {
        {4, 3, 0, 7},    // one more cell than the image holds
        {4, 3, 5, 2},    // runs past the last cell
        {4, 3, 6, 1},    // starts past it
        {4, 3, -1, 2},   // before the first
        {4, 3, 0, 0},    // no cells at all
        {0, 3, 0, 1},    // no width
        {4, -3, 0, 1},   // negative height
        {13, 3, 0, 1},   // wider than the image
        {4, 7, 0, 1},    // taller than the image
    };
    for (const auto& k : cases) {
        Picture p;
        p.cellWidth = 99;
        EXPECT_FALSE(platform::cutCells(image, k.cw, k.ch, k.first, k.count, true, Rgb{}, true, p))
            << k.cw << "x" << k.ch << " from " << k.first << " count " << k.count;
        EXPECT_EQ(p.cellWidth, 99) << "left alone";
        EXPECT_EQ(p.cellCount(), 0);
    }
    Picture all;
    EXPECT_TRUE(platform::cutCells(image, 4, 3, 0, 6, true, Rgb{}, true, all));
}

TEST(PictureCut, OnlyAnExactMaskMatchIsTransparent) {
    struct Case {
        Rgb mask;
        std::vector<std::uint32_t> clear;   // colours that must come out transparent
        std::vector<std::uint32_t> opaque;  // and those that must stay
    };
    const Case cases[] = {
        {Rgb{0, 0, 0}, {0x000000}, {0x010000, 0x000100, 0x000001, 0x00FFFF, 0x010101}},
        {Rgb{0, 255, 255}, {0x00FFFF}, {0x000000, 0x01FFFF, 0x00FEFF, 0x00FFFE, 0xFFFFFF}},
    };
    for (const auto& k : cases) {
        DecodedImage image;
        image.pixels = k.clear;
        image.pixels.insert(image.pixels.end(), k.opaque.begin(), k.opaque.end());
        image.width = static_cast<int>(image.pixels.size());
        image.height = 1;
        Picture p;
        ASSERT_TRUE(platform::cutCells(image, image.width, 1, 0, 1, true, k.mask, true, p));
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            const bool transparent = i < k.clear.size();
            EXPECT_EQ(p.cells[0][i] >> 24, transparent ? 0u : 0xFFu) << std::hex << image.pixels[i];
            EXPECT_EQ(p.cells[0][i] & 0xFFFFFFu, image.pixels[i]);
        }
        EXPECT_FALSE(p.cellOpaque[0]);
        EXPECT_TRUE(p.filtered);
    }
}

TEST(PictureCut, OpaqueFlagsPerCellAndUnmaskedLoadsAreOpaqueEverywhere) {
    // Two cells side by side: the first holds a black pixel, the second none.
    DecodedImage image;
    image.width = 4;
    image.height = 2;
    image.pixels = {0x000000, 0x112233, 0x445566, 0x778899, 0x010101, 0x223344, 0x556677, 0x8899AA};
    Picture masked;
    ASSERT_TRUE(platform::cutCells(image, 2, 2, 0, 2, true, Rgb{0, 0, 0}, true, masked));
    EXPECT_EQ(masked.cellOpaque, (std::vector<bool>{false, true}));
    EXPECT_EQ(masked.cells[0][0], 0x000000u);

    Picture plain;
    plain.handleX = 3.5f;
    ASSERT_TRUE(platform::cutCells(image, 2, 2, 0, 2, false, Rgb{0, 0, 0}, false, plain));
    EXPECT_EQ(plain.cellOpaque, (std::vector<bool>{true, true}));
    for (const auto& cell : plain.cells) {
        for (const auto px : cell) EXPECT_EQ(px >> 24, 0xFFu);
    }
    EXPECT_EQ(plain.cells[0][0], 0xFF000000u);
    EXPECT_FALSE(plain.filtered);
    EXPECT_EQ(plain.handleX, 3.5f) << "cutting leaves the handle alone";
}

TEST(PictureCut, RowSpansBoundEachRowsOpaquePixels) {
    // '#' and '+' two opaque colours, '.' the mask colour.
    struct Case {
        std::string row;
        int first, end;
        bool solid, flat;
        int period;  // of a solid row that repeats (at least twice over), drawn as a pattern
    };
    const Case cases[] = {
        {"......", 0, 0, false, false, 0},  // empty rows draw nothing
        {"######", 0, 6, true, true, 0},
        {"##+###", 0, 6, true, false, 0},
        {"..##..", 2, 4, true, true, 0},
        {"#....#", 0, 6, false, false, 0},
        {".#.#+.", 1, 5, false, false, 0},
        {".....+", 5, 6, true, true, 0},
        {"#+#+#+", 0, 6, true, false, 2},
        {".+#+#.", 1, 5, true, false, 2},   // the repeat is found within the span
        {"#++#++", 0, 6, true, false, 0},   // every three: not a repeat the drawing uses
        {"#+#+##", 0, 6, true, false, 0},   // broken at the end
        {"#.#.#.", 0, 5, false, false, 0},  // holes are never a pattern
    };
    DecodedImage image;
    image.width = 6;
    image.height = static_cast<int>(std::size(cases));
    for (const auto& k : cases) {
        for (const char c : k.row) image.pixels.push_back(c == '#' ? 0x336699u : c == '+' ? 0x336698u : 0x000000u);
    }
    Picture p;
    ASSERT_TRUE(platform::cutCells(image, 6, image.height, 0, 1, true, Rgb{}, true, p));
    ASSERT_EQ(p.rowSpans.size(), 1u);
    ASSERT_EQ(p.rowSpans[0].size(), std::size(cases));
    for (std::size_t y = 0; y < std::size(cases); ++y) {
        const auto& s = p.rowSpans[0][y];
        if (cases[y].first == cases[y].end) {
            EXPECT_EQ(s.first, s.end) << cases[y].row;
            continue;
        }
        EXPECT_EQ(s.first, cases[y].first) << cases[y].row;
        EXPECT_EQ(s.end, cases[y].end) << cases[y].row;
        EXPECT_EQ(s.solid, cases[y].solid) << cases[y].row;
        EXPECT_EQ(s.flat, cases[y].flat) << cases[y].row;
        EXPECT_EQ(s.period, cases[y].period) << cases[y].row;
    }

    // Changing pixels by hand and describing again brings the spans and the opaque flag up to date.
    std::fill(p.cells[0].begin(), p.cells[0].end(), platform::OpaqueAlpha | 0x123456u);
    platform::describeCells(p);
    EXPECT_TRUE(p.cellOpaque[0]);
    for (const auto& s : p.rowSpans[0]) {
        EXPECT_EQ(s.first, 0);
        EXPECT_EQ(s.end, 6);
        EXPECT_TRUE(s.solid);
        EXPECT_TRUE(s.flat);
    }
}

}  // namespace

// assets_test.cpp -- checks every committed picture against what the game and its players rely on.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The defaulted <=> lets colours act as keys of std::set and std::map in coloursOf and the colour
// counts.
struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend auto operator<=>(const Rgb&, const Rgb&) = default;
};

// GoogleTest looks this up to print colours in failure messages instead of raw bytes.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kCyan{0, 255, 255};

// Paths are relative to SKYHOOK_SOURCE_DIR. An absent or unreadable file gives an empty vector,
// because the stream fails and both iterators compare equal.
std::vector<unsigned char> readAsset(const std::string& name) {
    std::ifstream in(std::string(SKYHOOK_SOURCE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores every length and dimension in network order. For example, bytes 00 00 00 0D give 13,
// the length of an IHDR body.
std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

struct Chunk {
    std::string type;
    std::vector<unsigned char> body;
    bool crcOk = false;
};

// Walks the chunks of a PNG file; an empty result means the signature or a length is wrong.
std::vector<Chunk> pngChunks(const std::vector<unsigned char>& file) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || !std::equal(kSignature, kSignature + 8, file.begin())) return {};
    std::vector<Chunk> out;
    std::size_t pos = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, so it spans 12 +
    // length bytes. An IHDR chunk with a 13-byte body spans 25.
    while (pos + 12 <= file.size()) {
        std::uint32_t length = bigEndian(&file[pos]);
        // A length that would run past the end of the file makes the whole file count as
        // malformed.
        if (pos + 12 + length > file.size()) return {};
        Chunk c;
        c.type.assign(file.begin() + pos + 4, file.begin() + pos + 8);
        c.body.assign(file.begin() + pos + 8, file.begin() + pos + 8 + length);
        // The CRC covers the type and the body but not the length field, hence the start at pos +
        // 4.
        uLong crc = crc32(0L, &file[pos + 4], 4 + length);
        c.crcOk = crc == bigEndian(&file[pos + 8 + length]);
        out.push_back(std::move(c));
        pos += 12 + length;
    }
    // Any bytes left over that are too few for another chunk mean trailing data, and the file is
    // rejected.
    return pos == file.size() ? out : std::vector<Chunk>{};
}

// Pixels are stored row by row, so (x, y) sits at y * width + x. A width of 0 marks a failed
// decode.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    bool valid() const { return width > 0; }
};

// The simplified libpng API converts palette images to 8-bit RGB triplets. Any failure returns the
// default Picture, whose valid() is false.
Picture decode(const std::vector<unsigned char>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture out;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return out;
    image.format = PNG_FORMAT_RGB;
    // The buffer is sized after the format is set, so it holds exactly 3 bytes per pixel.
    std::vector<unsigned char> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return out;
    out.width = int(image.width);
    out.height = int(image.height);
    for (std::size_t i = 0; i + 2 < buffer.size(); i += 3) out.pixels.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
    return out;
}

Picture loadPicture(const std::string& name) { return decode(readAsset(name)); }

// The sheet is cut into cw by ch cells numbered row by row. For example, the 256-wide sprite sheet
// with 32-pixel cells has 8 cells across, so index 10 starts at column 2 of row 1, at pixel (64,
// 32).
Picture cell(const Picture& p, int index, int cw, int ch) {
    Picture out;
    out.width = cw;
    out.height = ch;
    int across = p.width / cw;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) out.pixels.push_back(p.at((index % across) * cw + x, (index / across) * ch + y));
    return out;
}

// The result is a horizontal flip: column x takes the colour of column width - 1 - x.
Picture mirrored(const Picture& p) {
    Picture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) out.pixels[std::size_t(y) * p.width + x] = p.at(p.width - 1 - x, y);
    return out;
}

std::set<Rgb> coloursOf(const Picture& p) { return {p.pixels.begin(), p.pixels.end()}; }

// ---------------------------------------------------------------------------------------------
// File format of every picture.

struct PictureRow {
    const char* name;
    int width, height, bitDepth;
};

// The width, height and bit depth must match the IHDR chunk of each file exactly.
const PictureRow kPictures[] = {
    {"graphics/angles.png", 81, 41, 8},   {"graphics/brick.png", 20, 18, 8},
    {"graphics/boss.png", 240, 320, 4},   {"graphics/back.png", 240, 320, 8},
    {"graphics/cloud1.png", 221, 96, 8},  {"graphics/cloud2.png", 142, 96, 8},
    {"graphics/cloud3.png", 184, 96, 8},  {"graphics/cloud4.png", 222, 96, 8},
    {"graphics/cloud5.png", 240, 96, 8},  {"graphics/hook.png", 80, 16, 4},
    {"graphics/sprite.png", 256, 64, 8},  {"graphics/gameover.png", 196, 40, 4},
    {"graphics/welcome.png", 190, 191, 8},
};

void PrintTo(const PictureRow& row, std::ostream* os) { *os << row.name; }

class AssetPictureFormat : public ::testing::TestWithParam<PictureRow> {};

TEST_P(AssetPictureFormat, IsAPaletteImageOfTheRightSizeAndDepthWithoutTransparencyChunk) {
    const PictureRow& row = GetParam();
    std::vector<unsigned char> file = readAsset(row.name);
    ASSERT_FALSE(file.empty()) << row.name << " is missing";
    std::vector<Chunk> chunks = pngChunks(file);
    // A palette image needs at least IHDR, PLTE, IDAT and IEND, hence the minimum of four chunks.
    ASSERT_GE(chunks.size(), 4u) << "not a well-formed PNG";
    ASSERT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    // In the 13-byte IHDR body, bytes 0 to 3 hold the width, 4 to 7 the height, 8 the bit depth, 9
    // the colour type and 12 the interlace method.
    const std::vector<unsigned char>& h = chunks.front().body;
    ASSERT_EQ(h.size(), 13u);
    EXPECT_EQ(int(bigEndian(&h[0])), row.width);
    EXPECT_EQ(int(bigEndian(&h[4])), row.height);
    EXPECT_EQ(h[8], row.bitDepth);
    EXPECT_EQ(h[9], 3) << "colour type must be palette";
    EXPECT_EQ(h[12], 0) << "interlaced";
    std::size_t paletteEntries = 0;
    for (const Chunk& c : chunks) {
        EXPECT_TRUE(c.crcOk) << c.type << " chunk has a bad CRC";
        EXPECT_NE(c.type, "tRNS") << "transparency must come from the mask colour only";
        // Each PLTE entry is 3 bytes. A palette may not have more entries than the bit depth can
        // index: 16 at depth 4, 256 at depth 8.
        if (c.type == "PLTE") paletteEntries = c.body.size() / 3;
    }
    EXPECT_GE(paletteEntries, 1u);
    EXPECT_LE(paletteEntries, std::size_t(1) << row.bitDepth);

    // The picture must also decode through libpng at the same size, not merely parse chunk by
    // chunk.
    Picture p = decode(file);
    ASSERT_TRUE(p.valid()) << "libpng could not decode " << row.name;
    EXPECT_EQ(p.width, row.width);
    EXPECT_EQ(p.height, row.height);
}

// Test names after the file: All/AssetPictureFormat.IsAPalette.../angles
std::string fileStem(const char* path) {
    std::string s(path);
    s = s.substr(s.rfind('/') + 1);
    return s.substr(0, s.find('.'));
}

INSTANTIATE_TEST_SUITE_P(All, AssetPictureFormat, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return fileStem(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Launcher dial.

TEST(AssetDial, NinetyDegreeStrokeFillsColumn39FromTheTopAndMarksAreSpaced) {
    Picture p = loadPicture("graphics/angles.png");
    ASSERT_TRUE(p.valid());
    const Rgb grey{33, 32, 33};
    // Column 39 is grey in rows 0 to 6 and black at row 7, with black on both sides at row 3, so
    // the stroke is exactly one pixel wide.
    for (int y = 0; y <= 6; ++y) EXPECT_EQ(p.at(39, y), grey) << "row " << y;
    EXPECT_EQ(p.at(39, 7), kBlack) << "the stroke is 7 pixels long";
    EXPECT_EQ(p.at(38, 3), kBlack);
    EXPECT_EQ(p.at(40, 3), kBlack);
    // The 0 and 180 degree strokes lie on the bottom row at both ends.
    EXPECT_EQ(p.at(1, 40), grey);
    EXPECT_EQ(p.at(77, 40), grey);
}

TEST(AssetDial, HasThirteenMarksFiveStrokesAndEightGlintedDots) {
    Picture p = loadPicture("graphics/angles.png");
    ASSERT_TRUE(p.valid());
    const Rgb grey{33, 32, 33};
    // Group the marks by 8-connected flood fill.
    std::vector<int> label(p.pixels.size(), -1);
    std::vector<std::vector<std::pair<int, int>>> marks;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Each unlabelled non-black pixel starts a new mark. Pixels are labelled when pushed
            // rather than when popped, so none enters the stack twice.
            if (p.at(x, y) == kBlack || label[std::size_t(y) * p.width + x] >= 0) continue;
            std::vector<std::pair<int, int>> stack{{x, y}}, members;
            label[std::size_t(y) * p.width + x] = int(marks.size());
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                members.push_back({cx, cy});
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                        std::size_t i = std::size_t(ny) * p.width + nx;
                        if (p.at(nx, ny) == kBlack || label[i] >= 0) continue;
                        label[i] = int(marks.size());
                        stack.push_back({nx, ny});
                    }
            }
            marks.push_back(members);
        }
    // Thirteen connected groups must result; a stray pixel or two marks touching would change the
    // count.
    ASSERT_EQ(marks.size(), 13u);
    int strokes = 0, dots = 0;
    for (const auto& m : marks) {
        int bright = 0;
        for (auto [x, y] : m)
            if (!(p.at(x, y) == grey)) ++bright;
        if (bright == 0) {
            ++strokes;
            EXPECT_GE(m.size(), 5u);
            EXPECT_LE(m.size(), 7u);
        } else {
            ++dots;
            EXPECT_EQ(bright, 1);
            EXPECT_GE(m.size(), 2u);
            EXPECT_LE(m.size(), 3u);
        }
    }
    EXPECT_EQ(strokes, 5);
    EXPECT_EQ(dots, 8);
}

// ---------------------------------------------------------------------------------------------
// Brick and sky: fully opaque pictures.

TEST(AssetBrick, BevelAndCornersHoldTheirColoursAndNothingIsBlack) {
    Picture p = loadPicture("graphics/brick.png");
    ASSERT_TRUE(p.valid());
    // The bevel is light along the top and left edges and dark along the bottom and right edges.
    // The four corner pixels take the sky colour instead.
    const Rgb light{204, 204, 204}, dark{71, 71, 71}, face{146, 146, 146}, sky{0, 146, 255};
    for (int x = 2; x <= 17; ++x)
        for (int y : {0, 1}) EXPECT_EQ(p.at(x, y), light) << x << "," << y;
    for (int x = 2; x <= 17; ++x)
        for (int y : {16, 17}) EXPECT_EQ(p.at(x, y), dark) << x << "," << y;
    for (int y = 2; y <= 15; ++y) {
        EXPECT_EQ(p.at(0, y), light);
        EXPECT_EQ(p.at(1, y), light);
        EXPECT_EQ(p.at(18, y), dark);
        EXPECT_EQ(p.at(19, y), dark);
    }
    for (auto [x, y] : {std::pair{0, 0}, {19, 0}, {0, 17}, {19, 17}}) EXPECT_EQ(p.at(x, y), sky);
    std::map<Rgb, int> counts;
    for (const Rgb& c : p.pixels) ++counts[c];
    EXPECT_EQ(counts.count(kBlack), 0u);
    // The face spans columns 2 to 17 and rows 2 to 15, 16 by 14 = 224 pixels, so more than 112
    // mid-grey pixels means most of it.
    EXPECT_GT(counts[face], 16 * 14 / 2) << "the face is mostly mid grey";
}

TEST(AssetSky, RunsFromTopToBottomColourWithoutBlackAndDithersUpHigh) {
    Picture p = loadPicture("graphics/back.png");
    ASSERT_TRUE(p.valid());
    for (int x = 0; x < p.width; ++x) {
        EXPECT_EQ(p.at(x, 0), (Rgb{0, 117, 255}));
        EXPECT_EQ(p.at(x, 319), (Rgb{0, 182, 255}));
    }
    // Dithered rows vary around the straight gradient; blocks of four rows (the dither
    // pattern's height) brighten steadily.
    double blockSum = 0, previousBlock = 0;
    bool dithered = false;
    for (int y = 0; y < p.height; ++y) {
        double sum = 0;
        std::set<int> shades;
        for (int x = 0; x < p.width; ++x) {
            Rgb c = p.at(x, y);
            ASSERT_EQ(c.r, 0);
            ASSERT_EQ(c.b, 255);
            sum += c.g;
            shades.insert(c.g);
        }
        double mean = sum / p.width;
        // The green channel should follow a straight line from 117 at the top to 182 at row 319.
        // For example, row 160 should average 117 + 65 * 160 / 319, about 149.6, within 2.
        double ideal = 117 + 65.0 * y / 319;
        EXPECT_NEAR(mean, ideal, 2.0) << "row " << y;
        blockSum += mean;
        // Rows are summed in blocks of four, closing at y = 3, 7, ... 319, so the 320 rows make
        // exactly 80 blocks. previousBlock starts at 0, so the first block always passes.
        if (y % 4 == 3) {
            EXPECT_GE(blockSum, previousBlock) << "rows " << y - 3 << " to " << y;
            previousBlock = blockSum;
            blockSum = 0;
        }
        // Dithering counts as present if any row in the upper half has at least two green shades.
        if (y < 160 && shades.size() >= 2) dithered = true;
    }
    EXPECT_TRUE(dithered);
}

// ---------------------------------------------------------------------------------------------
// Cloud bands.

struct CloudRow {
    // highestTop is the smallest first non-black row over all columns, and solidFrom is the
    // largest. From solidFrom down to row 63 every column is solid band colour.
    const char* name;
    Rgb band;
    int highestTop, solidFrom;
};

const CloudRow kClouds[] = {
    {"graphics/cloud1.png", {24, 181, 255}, 13, 20},  {"graphics/cloud2.png", {66, 198, 255}, 17, 23},
    {"graphics/cloud3.png", {132, 222, 255}, 22, 30}, {"graphics/cloud4.png", {189, 239, 255}, 29, 40},
    {"graphics/cloud5.png", {255, 255, 255}, 35, 50},
};

void PrintTo(const CloudRow& row, std::ostream* os) { *os << row.name; }

class AssetCloud : public ::testing::TestWithParam<CloudRow> {};

TEST_P(AssetCloud, BandHasItsBumpRowsEndsAtRow63AndTilesSideways) {
    const CloudRow& row = GetParam();
    Picture p = loadPicture(row.name);
    ASSERT_TRUE(p.valid());
    const Rgb pale{198, 231, 239};
    // Only the white band may carry the pale rim, and only above solidFrom.
    const bool rimmed = row.band == Rgb{255, 255, 255};
    std::vector<int> tops;
    for (int x = 0; x < p.width; ++x) {
        int top = 0;
        while (top < p.height && p.at(x, top) == kBlack) ++top;
        tops.push_back(top);
        for (int y = top; y <= 63; ++y) {
            Rgb c = p.at(x, y);
            bool ok = c == row.band || (rimmed && c == pale && y < row.solidFrom);
            ASSERT_TRUE(ok) << "column " << x << " row " << y << " is not band colour";
        }
        for (int y = 64; y < 96; ++y) ASSERT_EQ(p.at(x, y), kBlack) << "column " << x << " row " << y;
    }
    EXPECT_EQ(*std::min_element(tops.begin(), tops.end()), row.highestTop);
    EXPECT_EQ(*std::max_element(tops.begin(), tops.end()), row.solidFrom);
    for (int x = 0; x < p.width; ++x) EXPECT_EQ(p.at(x, row.solidFrom), row.band);
    // Across the wrap the outline steps no more than it does anywhere inside the picture.
    int largestStep = 0;
    for (int x = 1; x < p.width; ++x) largestStep = std::max(largestStep, std::abs(tops[x] - tops[x - 1]));
    // The band tiles sideways, so the last column sits beside the first. Their height difference
    // may be no larger than the steepest step found between neighbouring columns inside the
    // picture.
    EXPECT_LE(std::abs(tops.front() - tops.back()), largestStep);
    if (rimmed) {
        EXPECT_TRUE(coloursOf(p).count(pale)) << "the near band has a pale rim";
    }
}

INSTANTIATE_TEST_SUITE_P(All, AssetCloud, ::testing::ValuesIn(kClouds),
                         [](const auto& info) { return fileStem(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Hook strip and climber sheet: mirrored pairs and attachment points.

TEST(AssetHook, RightHandFramesMirrorTheLeftAndTheWireMeetsTheTail) {
    Picture p = loadPicture("graphics/hook.png");
    ASSERT_TRUE(p.valid());
    Picture frames[5];
    // The 80-pixel strip holds five 16 by 16 frames. Frames 0 and 4, and 1 and 3, are mirror
    // pairs, and frame 2 is the middle one.
    for (int i = 0; i < 5; ++i) frames[i] = cell(p, i, 16, 16);
    EXPECT_EQ(mirrored(frames[0]).pixels, frames[4].pixels);
    EXPECT_EQ(mirrored(frames[1]).pixels, frames[3].pixels);
    EXPECT_NE(frames[0].pixels, frames[2].pixels);
    // The game ties the wire 3 px below the cell centre and 3 px across per step of heading.
    for (int i = 0; i < 5; ++i) {
        // t runs from -2 to 2, so the tail pixel must be at x = 8 - 3t on row 11: x is 14 for
        // frame 0, 8 for frame 2 and 2 for frame 4.
        int t = i - 2;
        EXPECT_NE(frames[i].at(8 - 3 * t, 11), kBlack) << "frame " << i;
    }
    std::set<Rgb> colours = coloursOf(p);
    for (Rgb c : {Rgb{198, 198, 198}, Rgb{231, 247, 247}, Rgb{41, 41, 41}}) EXPECT_TRUE(colours.count(c));
}

TEST(AssetClimber, SixteenCellsInMirrorPairsCentredWithTwoPigtailPositions) {
    Picture p = loadPicture("graphics/sprite.png");
    ASSERT_TRUE(p.valid());
    Picture cells[16];
    // The 256 by 64 sheet holds two rows of eight 32-pixel cells. Each even cell is mirrored in
    // the odd cell after it, and cell i of the top row must differ from cell i + 8 below it.
    for (int i = 0; i < 16; ++i) cells[i] = cell(p, i, 32, 32);
    for (int i = 0; i < 16; i += 2) EXPECT_EQ(mirrored(cells[i]).pixels, cells[i + 1].pixels) << "cells " << i;
    for (int i = 0; i < 8; ++i) EXPECT_NE(cells[i].pixels, cells[i + 8].pixels) << "pigtails of cell " << i;
    for (int i = 0; i < 8; i += 2)
        for (int j = i + 2; j < 8; j += 2) EXPECT_NE(cells[i].pixels, cells[j].pixels) << i << " vs " << j;
    for (int i = 0; i < 16; ++i) {
        int left = 32, right = -1, top = 32, bottom = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!(cells[i].at(x, y) == kBlack)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "cell " << i << " is empty";
        // The bounding box of the non-black pixels must centre within 3 pixels of 15.5, the middle
        // of a 32-pixel cell, on both axes. The box must also span at least 19 rows.
        EXPECT_NEAR((left + right) / 2.0, 15.5, 3.0) << "cell " << i;
        EXPECT_NEAR((top + bottom) / 2.0, 15.5, 3.0) << "cell " << i;
        EXPECT_GE(bottom - top, 18) << "cell " << i << " is too small to read";
    }
    std::set<Rgb> colours = coloursOf(p);
    const Rgb outline{40, 24, 16}, white{255, 255, 255}, teal{0, 116, 120}, red{224, 40, 40}, hair{144, 80, 40};
    for (Rgb c : {outline, white, teal, red, hair}) EXPECT_TRUE(colours.count(c));
}

// ---------------------------------------------------------------------------------------------
// Signs and screens.

TEST(AssetGameOver, SteelLettersInDarkBlueOutlineOnBlack) {
    Picture p = loadPicture("graphics/gameover.png");
    ASSERT_TRUE(p.valid());
    std::map<Rgb, int> counts;
    for (const Rgb& c : p.pixels) ++counts[c];
    const Rgb steel{128, 165, 202}, outline{0, 53, 88};
    EXPECT_GT(counts[steel], 500);
    EXPECT_GT(counts[outline], 500);
    // More than a quarter of the sign must be black background, and its top and bottom rows must
    // be entirely black.
    EXPECT_GT(counts[kBlack], p.width * p.height / 4);
    for (int x = 0; x < p.width; ++x) {
        EXPECT_EQ(p.at(x, 0), kBlack);
        EXPECT_EQ(p.at(x, p.height - 1), kBlack);
    }
    // Steel face pixels never touch the black background directly: the outline is closed.
    for (int y = 1; y + 1 < p.height; ++y)
        for (int x = 1; x + 1 < p.width; ++x)
            if (p.at(x, y) == steel) {
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    ASSERT_NE(p.at(x + dx, y + dy), kBlack) << x << "," << y;
            }
}

TEST(AssetWelcome, CyanIsOnlyBackgroundMetByOutlinesAndBlackOutlinesAreDrawn) {
    Picture p = loadPicture("graphics/welcome.png");
    ASSERT_TRUE(p.valid());
    // The four corners of the 190 by 191 picture must be cyan.
    for (auto [x, y] : {std::pair{0, 0}, {189, 0}, {0, 190}, {189, 190}}) EXPECT_EQ(p.at(x, y), kCyan);
    // Cyan is never a paint colour: wherever the background (or a hole in the art, like the
    // hook's ring) meets the drawing, it meets a black outline or the title's drop shadow.
    const Rgb titleShadow{24, 40, 120};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (!(p.at(x, y) == kCyan)) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                Rgb n = p.at(nx, ny);
                // Cyan may border only cyan, black outline or the title shadow, so any fill colour
                // next to cyan fails at once.
                ASSERT_TRUE(n == kCyan || n == kBlack || n == titleShadow) << "cyan meets a fill at " << nx << "," << ny;
            }
        }
    std::map<Rgb, int> counts;
    for (const Rgb& c : p.pixels) ++counts[c];
    const Rgb white{255, 255, 255}, shoe{224, 40, 40};
    EXPECT_GT(counts[kBlack], 300) << "black outlines";
    EXPECT_GT(counts[white], 300) << "white title letters and top";
    EXPECT_GT(counts[shoe], 20) << "red shoes";
    // More than a fifth of the picture must be cyan background.
    EXPECT_GT(counts[kCyan], p.width * p.height / 5);
}

TEST(AssetBoss, EditorWindowWithBlackTextInAWhiteArea) {
    Picture p = loadPicture("graphics/boss.png");
    ASSERT_TRUE(p.valid());
    std::map<Rgb, int> counts;
    for (const Rgb& c : p.pixels) ++counts[c];
    const Rgb white{255, 255, 255};
    EXPECT_GT(counts[white], p.width * p.height / 2) << "the text area fills most of the window";
    int textInk = 0, menuInk = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (!(p.at(x, y) == kBlack)) continue;
            // Black pixels in the top 32 rows count as menu ink, and all black below them counts
            // as the text area's ink.
            if (y < 32)
                ++menuInk;
            else
                ++textInk;
        }
    EXPECT_GT(menuInk, 50) << "menu names";
    EXPECT_GT(textInk, 200) << "the to-do list";
    // Black appears only as text on white or light grey: never at the window's border.
    for (int x = 0; x < p.width; ++x) {
        EXPECT_NE(p.at(x, 0), kBlack);
        EXPECT_NE(p.at(x, p.height - 1), kBlack);
    }
}

}  // namespace

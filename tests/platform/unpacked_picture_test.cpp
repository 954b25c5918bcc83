// unpacked_picture_test.cpp -- the browser build's unpacked pictures: the game's own come back pixel for pixel, damaged files are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "platform/picture.h"
#include "platform/unpacked_picture.h"

namespace {

using platform::DecodedImage;

// The asset name given to each reader; every refusal in the damaged-file test must come back
// prefixed with it and ": ".
const std::string Name = "incbin::graphics/test.png";

// colours distinct pixel values, repeated over width x height in a scattered order.
DecodedImage pictureOf(int width, int height, int colours) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        // Pixel i takes colour number (i * 7919) % colours, which scatters the numbers over the
        // picture. 0x010305 is odd, so multiplying by it modulo 2^24 gives a distinct 24-bit value
        // for each distinct number, and the picture holds as many distinct pixels as colour
        // numbers occur. With colours 1 every pixel is 0.
        image.pixels.push_back(static_cast<std::uint32_t>((i * 7919) % colours) * 0x010305u % 0x01000000u);
    }
    return image;
}

// Compares both sides and every pixel, tagging each failure with what so a table case can be told
// apart.
void expectSame(const DecodedImage& got, const DecodedImage& want, const std::string& what) {
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
    EXPECT_EQ(got.pixels, want.pixels) << what;
}

// A picture of the given colour numbers, one row: colour n is 0x010305 * (n + 1).
DecodedImage rowOf(const std::vector<int>& colourNumbers) {
    DecodedImage image;
    image.width = static_cast<int>(colourNumbers.size());
    image.height = 1;
    // Number n is stored as (n + 1) * 0x010305, so colour 0 is 0x010305 and never 0.
    for (const int n : colourNumbers) image.pixels.push_back(static_cast<std::uint32_t>(n + 1) * 0x010305u);
    return image;
}

// n pixels of colour c, then whatever follows.
std::vector<int> run(int n, int c, std::vector<int> rest = {}) {
    std::vector<int> out(static_cast<std::size_t>(n), c);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// n pixels no two alike in a row.
std::vector<int> mixed(int n) {
    std::vector<int> out;
    // Cycling 0, 1, 2 keeps neighbours unequal, so no run can form and the coder must write these
    // pixels as they stand.
    for (int i = 0; i < n; ++i) out.push_back(i % 3);
    return out;
}

TEST(UnpackedPicture, ComesBackExactlyWithItsColoursNamedAndRunLengthCoded) {
    struct Case {
        std::string what;
        DecodedImage image;
        std::size_t size;  // of the file: 20 bytes of header, 4 a colour, then the code
    };
    // Code sizes follow the records shown in the damaged-file test: a run of n is two bytes, 257 -
    // n and its colour, and n pixels as they stand are n - 1 followed by n bytes. So 129 alike is
    // a run of 128 plus a one-pixel record, 2 + 2, and 128 mixed is 1 + 128. 1200 alike needs ten
    // records because 1200 / 128 rounds up to 10. Past 256 colours no colours are named and each
    // pixel takes 4 bytes: 1200 * 4 = 4800.
    const Case cases[] = {
        {"one pixel", rowOf({0}), 20 + 4 + 2},
        {"a run of 3 is a run", rowOf(run(3, 0)), 20 + 4 + 2},
        {"runs of 2 stand as they are", rowOf({0, 0, 1, 1}), 20 + 8 + 5},
        {"the longest run, 128", rowOf(run(128, 0)), 20 + 4 + 2},
        {"129 is two records", rowOf(run(129, 0)), 20 + 4 + 4},
        {"130 is two runs", rowOf(run(130, 0, {1})), 20 + 8 + 6},
        {"128 as they stand", rowOf(mixed(128)), 20 + 12 + 129},
        {"129 as they stand", rowOf(mixed(129)), 20 + 12 + 131},
        {"mixed then a run", rowOf([] {
             std::vector<int> colours = mixed(5);  // ends in colour 1
             const std::vector<int> rest = run(4, 2);
             colours.insert(colours.end(), rest.begin(), rest.end());
             return colours;
         }()),
         20 + 12 + 6 + 2},
        {"one colour over 1200 pixels", pictureOf(40, 30, 1), 20 + 4 + 10 * 2},
        {"as many colours as a byte names", pictureOf(40, 30, 256), 0},
        {"one more: every pixel written out", pictureOf(40, 30, 257), 20 + 4800},
        {"4096 colours", pictureOf(64, 64, 4096), 20 + 16384},
    };
    for (const Case& k : cases) {
        const std::vector<unsigned char> file = platform::unpackedPicture(k.image);
        // A size of 0 skips only the length check; the round trip is still checked.
        if (k.size != 0) {
            EXPECT_EQ(file.size(), k.size) << k.what;
        }
        expectSame(platform::readUnpackedPicture(file, Name), k.image, k.what);
    }
}

// What the page's build does to each of the game's pictures, checked against the desktop's decoding.
TEST(UnpackedPicture, TheGamesPicturesMatchTheirPngs) {
    int pictures = 0;
    // Each .png in the graphics directory is decoded as the desktop does, unpacked, then read back
    // and compared pixel for pixel.
    for (const auto& entry : std::filesystem::directory_iterator(SKYHOOK_SOURCE_DIR "/graphics")) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const DecodedImage decoded = platform::decodePng(png, entry.path().string());
        const std::vector<unsigned char> file = platform::unpackedPicture(decoded);
        // The colour count's low two bytes at offset 16 must be nonzero, so each of the game's
        // pictures has to fit the named-colour form.
        EXPECT_NE(file[16] | file[17] << 8, 0) << entry.path() << ": named colours, not every pixel written out";
        expectSame(platform::readUnpackedPicture(file, entry.path().string()), decoded, entry.path().string());
        ++pictures;
    }
    // A floor on the count makes a missing or emptied directory fail instead of passing with
    // nothing checked.
    EXPECT_GE(pictures, 13);
}

// Damaged or foreign files, each in a buffer of exactly its size, with the exact refusal.
TEST(UnpackedPicture, DamagedFilesGetTheirExactVerdict) {
    // Colours 0 0 0 1 2 3: a run of three, then three as they stand.
    const std::vector<unsigned char> good = platform::unpackedPicture(rowOf({0, 0, 0, 1, 2, 3}));
    // 257 - 3 = 254 heads a run of three of colour 0, and 3 - 1 = 2 heads three pixels as they
    // stand: colours 1, 2 and 3.
    const std::vector<unsigned char> code = {257 - 3, 0, 3 - 1, 1, 2, 3};
    ASSERT_EQ(std::vector<unsigned char>(good.end() - 6, good.end()), code);
    // good is 20 header bytes, 16 for four colours and 6 of code, 42 in all, so the code starts at
    // 36.
    const std::size_t codeAt = good.size() - 6;
    // with overwrites bytes at an offset and keeps the length; cut drops bytes from the end.
    const auto with = [&](std::size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> file = good;
        for (std::size_t i = 0; i < bytes.size(); ++i) file[at + i] = bytes[i];
        return file;
    };
    const auto cut = [&](const std::vector<unsigned char>& file, long bytes) {
        return std::vector<unsigned char>(file.begin(), file.end() - bytes);
    };
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    const std::vector<unsigned char> direct = platform::unpackedPicture(pictureOf(20, 20, 300));
    struct Case {
        std::string what;
        std::vector<unsigned char> file;
        std::string verdict;
    };
    // The patches hit the header's little-endian fields: width at 8, height at 12 and colour count
    // at 16. So 0x01, 0x10 reads as 4097 and 0x01, 0x01 as 257. Cutting 7 bytes from 42 leaves 15
    // after the header. A run byte of 253 means four, and four plus the three that follow makes 7
    // pixels.
    const std::vector<Case> cases = {
        {"a PNG", fixtures::encodeRgbPng(2, 1, {0x102030, 0x405060}),
         "a PNG, which this build cannot decode: its pictures are unpacked when it is built"},
        {"empty", {}, "not an unpacked picture"},
        {"header cut short", cut(good, static_cast<long>(good.size()) - 19), "not an unpacked picture"},
        {"another kind", with(0, {'G', 'I', 'F', '8'}), "not an unpacked picture"},
        {"no width", with(8, {0, 0, 0, 0}), "a picture of 0 x 1 pixels, where each side must be 1 to 4096"},
        {"4097 tall", with(12, {0x01, 0x10, 0, 0}), "a picture of 6 x 4097 pixels, where each side must be 1 to 4096"},
        {"257 colours", with(16, {0x01, 0x01, 0, 0}), "names 257 colours, more than 256"},
        {"colours cut short", cut(good, 6 + 1), "holds 15 bytes after its header, where 4 colours take 16"},
        {"direct pixels cut short", cut(direct, 1),
         "holds 1599 bytes after its header, where a 20 x 20 picture's pixels take 1600"},
        {"code without its last byte", cut(good, 1), "its pixels' run-length code breaks off after 3 of 6 pixels"},
        {"code without its last record", cut(good, 4), "its pixels' run-length code breaks off after 3 of 6 pixels"},
        {"a run without its colour", cut(good, 5), "its pixels' run-length code breaks off after 0 of 6 pixels"},
        {"a run of four", with(codeAt, {257 - 4}), "its pixels' run-length code runs past the last of its 6 pixels"},
        {"four as they stand", with(codeAt + 2, {4 - 1}),
         "its pixels' run-length code runs past the last of its 6 pixels"},
        {"a byte more", longer, "holds 1 more bytes after its last pixel"},
        {"a pixel names no colour", with(good.size() - 1, {4}), "a pixel names colour 4 of 4"},
        {"a run names no colour", with(codeAt + 1, {255}), "a pixel names colour 255 of 4"},
    };
    for (const Case& c : cases) {
        // A fresh vector holding only the file's bytes is what both readers are given.
        const std::vector<unsigned char> exact(c.file.begin(), c.file.end());
        const std::string message = fixtures::assetErrorOf([&] { platform::readUnpackedPicture(exact, Name); });
        EXPECT_EQ(message, Name + ": " + c.verdict) << c.what;
        // The header alone, as a picture kept packed until drawn is loaded: refused with the same words where
        // the damage lies in it, read as the size otherwise.
        const bool inHeader = c.verdict.starts_with("a PNG") || c.verdict.starts_with("not an unpacked") ||
                              c.verdict.starts_with("a picture of");
        // When the damage lies past the header, the size reader is expected not to refuse, so the
        // expected message is empty.
        const std::string sizeMessage = fixtures::assetErrorOf([&] { platform::readUnpackedSize(exact, Name); });
        EXPECT_EQ(sizeMessage, inHeader ? message : "") << c.what;
    }
    // The direct form's header still gives its size, 20 x 20, even though no colours are named.
    const platform::PictureSize size = platform::readUnpackedSize(direct, Name);
    EXPECT_EQ(size.width, 20);
    EXPECT_EQ(size.height, 20);
    // PackBits' no-op record (128) is passed over.
    std::vector<unsigned char> withNoOp(good.begin(), good.begin() + static_cast<long>(codeAt));
    // The 128 byte goes just before the first record, and the decoded row must come out unchanged.
    withNoOp.push_back(128);
    withNoOp.insert(withNoOp.end(), code.begin(), code.end());
    expectSame(platform::readUnpackedPicture(withNoOp, Name), rowOf({0, 0, 0, 1, 2, 3}), "with a no-op record");
}

}  // namespace

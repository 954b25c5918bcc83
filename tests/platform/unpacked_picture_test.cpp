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

const std::string Name = "incbin::graphics/test.png";

// colours distinct pixel values, repeated over width x height in a scattered order.
DecodedImage pictureOf(int width, int height, int colours) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i) {
        image.pixels.push_back(static_cast<std::uint32_t>((i * 7919) % colours) * 0x010305u % 0x01000000u);
    }
    return image;
}

void expectSame(const DecodedImage& got, const DecodedImage& want, const std::string& what) {
    EXPECT_EQ(got.width, want.width) << what;
    EXPECT_EQ(got.height, want.height) << what;
    EXPECT_EQ(got.pixels, want.pixels) << what;
}

TEST(UnpackedPicture, ComesBackExactlyAtAByteAPixelUpTo256Colours) {
    struct Case {
        int width, height, colours;
        std::size_t size;  // of the file: 20 bytes of header, then the colours and a byte a pixel, or 4 bytes a pixel
    };
    const Case cases[] = {
        {1, 1, 1, 20 + 4 + 1},
        {9, 7, 2, 20 + 8 + 63},
        {40, 30, 256, 20 + 1024 + 1200},  // as many colours as a byte names
        {40, 30, 257, 20 + 4800},         // one more: every pixel written out
        {64, 64, 4096, 20 + 16384},
    };
    for (const Case& k : cases) {
        const DecodedImage image = pictureOf(k.width, k.height, k.colours);
        const std::string what = std::to_string(k.colours) + " colours";
        const std::vector<unsigned char> file = platform::unpackedPicture(image);
        EXPECT_EQ(file.size(), k.size) << what;
        expectSame(platform::readUnpackedPicture(file, Name), image, what);
    }
}

// What the page's build does to each of the game's pictures, checked against the desktop's decoding.
TEST(UnpackedPicture, TheGamesPicturesMatchTheirPngs) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SKYHOOK_SOURCE_DIR "/graphics")) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const DecodedImage decoded = platform::decodePng(png, entry.path().string());
        const std::vector<unsigned char> file = platform::unpackedPicture(decoded);
        EXPECT_LT(file.size(), 24 + 4 * 256 + decoded.pixels.size()) << entry.path() << ": a byte a pixel";
        expectSame(platform::readUnpackedPicture(file, entry.path().string()), decoded, entry.path().string());
        ++pictures;
    }
    EXPECT_GE(pictures, 13);
}

// Damaged or foreign files, each in a buffer of exactly its size, with the exact refusal.
TEST(UnpackedPicture, DamagedFilesGetTheirExactVerdict) {
    const std::vector<unsigned char> good = platform::unpackedPicture(pictureOf(3, 2, 4));
    ASSERT_EQ(good.size(), 20u + 16 + 6);
    const auto with = [&](std::size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> file = good;
        for (std::size_t i = 0; i < bytes.size(); ++i) file[at + i] = bytes[i];
        return file;
    };
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    struct Case {
        std::string what;
        std::vector<unsigned char> file;
        std::string verdict;
    };
    const std::vector<Case> cases = {
        {"a PNG", fixtures::encodeRgbPng(2, 1, {0x102030, 0x405060}),
         "a PNG, which this build cannot decode: its pictures are unpacked when it is built"},
        {"empty", {}, "not an unpacked picture"},
        {"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 19), "not an unpacked picture"},
        {"another kind", with(0, {'G', 'I', 'F', '8'}), "not an unpacked picture"},
        {"no width", with(8, {0, 0, 0, 0}), "a picture of 0 x 2 pixels, where each side must be 1 to 4096"},
        {"4097 tall", with(12, {0x01, 0x10, 0, 0}), "a picture of 3 x 4097 pixels, where each side must be 1 to 4096"},
        {"257 colours", with(16, {0x01, 0x01, 0, 0}), "names 257 colours, more than 256"},
        {"a pixel short", std::vector<unsigned char>(good.begin(), good.end() - 1),
         "holds 21 bytes after its header where a 3 x 2 picture of 4 colours takes 22"},
        {"a byte more", longer, "holds 23 bytes after its header where a 3 x 2 picture of 4 colours takes 22"},
        {"fewer colours than named", with(16, {3, 0, 0, 0}),
         "holds 22 bytes after its header where a 3 x 2 picture of 3 colours takes 18"},
        {"a pixel names no colour", with(good.size() - 1, {4}), "a pixel names colour 4 of 4"},
        {"a pixel names colour 255", with(good.size() - 2, {255}),
         "a pixel names colour 255 of 4"},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> exact(c.file.begin(), c.file.end());
        const std::string message = fixtures::assetErrorOf([&] { platform::readUnpackedPicture(exact, Name); });
        EXPECT_EQ(message, Name + ": " + c.verdict) << c.what;
    }
}

}  // namespace

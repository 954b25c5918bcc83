// png_reader.cpp -- PNG decoding through libpng's simplified reader: the pictures of the desktop and Windows builds.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/picture.h"

namespace platform {

namespace {

// Frees libpng's state on every way out, including the exceptions thrown below.
struct ImageGuard {
    png_image image;
    ImageGuard() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
};

std::string libpngReason(const png_image& image) {
    const std::string reason(image.message, strnlen(image.message, sizeof image.message));
    return reason.empty() ? std::string("not a readable PNG") : reason;
}

// libpng sizes a chunk's buffer from the length the chunk claims before reading its data, so a few damaged
// bytes could cost gigabytes (a text chunk claiming 1.7 GB in a 120-byte file did). A file held in memory
// cannot hold a chunk longer than what is left of it, so such a claim is refused first.
std::string chunkProblem(std::span<const unsigned char> bytes) {
    constexpr std::size_t SignatureSize = 8;
    constexpr std::size_t HeaderSize = 8;  // length and type; the 4-byte checksum follows the data
    std::size_t pos = SignatureSize;
    while (bytes.size() >= pos + HeaderSize) {
        const unsigned char* p = bytes.data() + pos;
        const std::uint64_t length = (std::uint64_t{p[0]} << 24) | (std::uint64_t{p[1]} << 16) |
                                     (std::uint64_t{p[2]} << 8) | std::uint64_t{p[3]};
        const std::uint64_t left = bytes.size() - pos - HeaderSize;
        if (length + 4 > left) {
            return "a chunk claims " + std::to_string(length) + " bytes where the file has " + std::to_string(left) +
                   " left";
        }
        if (std::memcmp(p + 4, "IEND", 4) == 0) break;
        pos += HeaderSize + static_cast<std::size_t>(length) + 4;
    }
    return {};
}

// Reads the header into the guard's image and checks the size it gives.
void beginRead(ImageGuard& guard, std::span<const unsigned char> bytes, std::string_view name) {
    if (bytes.empty()) throwAssetError(name, "empty file");
    if (const std::string problem = chunkProblem(bytes); !problem.empty()) throwAssetError(name, problem);
    png_image& image = guard.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throwAssetError(name, libpngReason(image));
    if (image.width == 0 || image.height == 0 || image.width > MaxPictureSide || image.height > MaxPictureSide) {
        throwAssetError(name, "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels is larger than " + std::to_string(MaxPictureSide) + " x " + std::to_string(MaxPictureSide));
    }
}

}  // namespace

DecodedImage decodePng(std::span<const unsigned char> bytes, std::string_view name) {
    ImageGuard guard;
    beginRead(guard, bytes, name);
    png_image& image = guard.image;
    image.format = PNG_FORMAT_RGB;
    // Zeroed, so anything libpng composes onto the buffer (an image with its own alpha) lands on black.
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) throwAssetError(name, libpngReason(image));

    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    const unsigned char* p = rgb.data();
    for (auto& pixel : out.pixels) {
        pixel = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
        p += 3;
    }
    return out;
}

DecodedImage decodePicture(std::span<const unsigned char> bytes, std::string_view name) { return decodePng(bytes, name); }

PictureSize pictureSize(std::span<const unsigned char> bytes, std::string_view name) {
    ImageGuard guard;
    beginRead(guard, bytes, name);
    return {static_cast<int>(guard.image.width), static_cast<int>(guard.image.height)};
}

}  // namespace platform

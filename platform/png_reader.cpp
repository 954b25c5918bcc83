// png_reader.cpp -- PNG decoding through libpng's simplified reader: the pictures of the desktop and Windows builds.
#include <png.h>

#include <cstring>
#include <string>

#include "platform/picture.h"

namespace platform {

namespace {

// No picture of the game comes near this; anything bigger is a damaged or hostile header, refused
// before a buffer is sized from it.
constexpr png_uint_32 MaxSide = 4096;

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

[[noreturn]] void fail(std::string_view name, std::string_view reason) {
    std::string message(name);
    message += ": ";
    message += reason;
    throw AssetError(message);
}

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

}  // namespace

DecodedImage decodePng(std::span<const unsigned char> bytes, std::string_view name) {
    if (bytes.empty()) fail(name, "empty file");
    if (const std::string problem = chunkProblem(bytes); !problem.empty()) fail(name, problem);
    ImageGuard guard;
    png_image& image = guard.image;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) fail(name, libpngReason(image));
    if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
        fail(name, "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels is larger than " + std::to_string(MaxSide) + " x " + std::to_string(MaxSide));
    }
    image.format = PNG_FORMAT_RGB;
    // Zeroed, so anything libpng composes onto the buffer (an image with its own alpha) lands on black.
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) fail(name, libpngReason(image));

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

}  // namespace platform

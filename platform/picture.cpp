// picture.cpp -- PNG decoding through libpng's simplified reader, and cutting decoded images into masked cells.
#include "platform/picture.h"

#include <png.h>

#include <cstring>
#include <string>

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

namespace {

// The shortest of 2, 4, 8 and 16 pixels that a run repeats every, over at least two repeats; 0 if none.
std::uint8_t repeatOf(const std::uint32_t* run, int count) {
    for (int period = 2; period <= 16; period *= 2) {
        if (count < 2 * period) return 0;
        bool repeats = true;
        for (int x = period; x < count && repeats; ++x) repeats = run[x] == run[x - period];
        if (repeats) return static_cast<std::uint8_t>(period);
    }
    return 0;
}

}  // namespace

void describeCells(Picture& picture) {
    const int w = picture.cellWidth;
    const int h = picture.cellHeight;
    picture.cellOpaque.assign(picture.cells.size(), false);
    picture.rowSpans.assign(picture.cells.size(), {});
    if (w <= 0 || h <= 0 || w > 0xFFFF) {
        picture.rowSpans.clear();  // spans cannot describe it; drawing manages without
        return;
    }
    for (std::size_t c = 0; c < picture.cells.size(); ++c) {
        const auto& cell = picture.cells[c];
        if (cell.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
            picture.rowSpans.clear();
            picture.cellOpaque.assign(picture.cells.size(), false);
            return;
        }
        auto& spans = picture.rowSpans[c];
        spans.resize(static_cast<std::size_t>(h));
        bool allOpaque = true;
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* row = cell.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
            int first = 0;
            while (first < w && !isOpaque(row[first])) ++first;
            int end = w;
            while (end > first && !isOpaque(row[end - 1])) --end;
            // Solid rows are copied as they stand, so they must hold full alpha throughout.
            bool solid = true;
            bool flat = first < end;
            for (int x = first; x < end && solid; ++x) {
                solid = (row[x] & OpaqueAlpha) == OpaqueAlpha;
                flat = flat && (row[x] | OpaqueAlpha) == (row[first] | OpaqueAlpha);
            }
            std::uint8_t period = 0;
            if (solid && !flat) period = repeatOf(row + first, end - first);
            spans[static_cast<std::size_t>(y)] = RowSpan{static_cast<std::uint16_t>(first),
                                                         static_cast<std::uint16_t>(end), solid, solid && flat, period};
            allOpaque = allOpaque && first == 0 && end == w && solid;
        }
        picture.cellOpaque[c] = allOpaque;
    }
}

bool cutCells(const DecodedImage& image, int cellWidth, int cellHeight, int first, int count, bool masked,
              Rgb maskColour, bool filtered, Picture& out) {
    if (cellWidth <= 0 || cellHeight <= 0 || cellWidth > image.width || cellHeight > image.height) return false;
    if (first < 0 || count <= 0) return false;
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
        return false;
    }
    const std::int64_t across = image.width / cellWidth;
    const std::int64_t down = image.height / cellHeight;
    if (std::int64_t{first} + count > across * down) return false;

    const std::uint32_t mask =
        (std::uint32_t{maskColour.r} << 16) | (std::uint32_t{maskColour.g} << 8) | std::uint32_t{maskColour.b};
    std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(count));
    for (int n = 0; n < count; ++n) {
        const std::int64_t index = std::int64_t{first} + n;
        const std::int64_t x0 = (index % across) * cellWidth;
        const std::int64_t y0 = (index / across) * cellHeight;
        auto& cell = cells[static_cast<std::size_t>(n)];
        cell.resize(static_cast<std::size_t>(cellWidth) * static_cast<std::size_t>(cellHeight));
        std::size_t k = 0;
        for (int y = 0; y < cellHeight; ++y) {
            const std::uint32_t* row = image.pixels.data() + (y0 + y) * image.width + x0;
            for (int x = 0; x < cellWidth; ++x, ++k) {
                const std::uint32_t rgb = row[x] & 0x00FFFFFFu;
                // Only an exact match is transparent: one unit off in any channel stays opaque.
                cell[k] = (masked && rgb == mask) ? rgb : rgb | OpaqueAlpha;
            }
        }
    }
    out.cellWidth = cellWidth;
    out.cellHeight = cellHeight;
    out.filtered = filtered;
    out.cells = std::move(cells);
    describeCells(out);
    return true;
}

}  // namespace platform

// picture.cpp -- cutting decoded images into cells of opaque-or-transparent pixels, and describing their rows for drawing.
#include "platform/picture.h"

#include <string>
#include <utility>

namespace platform {

void throwAssetError(std::string_view name, std::string_view reason) {
    std::string message(name);
    message += ": ";
    message += reason;
    throw AssetError(message);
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

void unpackPicture(const Picture& picture) {
    if (!picture.unpack) return;
    auto& packed = const_cast<Picture&>(picture);
    const auto unpack = std::move(packed.unpack);
    packed.unpack = nullptr;  // cleared first: a picture that fails to unpack is not tried again every draw
    unpack(packed);
}

bool cutCells(DecodedImage image, int cellWidth, int cellHeight, int first, int count, bool masked, Rgb maskColour,
              bool filtered, Picture& out) {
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
    // Only an exact match is transparent: one unit off in any channel stays opaque.
    const auto cellPixel = [masked, mask](std::uint32_t pixel) {
        const std::uint32_t rgb = pixel & 0x00FFFFFFu;
        return (masked && rgb == mask) ? rgb : rgb | OpaqueAlpha;
    };
    std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(count));
    if (count == 1 && cellWidth == image.width && cellHeight == image.height) {
        // The whole image is the one cell: its pixels become the cell's, marked where they lie.
        for (std::uint32_t& pixel : image.pixels) pixel = cellPixel(pixel);
        cells[0] = std::move(image.pixels);
    } else {
        for (int n = 0; n < count; ++n) {
            const std::int64_t index = std::int64_t{first} + n;
            const std::int64_t x0 = (index % across) * cellWidth;
            const std::int64_t y0 = (index / across) * cellHeight;
            auto& cell = cells[static_cast<std::size_t>(n)];
            cell.resize(static_cast<std::size_t>(cellWidth) * static_cast<std::size_t>(cellHeight));
            std::uint32_t* out = cell.data();  // a plain pointer: the page runs this in quickly compiled code
            for (int y = 0; y < cellHeight; ++y) {
                const std::uint32_t* row = image.pixels.data() + (y0 + y) * image.width + x0;
                for (int x = 0; x < cellWidth; ++x) *out++ = cellPixel(row[x]);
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

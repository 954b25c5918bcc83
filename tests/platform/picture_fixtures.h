// picture_fixtures.h -- small pictures and PNG files made in memory for the drawing and loading tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/picture.h"

namespace fixtures {

// A one-cell picture drawn as text: each character is a pixel, '.' is transparent and every other
// character takes its colour (0xRRGGBB) from the palette. Described as a loaded picture would be.
inline platform::Picture pictureFromRows(const std::vector<std::string>& rows,
                                         const std::map<char, std::uint32_t>& palette, bool filtered) {
    platform::Picture p;
    p.cellHeight = static_cast<int>(rows.size());
    p.cellWidth = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    p.filtered = filtered;
    std::vector<std::uint32_t> cell;
    bool opaque = true;
    for (const auto& row : rows) {
        if (static_cast<int>(row.size()) != p.cellWidth) throw std::logic_error("ragged picture rows");
        for (const char c : row) {
            if (c == '.') {
                cell.push_back(0);
                opaque = false;
            } else {
                cell.push_back(platform::OpaqueAlpha | palette.at(c));
            }
        }
    }
    p.cells.push_back(std::move(cell));
    platform::describeCells(p);
    if (p.cellOpaque.at(0) != opaque) throw std::logic_error("describeCells disagrees about opacity");
    return p;
}

// The message an AssetError carries, or "" when the call did not throw one.
template <typename F>
std::string assetErrorOf(F&& f) {
    try {
        f();
    } catch (const platform::AssetError& e) {
        return e.what();
    }
    return "";
}

// 8-bit RGB PNG of the given 0xRRGGBB pixels, row by row.
inline std::vector<unsigned char> encodeRgbPng(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<unsigned char> rgb;
    for (const std::uint32_t p : pixels) {
        rgb.push_back(static_cast<unsigned char>(p >> 16));
        rgb.push_back(static_cast<unsigned char>(p >> 8));
        rgb.push_back(static_cast<unsigned char>(p));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("sizing test PNG: ") + image.message);
    }
    std::vector<unsigned char> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("writing test PNG: ") + image.message);
    }
    out.resize(size);
    return out;
}

// Palette PNG: pixels are indices into colours (0xRRGGBB). Sixteen colours or fewer give a 4-bit file,
// as several of the game's pictures are.
inline std::vector<unsigned char> encodePalettePng(int width, int height, const std::vector<std::uint8_t>& indices,
                                                   const std::vector<std::uint32_t>& colours) {
    std::vector<unsigned char> map;
    for (const std::uint32_t c : colours) {
        map.push_back(static_cast<unsigned char>(c >> 16));
        map.push_back(static_cast<unsigned char>(c >> 8));
        map.push_back(static_cast<unsigned char>(c));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(colours.size());
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0, map.data())) {
        throw std::runtime_error(std::string("sizing test PNG: ") + image.message);
    }
    std::vector<unsigned char> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, indices.data(), 0, map.data())) {
        throw std::runtime_error(std::string("writing test PNG: ") + image.message);
    }
    out.resize(size);
    return out;
}

}  // namespace fixtures

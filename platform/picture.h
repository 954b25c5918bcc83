// picture.h -- decoded pictures: cells of opaque-or-transparent pixels with a handle, and the decoders behind them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace platform {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Load options. LoadDefault means whatever the platform's default is (masked and filtered).
inline constexpr unsigned LoadMasked = 1;
inline constexpr unsigned LoadFiltered = 2;
inline constexpr unsigned LoadDefault = 0x100;

// An embedded file that is missing or does not decode; the message names it.
struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws AssetError with the message "name: reason".
[[noreturn]] void throwAssetError(std::string_view name, std::string_view reason);

// No picture of the game comes near this many pixels on a side; a reader refuses anything bigger before
// it sizes a buffer from it (a damaged or hostile header).
inline constexpr std::uint32_t MaxPictureSide = 4096;

// Pixels are 0xAARRGGBB with alpha either 0 (transparent) or 255 (opaque): there is no partial transparency.
inline constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;
// Drawing takes anything from half alpha up as opaque.
inline constexpr bool isOpaque(std::uint32_t pixel) { return pixel >= 0x80000000u; }

// Where the opaque pixels of one row of a cell lie: all of them within [first, end), and when solid
// every pixel in between is opaque too (with full alpha); when flat, they are all one colour as well (bands of sky and
// cloud are drawn as fills). first == end: the row is wholly transparent.
// A solid row that is not flat may still repeat every few pixels (a dithered band of sky): then
// period is that repeat (2, 4, 8 or 16) and the row is drawn as a pattern, without reading it.
struct RowSpan {
    std::uint16_t first = 0;
    std::uint16_t end = 0;
    bool solid = false;
    bool flat = false;
    std::uint8_t period = 0;
};

struct Picture {
    int cellWidth = 0;
    int cellHeight = 0;
    float handleX = 0.0f;  // the point of a cell that lands on the drawing position
    float handleY = 0.0f;
    bool filtered = false;  // bilinear at fractional positions; otherwise nearest pixel
    std::vector<std::vector<std::uint32_t>> cells;  // cellWidth * cellHeight pixels each, row by row
    std::vector<bool> cellOpaque;                   // true where a cell has no transparent pixel (fast copy)
    // Per cell, one span per row, so drawing skips empty rows and copies solid runs. Filled by cutCells
    // and describeCells; a picture without it (or with it out of step) still draws right, only slower.
    std::vector<std::vector<RowSpan>> rowSpans;
    // Set on a picture loaded with its pixels still packed (Platform::setLazyPictures): the cell size,
    // handle and filter are known, the cells are made by this at the picture's first drawing
    // (unpackPicture), and it is cleared.
    std::function<void(Picture&)> unpack;

    int cellCount() const { return static_cast<int>(cells.size()); }
};

// Makes a lazily loaded picture's cells now; nothing for one that has them. Drawing calls it through the
// const reference it takes: the pictures themselves are never const (the loaders make them).
void unpackPicture(const Picture& picture);

// Recomputes cellOpaque and rowSpans from the cells: for a picture put together or changed by hand.
void describeCells(Picture& picture);

// A whole image as decoded, before it is cut into cells: 0x00RRGGBB pixels, row by row.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes PNG bytes (palette images of depth 4 and 8 among others). Throws AssetError whose
// message starts with name and gives libpng's reason; images wider or taller than 4096 pixels are
// refused before any pixel buffer is made.
DecodedImage decodePng(std::span<const unsigned char> bytes, std::string_view name);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size of one of this build's own picture files, from its header alone, for loading it lazily.
// Throws AssetError naming the file for a header that decodePicture would refuse.
PictureSize pictureSize(std::span<const unsigned char> bytes, std::string_view name);

// Decodes one of this build's own picture files, as loading a picture does: PNG on the desktop and on
// Windows; in the browser, the pixels unpacked from the PNG when the page was built (unpacked_picture.h),
// so the page carries no PNG decoder and spends no time decoding before its first frame. Throws
// AssetError naming the file, as decodePng does.
DecodedImage decodePicture(std::span<const unsigned char> bytes, std::string_view name);

// Cuts count cells of cellWidth x cellHeight from image starting at cell first, row by row (an image
// handed over with std::move that is one whole cell becomes that cell without a copy),
// applying the mask (when masked) and the filter flag. Returns false, leaving out alone, when the image
// holds fewer cells or the request makes no sense (no cells, a cell size not positive or larger than
// the image). Sets the cell size, cells, cellOpaque, rowSpans and filtered; the handle is left as it was.
bool cutCells(DecodedImage image, int cellWidth, int cellHeight, int first, int count, bool masked, Rgb maskColour,
              bool filtered, Picture& out);

}  // namespace platform

// picture_fuzz.cpp -- libFuzzer target for the picture loader: any bytes give a picture that cuts and draws, or a clean AssetError.
//
// Input: a file followed by 16 bytes that say how to cut and draw it (shorter inputs are all file, cut whole).
// Byte 0: bit 0 strip, 1 masked, 2 filtered, 3 far-out strip sizes, 4 tile rather than draw, 5-6 the cell
// drawn (less one), 7 handle at the middle. Bytes 1-7 the strip, 8-10 the mask colour, 11-15 where to draw.
// Anything but AssetError escaping, a broken picture or a sanitizer report is a crash.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/promises.h"
#include "platform/canvas.h"
#include "platform/picture.h"

namespace {

constexpr std::string_view Name = "graphics/fuzz.png";
// Inputs of at least this many bytes lose their last SettingsSize bytes to the settings; shorter
// inputs are decoded whole with every setting byte zero.
constexpr std::size_t SettingsSize = 16;

constexpr fuzz::Promises require{"picture loader"};

// Little-endian: bytes 0x34 then 0x12 give 0x1234.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The exact arguments handed to cutCells, kept so the picture it builds can be checked against
// them.
struct Cut {
    int cellWidth, cellHeight, first, count;
    bool masked, filtered;
    platform::Rgb mask;
};

// Mostly sizes that fit the image (and one either side of it); with the wild bit, far-out values too.
Cut chooseCut(const std::uint8_t* s, const platform::DecodedImage& image) {
    const bool strip = s[0] & 1;
    const bool wild = s[0] & 8;
    // Without the strip bit the cut is one cell covering the whole image; the mask and filter bits
    // and the mask colour still apply.
    Cut cut{image.width, image.height, 0, 1, (s[0] & 2) != 0, (s[0] & 4) != 0, {s[8], s[9], s[10]}};
    if (!strip) return cut;
    if (wild) {
        // Sign-extended before multiplying, so wild sizes can be negative as well as far beyond
        // any image.
        cut.cellWidth = static_cast<std::int16_t>(u16(s + 1)) * 4099;
        cut.cellHeight = static_cast<std::int16_t>(u16(s + 3)) * 4099;
        // Multiplied as unsigned and then cast to int, so first can come out negative.
        cut.first = static_cast<int>(static_cast<std::uint32_t>(u16(s + 5)) * 65537u);
        cut.count = static_cast<std::int8_t>(s[7]) * 2;
    } else {
        // Taking the modulus and subtracting one gives -1 through width: for width 10, 13 % 12 - 1
        // = 0 is refused, while 11 % 12 - 1 = 10 is the full width.
        cut.cellWidth = u16(s + 1) % (image.width + 2) - 1;
        cut.cellHeight = u16(s + 3) % (image.height + 2) - 1;
        // first runs from -1 to 64 and count from -1 to 40, so negative, empty and overlong
        // requests are all tried.
        cut.first = u16(s + 5) % 66 - 1;
        cut.count = s[7] % 42 - 1;
    }
    return cut;
}

// The expected verdict for cutCells. Only whole cells count: a 10 x 7 image cut 3 x 3 holds 3 * 2
// = 6 cells, so first 4 with count 2 fits and count 3 does not.
bool cutMakesSense(const Cut& c, const platform::DecodedImage& image) {
    if (c.cellWidth <= 0 || c.cellHeight <= 0 || c.cellWidth > image.width || c.cellHeight > image.height) return false;
    if (c.first < 0 || c.count <= 0) return false;
    // Done in 64 bits so the product of the two cell counts cannot overflow.
    const std::int64_t cells = std::int64_t{image.width / c.cellWidth} * (image.height / c.cellHeight);
    return std::int64_t{c.first} + c.count <= cells;
}

void checkDecoded(const platform::DecodedImage& image) {
    // Alpha must be zero here because checkPicture compares each cell pixel's low 24 bits with the
    // whole source pixel.
    require(image.width >= 1 && image.width <= 4096 && image.height >= 1 && image.height <= 4096, "image size");
    require(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
            "pixel count");
    for (const std::uint32_t pixel : image.pixels) require((pixel >> 24) == 0, "decoded pixel carries alpha");
}

void checkPicture(const platform::Picture& picture, const Cut& cut, const platform::DecodedImage& image) {
    require(picture.cellWidth == cut.cellWidth && picture.cellHeight == cut.cellHeight, "cell size");
    require(picture.cellCount() == cut.count, "cell count");
    require(picture.filtered == cut.filtered, "filter flag");
    require(picture.cellOpaque.size() == picture.cells.size(), "cellOpaque size");
    require(picture.rowSpans.size() == picture.cells.size(), "rowSpans size");
    // Packed as 0xRRGGBB, the same form decoded pixels have once their top byte is known to be
    // zero.
    const std::uint32_t mask = (std::uint32_t{cut.mask.r} << 16) | (std::uint32_t{cut.mask.g} << 8) | cut.mask.b;
    // Cells are numbered row by row: with across 3, index 4 starts at x0 = cellWidth, y0 =
    // cellHeight.
    const int across = image.width / cut.cellWidth;
    for (int c = 0; c < cut.count; ++c) {
        const auto& cell = picture.cells[static_cast<std::size_t>(c)];
        require(cell.size() == static_cast<std::size_t>(cut.cellWidth) * static_cast<std::size_t>(cut.cellHeight),
                "cell pixel count");
        const auto& spans = picture.rowSpans[static_cast<std::size_t>(c)];
        require(spans.size() == static_cast<std::size_t>(cut.cellHeight), "one span per row");
        const int index = cut.first + c;
        const int x0 = (index % across) * cut.cellWidth;
        const int y0 = (index / across) * cut.cellHeight;
        bool allOpaque = true;
        for (int y = 0; y < cut.cellHeight; ++y) {
            const platform::RowSpan span = spans[static_cast<std::size_t>(y)];
            require(span.first <= span.end && span.end <= cut.cellWidth, "span inside the row");
            for (int x = 0; x < cut.cellWidth; ++x) {
                const std::uint32_t pixel = cell[static_cast<std::size_t>(y) * cut.cellWidth + x];
                const std::uint32_t source = image.pixels[static_cast<std::size_t>(y0 + y) * image.width + x0 + x];
                require((pixel & 0x00FFFFFFu) == source, "cell pixel is not the image's");
                // Transparent exactly when masking is on and the source equals the mask colour;
                // every other pixel must carry alpha 0xFF.
                const bool transparent = cut.masked && source == mask;
                require(pixel >> 24 == (transparent ? 0u : 0xFFu), "alpha is neither the mask's nor opaque");
                // A span must hold every opaque pixel of its row, and a span marked solid may hold
                // no transparent one.
                const bool inside = x >= span.first && x < span.end;
                require(transparent || inside, "opaque pixel outside its row span");
                require(!(span.solid && inside) || !transparent, "hole in a solid span");
                allOpaque = allOpaque && !transparent;
            }
        }
        // cellOpaque must be true only when masking removed no pixel from the cell.
        require(picture.cellOpaque[static_cast<std::size_t>(c)] == allOpaque, "cellOpaque disagrees with the pixels");
    }
}

// A picture that loads must also draw, wherever it lands and however the view is clipped.
void draw(const platform::Picture& picture, const std::uint8_t* s) {
    platform::Canvas canvas;
    canvas.clear();
    // Signed 16-bit eighths of a pixel: about -4096 up to just under 4096, in steps of 0.125.
    const float x = static_cast<float>(static_cast<std::int16_t>(u16(s + 11))) / 8.0f;
    const float y = static_cast<float>(static_cast<std::int16_t>(u16(s + 13))) / 8.0f;
    // The low nibble moves the origin right in quarter pixels; the high nibble moves it up in
    // steps of 17.5 pixels.
    canvas.setOrigin(static_cast<float>(s[15] & 0x0F) * 0.25f, -static_cast<float>(s[15] >> 4) * 17.5f);
    // With odd settings the viewport's left edge ranges from -127 to 127, so it can start off the
    // frame or run past it.
    if (s[15] & 1) canvas.setViewport(s[15] - 128, (s[15] >> 1) - 40, 64 + s[15], 48 + (s[15] >> 2));
    const int cell = ((s[0] >> 5) & 3) - 1;  // -1 .. 2: out of range too
    if (s[0] & 16) {
        canvas.tilePicture(picture, cell, x, y);
    } else {
        canvas.drawPicture(picture, cell, x, y);
    }
    // After clear() and a draw, every pixel of the frame must still carry opaque alpha.
    for (int row = 0; row < platform::Canvas::Height; ++row) {
        for (int column = 0; column < platform::Canvas::Width; ++column) {
            require(canvas.pixel(column, row) >> 24 == 0xFFu, "a drawn frame pixel is not opaque");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Zeroed, so short inputs get all-zero settings.
    std::uint8_t settings[SettingsSize] = {};
    std::size_t fileSize = size;
    if (size >= SettingsSize) {
        fileSize = size - SettingsSize;
        for (std::size_t i = 0; i < SettingsSize; ++i) settings[i] = data[fileSize + i];
    }

    platform::DecodedImage image;
    try {
        image = platform::decodePng(std::span<const unsigned char>(data, fileSize), Name);
    } catch (const platform::AssetError& error) {
        const std::string_view message = error.what();
        // The message must start with the file name and ": ", then give at least one more
        // character.
        require(message.starts_with(std::string(Name) + ": ") && message.size() > Name.size() + 2,
                "an AssetError that does not name the file and a reason");
        return 0;
    }
    checkDecoded(image);

    // Chosen after decoding because the cut sizes depend on the decoded width and height.
    const Cut cut = chooseCut(settings, image);
    platform::Picture picture;
    const bool made = platform::cutCells(image, cut.cellWidth, cut.cellHeight, cut.first, cut.count, cut.masked,
                                         cut.mask, cut.filtered, picture);
    // cutCells must accept exactly the requests that cutMakesSense accepts, no more and no fewer.
    require(made == cutMakesSense(cut, image), "cutCells accepted nonsense or refused a fair request");
    if (!made) {
        // A refused request must leave the picture as default-constructed.
        require(picture.cells.empty() && picture.cellWidth == 0, "a refused cut changed the picture");
        return 0;
    }
    checkPicture(picture, cut, image);
    // Bit 7 puts the handle at the cell's centre, so drawPicture places the cell half a cell up
    // and left of the point it is given.
    if (settings[0] & 0x80) {
        picture.handleX = static_cast<float>(picture.cellWidth) * 0.5f;
        picture.handleY = static_cast<float>(picture.cellHeight) * 0.5f;
    }
    draw(picture, settings);
    return 0;
}

// font_sheet.cpp -- renders the built-in font and the game's own lines of text into a PNG for review.
//
// Usage: font_sheet out.png
// Top: every glyph, a few test lines and the game's lines at 1:1; then the play, title and results
// screens' text at the game's own positions at 1:1; then the glyphs and the game's lines at 3x.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

constexpr Colour Sky{0, 130, 255};
constexpr Colour Cloud{189, 239, 255};
constexpr Colour White{255, 255, 255};
constexpr Colour DarkGrey{32, 32, 32};
constexpr Colour Frame{0, 60, 140};
constexpr int LinesPanelH = 62 + 8 * 15 + 20 + 24;

class Image {
public:
    Image(int width, int height, Colour fill)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

    int width() const { return width_; }
    int height() const { return height_; }

    Colour at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Colour c) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[index(x, y)] = c;
    }
    void fill(int x, int y, int w, int h, Colour c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    void text(int x, int y, std::string_view s, Colour c) {
        for (unsigned char ch : s) {
            const auto& rows = platform::fontGlyph(ch);
            for (int r = 0; r < platform::GlyphHeight; ++r)
                for (int b = 0; b < platform::GlyphWidth; ++b)
                    if (rows[static_cast<std::size_t>(r)] & (0x80u >> b)) set(x + b, y + r, c);
            x += platform::GlyphWidth;
        }
    }
    // Copies a region of another image, each pixel blown up to scale x scale.
    void blit(const Image& from, int fx, int fy, int w, int h, int x, int y, int scale) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                fill(x + i * scale, y + j * scale, scale, scale, from.at(fx + i, fy + j));
    }

    bool writePng(const char* path) const {
        std::FILE* file = std::fopen(path, "wb");
        if (!file) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png ? png_create_info_struct(png) : nullptr;
        if (!info || setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, info ? &info : nullptr);
            std::fclose(file);
            return false;
        }
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(width_) * 3);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Colour c = at(x, y);
                row[static_cast<std::size_t>(x) * 3 + 0] = c.r;
                row[static_cast<std::size_t>(x) * 3 + 1] = c.g;
                row[static_cast<std::size_t>(x) * 3 + 2] = c.b;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return std::fclose(file) == 0;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_, height_;
    std::vector<Colour> pixels_;
};

// The game's fixed-width fields: the last n characters, blank-padded on the left.
std::string rightField(std::string_view text, std::size_t n) {
    if (text.size() >= n) return std::string(text.substr(text.size() - n));
    return std::string(n - text.size(), ' ') + std::string(text);
}

// Every glyph, sixteen to a line, then lines that put look-alike characters side by side.
void drawGlyphPanel(Image& image, int x, int y) {
    for (int c = 32; c <= 126; ++c) {
        const int i = c - 32;
        image.text(x + (i % 16) * 8, y + (i / 16) * 16, std::string(1, static_cast<char>(c)), White);
    }
    const char* lines[] = {
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG",
        "the quick brown fox jumps over the lazy dog",
        "0123456789 O0o Il1|! S5 B8 Z2 g9q G6 rn m",
        "(a+b)*[c-d]/{e=f} <x>y_z; \"q\" 'p' `t` ~^ #$%&@",
    };
    int ly = y + 6 * 16 + 4;
    for (const char* line : lines) {
        image.text(x, ly, line, White);
        ly += 16;
    }
}

// The play screen's score lines and a rating label, and the cloud band with the LEVEL line.
void drawPlayScreen(Image& image, int x, int y) {
    image.fill(x, y, 240, 320, Sky);
    image.fill(x, y + 290, 240, 30, Cloud);
    image.text(x + 2, y + 2, "HI SCORE:0", White);
    image.text(x + 2, y + 15, "SCORE:1550", White);
    image.text(x + 125, y + 2, rightField("WONDERFUL", 14), White);
    image.text(x + 2, y + 305, "LEVEL 3", DarkGrey);
    image.text(x + 2, y + 150, "SHOT: 250 WONDERFUL", White);
    image.text(x + 2, y + 170, rightField("GOOD", 14), White);
    image.text(x + 2, y + 185, rightField("MARVELOUS", 14), White);
    image.text(x + 2, y + 200, rightField("RECOVERY", 14), White);
}

void drawTitleScreen(Image& image, int x, int y) {
    image.fill(x, y, 240, 320, Sky);
    image.fill(x, y + 290, 240, 30, Cloud);
    image.text(x + 2, y + 2, "HI SCORE:1550", White);
    image.text(x + 2, y + 15, "SCORE:1550", White);
    image.text(x + 117, y + 2, rightField("CLICK TO", 15), White);
    image.text(x + 117, y + 15, rightField("START", 15), White);
    image.text(x + 2, y + 305, "LEVEL 1", DarkGrey);
}

void drawResultsScreen(Image& image, int x, int y) {
    image.fill(x, y, 240, 320, Sky);
    image.fill(x, y + 290, 240, 30, Cloud);
    image.text(x + 2, y + 2, "HI SCORE:1550", White);
    image.text(x + 2, y + 15, "SCORE:1550", White);
    image.text(x + 117, y + 2, rightField("TORVE BY", 15), White);
    image.text(x + 117, y + 15, rightField("hi@example.org", 15), White);
    const struct {
        int y;
        const char* text;
    } sheet[] = {
        {105, "Height               850"},    {120, "Wire use              12"},
        {135, "Score/wire             70"},   {160, "Good       200 x 1 =   200"},
        {175, "Wonderful  600 x 0 =     0"}, {190, "Marvelous 1000 x 0 =     0"},
        {205, "Recovery   500 x 1 =   500"}, {230, "LATEST SCORE          1550"},
    };
    for (const auto& line : sheet) image.text(x + 15, y + line.y, line.text, White);
    image.text(x + 2, y + 305, "LEVEL 3", DarkGrey);
}

// The game's lines at their own spacing in one 240-wide column, for the 3x view: the top lines of
// the three screens (13 pixels apart), the results sheet (15 apart), the rating words and the
// LEVEL line on the cloud band.
void drawLinesPanel(Image& image, int x, int y) {
    image.fill(x, y, 240, LinesPanelH, Sky);
    image.text(x + 2, y + 2, "HI SCORE:0", White);
    image.text(x + 2, y + 15, "SCORE:1550", White);
    image.text(x + 117, y + 2, rightField("CLICK TO", 15), White);
    image.text(x + 117, y + 15, rightField("START", 15), White);
    image.text(x + 117, y + 30, rightField("TORVE BY", 15), White);
    image.text(x + 117, y + 43, rightField("hi@example.org", 15), White);
    image.text(x + 2, y + 30, "SHOT: 250", White);
    image.text(x + 2, y + 43, "WONDERFUL", White);
    const char* sheet[] = {
        "Height               850",   "Wire use              12",   "Score/wire             70",
        "Good       200 x 1 =   200", "Wonderful  600 x 0 =     0", "Marvelous 1000 x 0 =     0",
        "Recovery   500 x 1 =   500", "LATEST SCORE          1550",
    };
    int ly = y + 62;
    for (const char* line : sheet) {
        image.text(x + 15, ly, line, White);
        ly += 15;
    }
    image.text(x + 2, ly + 2, "GOOD MARVELOUS RECOVERY", White);
    image.fill(x, ly + 20, 240, 24, Cloud);
    image.text(x + 2, ly + 24, "LEVEL 3", DarkGrey);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.png\n", argv[0]);
        return 2;
    }
    constexpr int Scale = 3;
    constexpr int PanelW = 372, PanelH = 6 * 16 + 4 + 4 * 16 + 8;
    constexpr int ScreensY = (PanelH > LinesPanelH ? PanelH : LinesPanelH) + 8;
    constexpr int ZoomY = ScreensY + 320 + 8;
    constexpr int LinesZoomY = ZoomY + PanelH * Scale + 8;
    constexpr int Width = PanelW * Scale;
    constexpr int Height = LinesZoomY + LinesPanelH * Scale;

    Image image(Width, Height, Frame);
    // 1:1: the glyph panel with the lines panel beside it, then the three screens.
    image.fill(0, 0, PanelW, PanelH, Sky);
    drawGlyphPanel(image, 4, 4);
    drawLinesPanel(image, PanelW + 8, 0);
    drawPlayScreen(image, 8, ScreensY);
    drawTitleScreen(image, 8 + 248, ScreensY);
    drawResultsScreen(image, 8 + 2 * 248, ScreensY);
    // 3x: the glyph panel, then the lines panel.
    image.blit(image, 0, 0, PanelW, PanelH, 0, ZoomY, Scale);
    image.blit(image, PanelW + 8, 0, 240, LinesPanelH, 0, LinesZoomY, Scale);

    if (!image.writePng(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

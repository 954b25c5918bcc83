// canvas.h -- the 240 x 320 software frame every backend draws into: pictures, tiles, rectangles, lines, text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace platform {

// Drawing positions are world positions: the origin is added to each; the viewport clips in screen
// coordinates and is not moved by the origin. Points land in the pixel that contains them; areas
// cover the pixels whose centres they contain.
class Canvas {
public:
    static constexpr int Width = 240;
    static constexpr int Height = 320;

    Canvas();

    // Origin (0, 0), viewport the whole frame, drawing colour white.
    void resetState();

    void setClearColour(Rgb colour) { clearColour_ = colour; }
    void clear();
    void setColour(Rgb colour) { colour_ = colour; }
    Rgb colour() const { return colour_; }
    void setOrigin(float x, float y) { originX_ = x; originY_ = y; }
    float originX() const { return originX_; }
    float originY() const { return originY_; }
    void setViewport(int x, int y, int width, int height);

    // Draws a cell with its handle on (x, y). Transparent pixels are left out.
    void drawPicture(const Picture& picture, int cell, float x, float y);
    // Repeats a cell every cell-width across and cell-height down over the whole viewport,
    // one copy's top-left corner on the anchor.
    void tilePicture(const Picture& picture, int cell, float anchorX, float anchorY);
    void fillRect(float x, float y, float width, float height);
    // One-pixel line, both end points plotted.
    void drawLine(float x1, float y1, float x2, float y2);
    // Text in the built-in 8 x 16 font from the top-left point given.
    void drawText(float x, float y, std::string_view text);

    // 0xFFRRGGBB.
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * Width + x]; }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    // FNV-1a over the frame's pixels: a fingerprint for replayed runs.
    std::uint64_t hash() const;

private:
    std::vector<std::uint32_t> pixels_;
    Rgb clearColour_{0, 0, 0};
    Rgb colour_{255, 255, 255};
    float originX_ = 0.0f, originY_ = 0.0f;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = Width, clipY1_ = Height;  // half-open
};

}  // namespace platform

// canvas.h -- the 240 x 320 software frame every backend draws into: pictures, tiles, rectangles, lines, text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/picture.h"

namespace platform {

// Drawing positions are world positions: the origin is added to each; the viewport clips in screen
// coordinates and is not moved by the origin. Points land in the pixel that contains them; areas
// cover the pixels whose centres they contain.
//
// Pictures: a picture position is first resolved to the nearest 1/256 of a pixel, so every path
// agrees on exactly which pixels a fractional position touches. A picture that is not filtered, or
// that lands on whole pixels, is sampled to the nearest pixel (destination pixel i takes source
// pixel floor(i + 0.5 - left)). A filtered picture at a fractional position is sampled bilinearly
// from pixel centres: samples outside the cell or transparent count as transparent, a destination
// pixel is drawn (fully opaque) only where the weights of its opaque samples add up to at least one
// half, and its colour is the weighted mean of those samples, rounded to nearest (halves up).
// Weights are whole 256ths per axis, so results are exact integers and the same on every machine.
class Canvas {
public:
    static constexpr int Width = 240;
    static constexpr int Height = 320;

    Canvas();
    // A copy has a frame of its own, whatever memory the original draws into.
    Canvas(const Canvas& other);
    Canvas& operator=(const Canvas& other);

    // Origin (0, 0), viewport the whole frame, drawing colour white.
    void resetState();

    void setClearColour(Rgb colour) { clearColour_ = colour; }
    // Fills the whole frame with the clear colour; the viewport does not limit it. The fill itself
    // waits for the next drawing or reading of pixels, and a picture that then covers whole rows
    // edge to edge (the sky) skips filling them: the result is the same, a frame's worth of writes fewer.
    void clear();
    void setColour(Rgb colour) { colour_ = colour; }
    Rgb colour() const { return colour_; }
    void setOrigin(float x, float y) { originX_ = x; originY_ = y; }
    float originX() const { return originX_; }
    float originY() const { return originY_; }
    // Screen rectangle that drawing is clipped to; cut down to the frame (possibly to nothing).
    void setViewport(int x, int y, int width, int height);
    int viewportX() const { return clipX0_; }
    int viewportY() const { return clipY0_; }
    int viewportWidth() const { return clipX1_ - clipX0_; }
    int viewportHeight() const { return clipY1_ - clipY0_; }

    // Draws a cell with its handle on (x, y). Transparent pixels are left out. A cell index out of
    // range draws nothing.
    void drawPicture(const Picture& picture, int cell, float x, float y);
    // Repeats a cell every cell-width across and cell-height down over the whole viewport,
    // one copy's top-left corner on the anchor. The handle plays no part: the anchor is a corner.
    // Each copy is drawn exactly as drawPicture would draw it there, top row of copies first and
    // left to right, so where filtered copies meet, the later copy's edge pixel wins.
    void tilePicture(const Picture& picture, int cell, float anchorX, float anchorY);
    // One layer for tileLayers: a cell tiled from an anchor, as tilePicture takes it.
    struct TileLayer {
        const Picture* picture = nullptr;
        int cell = 0;
        float anchorX = 0.0f, anchorY = 0.0f;
    };
    // Tiles each layer over the viewport in turn, giving exactly what tilePicture gives layer after
    // layer, but leaves out the rows of a layer that a later one covers edge to edge anyway (the
    // near banks of cloud hide much of the far ones).
    void tileLayers(std::span<const TileLayer> layers);
    // Covers the pixels whose centres lie in [x, x + width) x [y, y + height).
    void fillRect(float x, float y, float width, float height);
    // One-pixel line between the pixels that contain the end points, both end points plotted.
    // Minor-axis steps are rounded to nearest, halves away from the first end point.
    void drawLine(float x1, float y1, float x2, float y2);
    // Text in the built-in 8 x 16 font, the first cell's top-left corner in the pixel that contains
    // (x, y), character n at x + 8n. Set font bits take the drawing colour; clear bits are left alone.
    void drawText(float x, float y, std::string_view text);

    // 0xFFRRGGBB.
    std::uint32_t pixel(int x, int y) const {
        settle();
        return frame_[static_cast<std::size_t>(y) * Width + x];
    }
    const std::uint32_t* pixels() const {
        settle();
        return frame_;
    }
    // Where the frame is drawn: into width * height packed pixels elsewhere (a window's own pixels,
    // saving a copy a pass), or back into the canvas's own memory when null. The frame so far moves
    // with it. The memory must stay valid until the canvas is moved off it again.
    void moveFrame(std::uint32_t* to);
    bool drawsElsewhere() const { return frame_ != own_.data(); }
    // FNV-1a (64-bit) over the frame's pixels, row by row, each pixel's bytes lowest first:
    // a fingerprint for replayed runs.
    std::uint64_t hash() const;

private:
    // A screen position resolved to 1/256 pixel: base + frac / 256, frac in [0, 256).
    struct Fixed {
        std::int64_t base;
        std::uint32_t frac;
    };
    struct Span {
        int first, end;
        bool solid, flat;
        int period;
    };
    struct CellView;
    static Fixed resolve(double position);
    void drawCell(const Picture& picture, int cell, Fixed left, Fixed top);
    // Sets lastCover[y] to index for each viewport row y that tiling the layer fills with opaque
    // pixels across its whole width.
    void markCoveredRows(const TileLayer& layer, int index, std::span<int, Height> lastCover) const;
    void drawNearest(const CellView& cell, std::int64_t left, std::int64_t top);
    void drawBlendAcross(const CellView& cell, Fixed left, std::int64_t top);
    void drawBlend(const CellView& cell, Fixed left, Fixed top);

    // Carries out a pending clear.
    void settle() const;
    // A pending clear, when a picture covers rows [top, bottom) of the frame edge to edge: fills
    // only the rest.
    void settleAround(int top, int bottom);

    std::vector<std::uint32_t> own_;
    std::uint32_t* frame_;
    mutable bool clearPending_ = false;
    std::uint32_t pendingClear_ = 0;
    Rgb clearColour_{0, 0, 0};
    Rgb colour_{255, 255, 255};
    float originX_ = 0.0f, originY_ = 0.0f;
    int clipX0_ = 0, clipY0_ = 0, clipX1_ = Width, clipY1_ = Height;  // half-open
    std::vector<std::uint32_t> scratch_;  // padded source rows for the general blend
};

}  // namespace platform

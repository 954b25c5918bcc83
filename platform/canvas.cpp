// canvas.cpp -- software drawing into the 240 x 320 frame: exact pixel rules with fast paths for the common cases.
#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <span>

#include "platform/font.h"

namespace platform {

namespace {

// Positions are resolved to 1/256 of a pixel, and blend weights are whole 256ths per axis.
constexpr int FracBits = 8;
constexpr std::int64_t FracOne = std::int64_t{1} << FracBits;
constexpr std::uint32_t FracHalf = 1u << (FracBits - 1);
// Beyond this distance nothing a picture, rectangle or line can reach is on screen, and clamping
// there keeps every later integer step far from overflow.
constexpr double FarAway = 1 << 24;

std::uint32_t packRgb(Rgb c) {
    return OpaqueAlpha | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// All ones for an opaque pixel (alpha from one half up), zero for a transparent one.
std::uint32_t opaqueMask(std::uint32_t pixel) { return 0u - (pixel >> 31); }

double clampFar(double v) { return std::clamp(v, -FarAway, FarAway); }

// Runs of one colour (the clear, the sky's flat rows, flat cloud rows, rectangles) are most of the
// bytes a pass writes. The C library's wide-character fill picks the widest stores the processor
// has at run time, where a plain loop is held to the baseline's 16-byte stores.
void fillPixels(std::uint32_t* to, std::size_t count, std::uint32_t value) {
    if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
        std::wmemset(reinterpret_cast<wchar_t*>(to), static_cast<wchar_t>(value), count);
    } else {
        std::fill(to, to + count, value);
    }
}

// A row that repeats every period pixels (a divisor of the block): to[i] = from[i % period]. Built
// once into a block and copied out, the row's own pixels are read only for the block.
constexpr std::size_t PatternBlock = 16;
void fillPattern(std::uint32_t* to, std::size_t count, const std::uint32_t* from, int period) {
    std::uint32_t block[PatternBlock];
    for (std::size_t j = 0; j < PatternBlock; ++j) block[j] = from[j % static_cast<std::size_t>(period)];
    std::size_t i = 0;
    for (; i + PatternBlock <= count; i += PatternBlock) std::memcpy(to + i, block, sizeof block);
    std::memcpy(to + i, block, (count - i) * sizeof(std::uint32_t));
}

// The row loops below are plain integer code that the compiler vectorises; built once more for AVX2
// and picked at load time, they take the cloud layers (most of a pass's mixing) at twice the width.
// Integer results are the same whichever copy runs. Picking at load time needs the ELF loader's ifunc;
// elsewhere the one default copy is built.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__ELF__)
#define SKYHOOK_WIDE_ROWS [[gnu::target_clones("avx2", "default")]]
#else
#define SKYHOOK_WIDE_ROWS
#endif

// out[i] = mix of src[i] and src[i + 1] for count pixels, byte by byte (every channel, alpha too,
// is mixed the same way, so byte order does not matter). Sixteen-bit steps let the compiler do
// many bytes at once; opaque alpha mixes back to opaque alpha.
SKYHOOK_WIDE_ROWS
void mixRow(std::uint32_t* out, const std::uint32_t* src, std::size_t count, std::uint32_t wa, std::uint32_t wb) {
    auto* d = reinterpret_cast<unsigned char*>(out);
    const auto* a = reinterpret_cast<const unsigned char*>(src);
    const auto* b = a + sizeof(std::uint32_t);
    const auto wa16 = static_cast<std::uint16_t>(wa);
    const auto wb16 = static_cast<std::uint16_t>(wb);
    for (std::size_t i = 0; i < count * sizeof(std::uint32_t); ++i) {
        d[i] = static_cast<unsigned char>(static_cast<std::uint16_t>(a[i] * wa16 + b[i] * wb16 + 128u) >> 8);
    }
}

// The same mix for one pair of pixels, two channels at a time in 16-bit lanes: a lane holds at most
// 255 * 256 + 128, so no lane spills into the next and the results match the byte loop exactly.
std::uint32_t mixPixel(std::uint32_t a, std::uint32_t b, std::uint32_t wa, std::uint32_t wb) {
    constexpr std::uint32_t Lanes = 0x00FF00FFu, Round = 0x00800080u;
    const std::uint32_t redBlue = (((a & Lanes) * wa + (b & Lanes) * wb + Round) >> 8) & Lanes;
    const std::uint32_t alphaGreen = (((a >> 8) & Lanes) * wa + ((b >> 8) & Lanes) * wb + Round) & ~Lanes;
    return redBlue | alphaGreen;
}

// Where a row has holes: dst[i] from src[i] (weight wa) and src[i + 1] (weight wb). One pass without
// branches picks per pixel: both samples opaque gives their mix, one alone gives itself when its
// weight is at least one half, and otherwise the destination keeps what it had.
SKYHOOK_WIDE_ROWS
void pickRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t wa, std::uint32_t wb) {
    const std::uint32_t aWins = wa >= FracHalf ? ~0u : 0u;
    const std::uint32_t bWins = wb >= FracHalf ? ~0u : 0u;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t pa = src[i], pb = src[i + 1], old = dst[i];
        const std::uint32_t ma = opaqueMask(pa), mb = opaqueMask(pb);
        const std::uint32_t onlyA = (pa | OpaqueAlpha) & aWins, onlyB = (pb | OpaqueAlpha) & bWins;
        dst[i] = (ma & mb & (mixPixel(pa, pb, wa, wb) | OpaqueAlpha)) | (ma & ~mb & (onlyA | (old & ~aWins))) |
                 (~ma & mb & (onlyB | (old & ~bWins))) | (~ma & ~mb & old);
    }
}

// Half-open range [lo, hi) cut to [clipLo, clipHi); false when nothing is left.
bool clipRange(std::int64_t lo, std::int64_t hi, int clipLo, int clipHi, int& outLo, int& outHi) {
    lo = std::max<std::int64_t>(lo, clipLo);
    hi = std::min<std::int64_t>(hi, clipHi);
    if (lo >= hi) return false;
    outLo = static_cast<int>(lo);
    outHi = static_cast<int>(hi);
    return true;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

// One cell as the drawing code sees it; rows are described by spans when the picture has them.
struct Canvas::CellView {
    const std::uint32_t* pixels;
    int width, height;
    bool opaque;
    const RowSpan* spans;  // null: every row is taken as [0, width), solid when the cell is opaque

    const std::uint32_t* row(std::int64_t y) const { return pixels + y * width; }
    Span span(std::int64_t y) const {
        if (spans == nullptr) return Span{0, width, opaque, false, 0};
        const RowSpan& s = spans[y];
        const int end = std::min<int>(s.end, width);  // a hand-made span never reads past the row
        // A period is only trusted over the whole row it was found in.
        const int period = end == s.end ? s.period : 0;
        return Span{std::min<int>(s.first, end), end, s.solid, s.flat, period};
    }
};

constexpr std::size_t PixelCount = static_cast<std::size_t>(Canvas::Width) * Canvas::Height;

Canvas::Canvas() : own_(PixelCount, OpaqueAlpha), frame_(own_.data()) {}

Canvas::Canvas(const Canvas& other) : Canvas() { *this = other; }

Canvas& Canvas::operator=(const Canvas& other) {
    if (this != &other) {
        const std::uint32_t* from = other.pixels();
        clearPending_ = false;
        std::memcpy(frame_, from, PixelCount * sizeof(std::uint32_t));
        clearColour_ = other.clearColour_;
        colour_ = other.colour_;
        originX_ = other.originX_;
        originY_ = other.originY_;
        clipX0_ = other.clipX0_;
        clipY0_ = other.clipY0_;
        clipX1_ = other.clipX1_;
        clipY1_ = other.clipY1_;
    }
    return *this;
}

void Canvas::moveFrame(std::uint32_t* to) {
    if (to == nullptr) to = own_.data();
    if (to == frame_) return;
    // A frame about to be cleared anyway need not move.
    if (!clearPending_) std::memcpy(to, frame_, PixelCount * sizeof(std::uint32_t));
    frame_ = to;
}

void Canvas::resetState() {
    originX_ = 0.0f;
    originY_ = 0.0f;
    clipX0_ = 0;
    clipY0_ = 0;
    clipX1_ = Width;
    clipY1_ = Height;
    colour_ = Rgb{255, 255, 255};
}

void Canvas::clear() {
    clearPending_ = true;
    pendingClear_ = packRgb(clearColour_);
}

void Canvas::settle() const {
    if (!clearPending_) return;
    clearPending_ = false;
    fillPixels(frame_, PixelCount, pendingClear_);
}

void Canvas::settleAround(int top, int bottom) {
    if (!clearPending_) return;
    clearPending_ = false;
    fillPixels(frame_, static_cast<std::size_t>(top) * Width, pendingClear_);
    fillPixels(frame_ + static_cast<std::size_t>(bottom) * Width, static_cast<std::size_t>(Height - bottom) * Width,
               pendingClear_);
}

void Canvas::setViewport(int x, int y, int width, int height) {
    const std::int64_t x1 = std::int64_t{x} + width;
    const std::int64_t y1 = std::int64_t{y} + height;
    clipX0_ = static_cast<int>(std::clamp<std::int64_t>(x, 0, Width));
    clipY0_ = static_cast<int>(std::clamp<std::int64_t>(y, 0, Height));
    clipX1_ = static_cast<int>(std::clamp<std::int64_t>(x1, clipX0_, Width));
    clipY1_ = static_cast<int>(std::clamp<std::int64_t>(y1, clipY0_, Height));
}

Canvas::Fixed Canvas::resolve(double position) {
    const std::int64_t fixed = std::llround(position * static_cast<double>(FracOne));
    return Fixed{fixed >> FracBits, static_cast<std::uint32_t>(fixed & (FracOne - 1))};
}

void Canvas::drawPicture(const Picture& picture, int cell, float x, float y) {
    // Summed in double: exact for floats of the sizes a game uses, so origin and handle never blur a position.
    const double left = static_cast<double>(x) - picture.handleX + originX_;
    const double top = static_cast<double>(y) - picture.handleY + originY_;
    if (!(left > -picture.cellWidth - 2.0 && left < Width + 2.0)) return;  // also rejects NaN
    if (!(top > -picture.cellHeight - 2.0 && top < Height + 2.0)) return;
    drawCell(picture, cell, resolve(left), resolve(top));
}

void Canvas::tilePicture(const Picture& picture, int cell, float anchorX, float anchorY) {
    unpackPicture(picture);
    const int w = picture.cellWidth;
    const int h = picture.cellHeight;
    if (w <= 0 || h <= 0 || clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
    if (cell < 0 || cell >= picture.cellCount()) return;
    const double ax = static_cast<double>(anchorX) + originX_;
    const double ay = static_cast<double>(anchorY) + originY_;
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    // The tiling repeats every cell size, so an anchor moved by whole cells (fmod is exact) draws
    // the same copies; this keeps far anchors in range.
    const Fixed fx = resolve(std::fmod(ax, w));
    const Fixed fy = resolve(std::fmod(ay, h));
    // A copy reaches at most one pixel past its cell (filtered) or starts one pixel late (nearest
    // rounding up), so one extra copy on each side is always enough.
    const std::int64_t i0 = floorDiv(clipX0_ - fx.base, w) - 1;
    const std::int64_t i1 = floorDiv(clipX1_ - 1 - fx.base, w) + 1;
    const std::int64_t j0 = floorDiv(clipY0_ - fy.base, h) - 1;
    const std::int64_t j1 = floorDiv(clipY1_ - 1 - fy.base, h) + 1;
    for (std::int64_t j = j0; j <= j1; ++j) {
        for (std::int64_t i = i0; i <= i1; ++i) {
            drawCell(picture, cell, Fixed{fx.base + i * w, fx.frac}, Fixed{fy.base + j * h, fy.frac});
        }
    }
}

void Canvas::markCoveredRows(const TileLayer& layer, int index, std::span<int, Height> lastCover) const {
    if (layer.picture == nullptr) return;
    const Picture& picture = *layer.picture;
    unpackPicture(picture);
    const int w = picture.cellWidth;
    const int h = picture.cellHeight;
    if (w <= 0 || h <= 0 || layer.cell < 0 || layer.cell >= picture.cellCount()) return;
    const auto cell = static_cast<std::size_t>(layer.cell);
    if (picture.cells[cell].size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
    if (picture.rowSpans.size() != picture.cells.size() || picture.rowSpans[cell].size() != static_cast<std::size_t>(h))
        return;
    const double ax = static_cast<double>(layer.anchorX) + originX_;
    const double ay = static_cast<double>(layer.anchorY) + originY_;
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    // Rows at a fraction down blend two source rows: left to be drawn. Across, a fraction does not
    // matter: neighbouring copies of a full-width opaque row meet without a gap (each seam pixel is
    // taken by whichever copy weighs at least one half there).
    const Fixed fy = resolve(std::fmod(ay, h));
    if (fy.frac != 0) return;
    for (int y = clipY0_; y < clipY1_; ++y) {
        const std::int64_t sourceRow = ((y - fy.base) % h + h) % h;
        const RowSpan& span = picture.rowSpans[cell][static_cast<std::size_t>(sourceRow)];
        if (span.solid && span.first == 0 && span.end == w) lastCover[static_cast<std::size_t>(y)] = index;
    }
}

void Canvas::tileLayers(std::span<const TileLayer> layers) {
    if (clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
    // For each row of the viewport, the last layer that covers it: earlier layers need not draw it.
    std::array<int, Height> lastCover;
    lastCover.fill(-1);
    for (std::size_t k = 0; k < layers.size(); ++k) markCoveredRows(layers[k], static_cast<int>(k), lastCover);
    const int top = clipY0_, bottom = clipY1_;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        if (layers[k].picture == nullptr) continue;
        const auto shown = [&](int y) { return lastCover[static_cast<std::size_t>(y)] <= static_cast<int>(k); };
        // Each run of rows left showing is tiled with the viewport cut down to it.
        for (int y = top; y < bottom;) {
            if (!shown(y)) {
                ++y;
                continue;
            }
            int end = y + 1;
            while (end < bottom && shown(end)) ++end;
            clipY0_ = y;
            clipY1_ = end;
            tilePicture(*layers[k].picture, layers[k].cell, layers[k].anchorX, layers[k].anchorY);
            y = end;
        }
    }
    clipY0_ = top;
    clipY1_ = bottom;
}

void Canvas::drawCell(const Picture& picture, int cell, Fixed left, Fixed top) {
    unpackPicture(picture);
    if (cell < 0 || cell >= picture.cellCount()) return;
    const int w = picture.cellWidth;
    const int h = picture.cellHeight;
    if (w <= 0 || h <= 0) return;
    const auto index = static_cast<std::size_t>(cell);
    const auto& cellPixels = picture.cells[index];
    if (cellPixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
    const bool opaque = index < picture.cellOpaque.size() && picture.cellOpaque[index];
    const bool spansFit = picture.rowSpans.size() == picture.cells.size() &&
                          picture.rowSpans[index].size() == static_cast<std::size_t>(h);
    const CellView view{cellPixels.data(), w, h, opaque, spansFit ? picture.rowSpans[index].data() : nullptr};
    if (!picture.filtered || (left.frac == 0 && top.frac == 0)) {
        // Destination pixel i takes source pixel floor(i + 0.5 - left): a copy starting at the
        // nearest whole pixel, an exact half rounding down.
        drawNearest(view, left.base + (left.frac > FracHalf ? 1 : 0), top.base + (top.frac > FracHalf ? 1 : 0));
    } else if (top.frac == 0) {
        drawBlendAcross(view, left, top.base);
    } else {
        drawBlend(view, left, top);
    }
}

void Canvas::drawNearest(const CellView& cell, std::int64_t left, std::int64_t top) {
    int x0, x1, y0, y1;
    if (!clipRange(left, left + cell.width, clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(top, top + cell.height, clipY0_, clipY1_, y0, y1)) return;
    // Right after a clear, a copy reaching across the whole frame fills with the clear colour only
    // the rows it leaves uncovered.
    const bool acrossFrame = clearPending_ && x0 == 0 && x1 == Width;
    if (acrossFrame) {
        settleAround(y0, y1);
    } else {
        settle();
    }
    for (int y = y0; y < y1; ++y) {
        const Span s = cell.span(y - top);
        const std::int64_t a = std::max<std::int64_t>(x0, left + s.first);
        const std::int64_t b = std::min<std::int64_t>(x1, left + s.end);
        std::uint32_t* row = frame_ + static_cast<std::size_t>(y) * Width;
        if (acrossFrame && !(a == 0 && b == Width && (s.solid || s.flat))) fillPixels(row, Width, pendingClear_);
        if (a >= b) continue;
        const std::uint32_t* from = cell.row(y - top) + (a - left);
        std::uint32_t* to = row + a;
        const auto count = static_cast<std::size_t>(b - a);
        if (s.flat) {
            fillPixels(to, count, from[0] | OpaqueAlpha);
        } else if (s.solid && s.period > 0 && count >= PatternBlock) {
            fillPattern(to, count, from, s.period);
        } else if (s.solid) {
            std::memcpy(to, from, count * sizeof(std::uint32_t));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t m = opaqueMask(from[i]);
                to[i] = ((from[i] | OpaqueAlpha) & m) | (to[i] & ~m);
            }
        }
    }
}

// Filtered, fractional across, whole down (the drifting cloud layers): each destination pixel mixes
// the source pixel under it and its left neighbour with the same two weights throughout the copy.
void Canvas::drawBlendAcross(const CellView& cell, Fixed left, std::int64_t top) {
    settle();
    int x0, x1, y0, y1;
    // One pixel wider than the cell: the last column holds the right-most source pixel's overhang.
    if (!clipRange(left.base, left.base + cell.width + 1, clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(top, top + cell.height, clipY0_, clipY1_, y0, y1)) return;
    // Destination column i takes source i - base - 1 (weight wa) and i - base (weight wb).
    const std::uint32_t wa = left.frac;
    const std::uint32_t wb = static_cast<std::uint32_t>(FracOne) - wa;
    for (int y = y0; y < y1; ++y) {
        const Span s = cell.span(y - top);
        if (s.first >= s.end) continue;
        const std::uint32_t* row = cell.row(y - top);
        std::uint32_t* out = frame_ + static_cast<std::size_t>(y) * Width;
        // Columns lo and hi see one sample each: the row's first and last opaque candidates.
        const std::int64_t lo = left.base + s.first;
        const std::int64_t hi = left.base + s.end;
        const std::int64_t a = std::max<std::int64_t>(x0, lo);
        const std::int64_t b = std::min<std::int64_t>(x1 - 1, hi);
        if (a > b) continue;
        if (a == lo && wb >= FracHalf && isOpaque(row[s.first])) out[lo] = row[s.first] | OpaqueAlpha;
        const std::int64_t inner0 = std::max(a, lo + 1);
        const std::int64_t inner1 = std::min(b, hi - 1);  // inclusive
        if (inner0 <= inner1) {
            const std::uint32_t* src = row + (inner0 - left.base - 1);
            std::uint32_t* dst = out + inner0;
            const auto count = static_cast<std::size_t>(inner1 - inner0 + 1);
            if (s.flat) {
                fillPixels(dst, count, src[0] | OpaqueAlpha);  // a colour mixed with itself
            } else if (s.solid) {
                mixRow(dst, src, count, wa, wb);
            } else {
                pickRow(dst, src, count, wa, wb);
            }
        }
        if (b == hi && wa >= FracHalf && isOpaque(row[s.end - 1])) out[hi] = row[s.end - 1] | OpaqueAlpha;
    }
}

// Filtered and fractional down (sprites, the hook): the general four-sample case. The two source
// rows are copied into buffers with a transparent pixel at each end, so no sample needs a bounds test.
void Canvas::drawBlend(const CellView& cell, Fixed left, Fixed top) {
    settle();
    int x0, x1, y0, y1;
    if (!clipRange(left.base, left.base + cell.width + 1, clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(top.base, top.base + cell.height + 1, clipY0_, clipY1_, y0, y1)) return;
    const std::uint32_t wx[2] = {left.frac, static_cast<std::uint32_t>(FracOne) - left.frac};
    const std::uint32_t wy[2] = {top.frac, static_cast<std::uint32_t>(FracOne) - top.frac};
    const std::uint32_t w00 = wx[0] * wy[0], w10 = wx[1] * wy[0], w01 = wx[0] * wy[1], w11 = wx[1] * wy[1];
    constexpr std::uint32_t Full = 1u << (2 * FracBits);
    const auto padded = static_cast<std::size_t>(cell.width) + 2;
    scratch_.assign(2 * padded, 0u);
    std::uint32_t* above = scratch_.data();
    std::uint32_t* below = scratch_.data() + padded;
    for (int y = y0; y < y1; ++y) {
        // Sample row 0 is the source row above the destination pixel's centre, row 1 the one below.
        Span spans[2] = {{0, 0, false, false, 0}, {0, 0, false, false, 0}};
        std::uint32_t* buffers[2] = {above, below};
        for (int t = 0; t < 2; ++t) {
            const std::int64_t sy = y - top.base - 1 + t;
            std::fill(buffers[t], buffers[t] + padded, 0u);
            if (sy < 0 || sy >= cell.height) continue;
            spans[t] = cell.span(sy);
            if (spans[t].first < spans[t].end) {
                std::memcpy(buffers[t] + 1 + spans[t].first, cell.row(sy) + spans[t].first,
                            static_cast<std::size_t>(spans[t].end - spans[t].first) * sizeof(std::uint32_t));
            }
        }
        int first = cell.width + 1, end = 0;  // source columns that can matter in this row pair
        for (const Span& s : spans) {
            if (s.first >= s.end) continue;
            first = std::min(first, s.first);
            end = std::max(end, s.end);
        }
        if (first >= end) continue;
        const int a = static_cast<int>(std::max<std::int64_t>(x0, left.base + first));
        const int b = static_cast<int>(std::min<std::int64_t>(x1, left.base + end + 1));
        std::uint32_t* out = frame_ + static_cast<std::size_t>(y) * Width;
        for (int x = a; x < b; ++x) {
            // Padded index of the sample left of the destination pixel's centre.
            const auto i = static_cast<std::size_t>(x - left.base);
            const std::uint32_t samples[4] = {above[i], above[i + 1], below[i], below[i + 1]};
            const std::uint32_t weights[4] = {w00, w10, w01, w11};
            std::uint32_t weight = 0, r = 0, g = 0, bl = 0;
            for (int k = 0; k < 4; ++k) {
                if (!isOpaque(samples[k])) continue;
                weight += weights[k];
                r += weights[k] * ((samples[k] >> 16) & 0xFFu);
                g += weights[k] * ((samples[k] >> 8) & 0xFFu);
                bl += weights[k] * (samples[k] & 0xFFu);
            }
            if (weight < Full / 2) continue;  // opacity below one half is never drawn
            if (weight == Full) {
                out[x] = OpaqueAlpha | (((r + Full / 2) >> 16) << 16) | (((g + Full / 2) >> 16) << 8) |
                         ((bl + Full / 2) >> 16);
            } else {
                const std::uint32_t round = weight / 2;
                out[x] = OpaqueAlpha | (((r + round) / weight) << 16) | (((g + round) / weight) << 8) |
                         ((bl + round) / weight);
            }
        }
    }
}

void Canvas::fillRect(float x, float y, float width, float height) {
    settle();
    const double left = static_cast<double>(x) + originX_;
    const double top = static_cast<double>(y) + originY_;
    const double right = left + width;
    const double bottom = top + height;
    if (std::isnan(left) || std::isnan(top) || std::isnan(right) || std::isnan(bottom)) return;
    // Pixel i is covered when its centre i + 0.5 lies in [left, right).
    const auto firstCovered = [](double edge) { return static_cast<std::int64_t>(std::ceil(clampFar(edge) - 0.5)); };
    int x0, x1, y0, y1;
    if (!clipRange(firstCovered(left), firstCovered(right), clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(firstCovered(top), firstCovered(bottom), clipY0_, clipY1_, y0, y1)) return;
    const std::uint32_t c = packRgb(colour_);
    for (int yy = y0; yy < y1; ++yy) {
        std::uint32_t* row = frame_ + static_cast<std::size_t>(yy) * Width;
        fillPixels(row + x0, static_cast<std::size_t>(x1 - x0), c);
    }
}

void Canvas::drawLine(float x1, float y1, float x2, float y2) {
    settle();
    const double coords[4] = {static_cast<double>(x1) + originX_, static_cast<double>(y1) + originY_,
                              static_cast<double>(x2) + originX_, static_cast<double>(y2) + originY_};
    std::int64_t p[4];
    for (int i = 0; i < 4; ++i) {
        if (std::isnan(coords[i])) return;
        p[i] = static_cast<std::int64_t>(std::floor(clampFar(coords[i])));
    }
    // Walk the longer axis one pixel a step; the other axis is start + round(k * minor / major).
    const bool acrossMajor = std::llabs(p[2] - p[0]) >= std::llabs(p[3] - p[1]);
    const std::int64_t major0 = acrossMajor ? p[0] : p[1];
    const std::int64_t minor0 = acrossMajor ? p[1] : p[0];
    const std::int64_t majorDelta = (acrossMajor ? p[2] : p[3]) - major0;
    const std::int64_t minorDelta = (acrossMajor ? p[3] : p[2]) - minor0;
    const std::int64_t steps = std::llabs(majorDelta);
    const std::int64_t majorStep = majorDelta < 0 ? -1 : 1;
    const std::int64_t minorStep = minorDelta < 0 ? -1 : 1;
    const std::int64_t minorSpan = std::llabs(minorDelta);
    const int majorLo = acrossMajor ? clipX0_ : clipY0_;
    const int majorHi = acrossMajor ? clipX1_ : clipY1_;
    const int minorLo = acrossMajor ? clipY0_ : clipX0_;
    const int minorHi = acrossMajor ? clipY1_ : clipX1_;
    // Only the steps whose major coordinate is inside the viewport.
    std::int64_t k0, k1;
    if (majorStep > 0) {
        k0 = majorLo - major0;
        k1 = majorHi - 1 - major0;
    } else {
        k0 = major0 - (majorHi - 1);
        k1 = major0 - majorLo;
    }
    k0 = std::max<std::int64_t>(k0, 0);
    k1 = std::min(k1, steps);
    const std::uint32_t c = packRgb(colour_);
    for (std::int64_t k = k0; k <= k1; ++k) {
        const std::int64_t major = major0 + majorStep * k;
        const std::int64_t minor =
            steps == 0 ? minor0 : minor0 + minorStep * ((2 * k * minorSpan + steps) / (2 * steps));
        if (minor < minorLo || minor >= minorHi) continue;
        const std::int64_t px = acrossMajor ? major : minor;
        const std::int64_t py = acrossMajor ? minor : major;
        frame_[static_cast<std::size_t>(py) * Width + static_cast<std::size_t>(px)] = c;
    }
}

void Canvas::drawText(float x, float y, std::string_view text) {
    settle();
    const double left = static_cast<double>(x) + originX_;
    const double top = static_cast<double>(y) + originY_;
    if (std::isnan(left) || std::isnan(top)) return;
    const std::int64_t gx0 = static_cast<std::int64_t>(std::floor(clampFar(left)));
    const std::int64_t gy = static_cast<std::int64_t>(std::floor(clampFar(top)));
    int y0, y1;
    if (!clipRange(gy, gy + GlyphHeight, clipY0_, clipY1_, y0, y1)) return;
    const std::uint32_t c = packRgb(colour_);
    for (std::size_t n = 0; n < text.size(); ++n) {
        const std::int64_t gx = gx0 + static_cast<std::int64_t>(n) * GlyphWidth;
        if (gx >= clipX1_) break;
        int x0, x1;
        if (!clipRange(gx, gx + GlyphWidth, clipX0_, clipX1_, x0, x1)) continue;
        const auto& glyph = fontGlyph(static_cast<unsigned char>(text[n]));
        for (int yy = y0; yy < y1; ++yy) {
            const unsigned bits = glyph[static_cast<std::size_t>(yy - gy)];
            if (bits == 0) continue;
            std::uint32_t* row = frame_ + static_cast<std::size_t>(yy) * Width;
            for (int xx = x0; xx < x1; ++xx) {
                if (bits & (0x80u >> (xx - gx))) row[xx] = c;
            }
        }
    }
}

std::uint64_t Canvas::hash() const {
    settle();
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint32_t p : std::span(frame_, PixelCount)) {
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (p >> shift) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace platform

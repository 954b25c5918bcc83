// canvas.cpp -- software drawing into the 240 x 320 frame: exact pixel rules with fast paths for the common cases.
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/font.h"

namespace platform {

namespace {

constexpr int FracBits = 16;
constexpr std::int64_t FracOne = std::int64_t{1} << FracBits;
constexpr std::uint32_t FracHalf = 1u << (FracBits - 1);
// Beyond this distance nothing a picture, rectangle or line can reach is on screen, and clamping
// there keeps every later integer step far from overflow.
constexpr double FarAway = 1 << 24;

std::uint32_t packRgb(Rgb c) {
    return OpaqueAlpha | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
}

// Pictures hold alpha 0 or 255 only; anything from one half up counts as opaque.
bool opaque(std::uint32_t pixel) { return pixel >= 0x80000000u; }

double clampFar(double v) { return std::clamp(v, -FarAway, FarAway); }

// Two samples mixed with weights that add up to 65536, each channel rounded to nearest.
std::uint32_t mix2(std::uint32_t a, std::uint32_t b, std::uint32_t wa, std::uint32_t wb) {
    const std::uint32_t r = (((a >> 16) & 0xFFu) * wa + ((b >> 16) & 0xFFu) * wb + FracHalf) >> FracBits;
    const std::uint32_t g = (((a >> 8) & 0xFFu) * wa + ((b >> 8) & 0xFFu) * wb + FracHalf) >> FracBits;
    const std::uint32_t bl = ((a & 0xFFu) * wa + (b & 0xFFu) * wb + FracHalf) >> FracBits;
    return OpaqueAlpha | (r << 16) | (g << 8) | bl;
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

Canvas::Canvas() : pixels_(static_cast<std::size_t>(Width) * Height, OpaqueAlpha) {}

void Canvas::resetState() {
    originX_ = 0.0f;
    originY_ = 0.0f;
    clipX0_ = 0;
    clipY0_ = 0;
    clipX1_ = Width;
    clipY1_ = Height;
    colour_ = Rgb{255, 255, 255};
}

void Canvas::clear() { std::fill(pixels_.begin(), pixels_.end(), packRgb(clearColour_)); }

void Canvas::setViewport(int x, int y, int width, int height) {
    const std::int64_t x1 = std::int64_t{x} + width;
    const std::int64_t y1 = std::int64_t{y} + height;
    clipX0_ = static_cast<int>(std::clamp<std::int64_t>(x, 0, Width));
    clipY0_ = static_cast<int>(std::clamp<std::int64_t>(y, 0, Height));
    clipX1_ = static_cast<int>(std::clamp<std::int64_t>(x1, clipX0_, Width));
    clipY1_ = static_cast<int>(std::clamp<std::int64_t>(y1, clipY0_, Height));
}

void Canvas::drawPicture(const Picture& picture, int cell, float x, float y) {
    // Summed in double: exact for floats of the sizes a game uses, so origin and handle never blur a position.
    const double left = static_cast<double>(x) - picture.handleX + originX_;
    const double top = static_cast<double>(y) - picture.handleY + originY_;
    if (!(left > -picture.cellWidth - 2.0 && left < Width + 2.0)) return;  // also rejects NaN
    if (!(top > -picture.cellHeight - 2.0 && top < Height + 2.0)) return;
    const auto resolve = [](double v) {
        const std::int64_t fixed = std::llround(v * static_cast<double>(FracOne));
        return Fixed{fixed >> FracBits, static_cast<std::uint32_t>(fixed & (FracOne - 1))};
    };
    drawCell(picture, cell, resolve(left), resolve(top));
}

void Canvas::tilePicture(const Picture& picture, int cell, float anchorX, float anchorY) {
    const int w = picture.cellWidth;
    const int h = picture.cellHeight;
    if (w <= 0 || h <= 0 || clipX0_ >= clipX1_ || clipY0_ >= clipY1_) return;
    if (cell < 0 || cell >= picture.cellCount()) return;
    const double ax = static_cast<double>(anchorX) + originX_;
    const double ay = static_cast<double>(anchorY) + originY_;
    if (!std::isfinite(ax) || !std::isfinite(ay)) return;
    // The tiling repeats every cell size, so an anchor moved by whole cells (fmod is exact) draws
    // the same copies; this keeps far anchors in range.
    const auto resolve = [](double v, int period) {
        const std::int64_t fixed = std::llround(std::fmod(v, period) * static_cast<double>(FracOne));
        return Fixed{fixed >> FracBits, static_cast<std::uint32_t>(fixed & (FracOne - 1))};
    };
    const Fixed fx = resolve(ax, w);
    const Fixed fy = resolve(ay, h);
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

void Canvas::drawCell(const Picture& picture, int cell, Fixed left, Fixed top) {
    if (cell < 0 || cell >= picture.cellCount()) return;
    const int w = picture.cellWidth;
    const int h = picture.cellHeight;
    if (w <= 0 || h <= 0) return;
    const auto& cellPixels = picture.cells[static_cast<std::size_t>(cell)];
    if (cellPixels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return;
    const bool isOpaque =
        static_cast<std::size_t>(cell) < picture.cellOpaque.size() && picture.cellOpaque[static_cast<std::size_t>(cell)];
    if (!picture.filtered || (left.frac == 0 && top.frac == 0)) {
        // Destination pixel i takes source pixel floor(i + 0.5 - left): a copy starting at the
        // nearest whole pixel, an exact half rounding down.
        drawNearest(cellPixels.data(), w, h, isOpaque, left.base + (left.frac > FracHalf ? 1 : 0),
                    top.base + (top.frac > FracHalf ? 1 : 0));
    } else if (top.frac == 0) {
        drawBlendAcross(cellPixels.data(), w, h, isOpaque, left, top.base);
    } else {
        drawBlend(cellPixels.data(), w, h, left, top);
    }
}

void Canvas::drawNearest(const std::uint32_t* src, int width, int height, bool isOpaque, std::int64_t left,
                         std::int64_t top) {
    int x0, x1, y0, y1;
    if (!clipRange(left, left + width, clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(top, top + height, clipY0_, clipY1_, y0, y1)) return;
    const std::size_t count = static_cast<std::size_t>(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* from = src + (y - top) * width + (x0 - left);
        std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y) * Width + x0;
        if (isOpaque) {
            std::memcpy(to, from, count * sizeof(std::uint32_t));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                if (opaque(from[i])) to[i] = from[i] | OpaqueAlpha;
            }
        }
    }
}

// Filtered, fractional across, whole down (the drifting cloud layers): each destination pixel mixes
// the source pixel under it and its left neighbour with the same two weights throughout the copy.
void Canvas::drawBlendAcross(const std::uint32_t* src, int width, int height, bool isOpaque, Fixed left,
                             std::int64_t top) {
    int x0, x1, y0, y1;
    // One pixel wider than the cell: the last column holds the right-most source pixel's overhang.
    if (!clipRange(left.base, left.base + width + 1, clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(top, top + height, clipY0_, clipY1_, y0, y1)) return;
    // Destination column i takes source i - base - 1 (weight wa) and i - base (weight wb).
    const std::uint32_t wa = left.frac;
    const std::uint32_t wb = static_cast<std::uint32_t>(FracOne) - wa;
    const std::int64_t firstCol = left.base;          // only source 0, weight wb
    const std::int64_t lastCol = left.base + width;   // only source width - 1, weight wa
    const int inner0 = static_cast<int>(std::max<std::int64_t>(x0, firstCol + 1));
    const int inner1 = static_cast<int>(std::min<std::int64_t>(x1, lastCol));
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = src + (y - top) * width;
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * Width;
        if (x0 == firstCol && wb >= FracHalf && opaque(row[0])) out[x0] = row[0] | OpaqueAlpha;
        const std::uint32_t* a = row + (inner0 - left.base - 1);
        if (isOpaque) {
            for (int x = inner0; x < inner1; ++x, ++a) out[x] = mix2(a[0], a[1], wa, wb);
        } else {
            for (int x = inner0; x < inner1; ++x, ++a) {
                const bool oa = opaque(a[0]);
                const bool ob = opaque(a[1]);
                if (oa && ob) {
                    out[x] = mix2(a[0], a[1], wa, wb);
                } else if (oa) {
                    if (wa >= FracHalf) out[x] = a[0] | OpaqueAlpha;
                } else if (ob) {
                    if (wb >= FracHalf) out[x] = a[1] | OpaqueAlpha;
                }
            }
        }
        if (x1 - 1 == lastCol && wa >= FracHalf && opaque(row[width - 1])) out[lastCol] = row[width - 1] | OpaqueAlpha;
    }
}

// Filtered and fractional down (sprites, the hook): the general four-sample case.
void Canvas::drawBlend(const std::uint32_t* src, int width, int height, Fixed left, Fixed top) {
    int x0, x1, y0, y1;
    const std::int64_t spanX = width + (left.frac != 0 ? 1 : 0);
    if (!clipRange(left.base, left.base + spanX, clipX0_, clipX1_, x0, x1)) return;
    if (!clipRange(top.base, top.base + height + 1, clipY0_, clipY1_, y0, y1)) return;
    // Sample offset 0 is the source pixel up/left of the destination, 1 the one at it.
    const std::uint64_t wx[2] = {left.frac, static_cast<std::uint64_t>(FracOne) - left.frac};
    const std::uint64_t wy[2] = {top.frac, static_cast<std::uint64_t>(FracOne) - top.frac};
    constexpr std::uint64_t Half = std::uint64_t{1} << (2 * FracBits - 1);
    for (int y = y0; y < y1; ++y) {
        const std::int64_t sy0 = y - top.base - 1;
        std::uint32_t* out = pixels_.data() + static_cast<std::size_t>(y) * Width;
        for (int x = x0; x < x1; ++x) {
            const std::int64_t sx0 = x - left.base - 1;
            std::uint64_t weight = 0, r = 0, g = 0, b = 0;
            for (int ty = 0; ty < 2; ++ty) {
                const std::int64_t sy = sy0 + ty;
                if (sy < 0 || sy >= height || wy[ty] == 0) continue;
                const std::uint32_t* row = src + sy * width;
                for (int tx = 0; tx < 2; ++tx) {
                    const std::int64_t sx = sx0 + tx;
                    if (sx < 0 || sx >= width || wx[tx] == 0) continue;
                    const std::uint32_t p = row[sx];
                    if (!opaque(p)) continue;
                    const std::uint64_t w = wx[tx] * wy[ty];
                    weight += w;
                    r += w * ((p >> 16) & 0xFFu);
                    g += w * ((p >> 8) & 0xFFu);
                    b += w * (p & 0xFFu);
                }
            }
            if (weight < Half) continue;  // opacity below one half is never drawn
            const std::uint64_t round = weight / 2;
            out[x] = OpaqueAlpha | static_cast<std::uint32_t>(((r + round) / weight) << 16) |
                     static_cast<std::uint32_t>(((g + round) / weight) << 8) |
                     static_cast<std::uint32_t>((b + round) / weight);
        }
    }
}

void Canvas::fillRect(float x, float y, float width, float height) {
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
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(yy) * Width;
        std::fill(row + x0, row + x1, c);
    }
}

void Canvas::drawLine(float x1, float y1, float x2, float y2) {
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
        pixels_[static_cast<std::size_t>(py) * Width + static_cast<std::size_t>(px)] = c;
    }
}

void Canvas::drawText(float x, float y, std::string_view text) {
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
            std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(yy) * Width;
            for (int xx = x0; xx < x1; ++xx) {
                if (bits & (0x80u >> (xx - gx))) row[xx] = c;
            }
        }
    }
}

std::uint64_t Canvas::hash() const {
    std::uint64_t h = 14695981039346656037ull;
    for (const std::uint32_t p : pixels_) {
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (p >> shift) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace platform

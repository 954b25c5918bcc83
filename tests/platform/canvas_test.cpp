// canvas_test.cpp -- the software frame: where pictures, tiles, rectangles, lines and text land, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"
#include "platform/font.h"
#include "picture_fixtures.h"

namespace {

using platform::Canvas;
using platform::Picture;
using platform::Rgb;

// The colour freshCanvas clears to, (0x5A, 0x1F, 0x81), with the top byte 0xFF that every written
// pixel carries. A pixel still equal to it was never drawn over, which is how most tests below
// tell covered from untouched.
constexpr std::uint32_t Backdrop = 0xFF5A1F81u;
// Palette colours are plain 0xRRGGBB. Expected frame values add the 0xFF top byte, as in
// 0xFF000000 | colour in the edge test, so Red shows on the canvas as 0xFFC80000.
constexpr std::uint32_t Red = 0xC80000u;
constexpr std::uint32_t Green = 0x00B400u;
constexpr std::uint32_t Blue = 0x000064u;

// The letters fixtures::pictureFromRows turns into pixels. '.' has no entry, and in the tests that
// use it those cells come out transparent and leave the backdrop showing.
const std::map<char, std::uint32_t> Palette = {
    {'R', Red}, {'G', Green}, {'B', Blue}, {'W', 0xFFFFFFu}, {'K', 0x000000u}, {'Y', 0xFFFF00u},
    {'a', 0x112233u}, {'b', 0x445566u}, {'c', 0x778899u}, {'d', 0xAABBCCu}, {'e', 0xDDEEFFu}, {'f', 0x0F1E2Du},
};

// Six distinct colours in three columns and two rows, so a picture shifted by one column or row,
// or mirrored, cannot match by chance.
const std::vector<std::string> Sample3x2 = {"RGB", "abc"};

// A canvas cleared to a colour that no test picture holds nor mixes to, so untouched pixels are easy to tell.
Canvas freshCanvas() {
    // The state is reset first, so the origin is zero, the viewport is the whole frame and the
    // colour is white before any test changes them.
    Canvas c;
    c.resetState();
    c.setClearColour(Rgb{0x5A, 0x1F, 0x81});
    // This clear may stay pending until the frame is read or drawn on. The clear tests compare
    // such lazy canvases with ones forced to finish.
    c.clear();
    return c;
}

std::vector<std::uint32_t> frameOf(const Canvas& c) {
    // Copies every pixel, row-major, Width per row. Reading pixels() is also what the eager
    // canvases below use to force a pending clear to finish before drawing.
    return std::vector<std::uint32_t>(c.pixels(), c.pixels() + Canvas::Width * Canvas::Height);
}

std::uint32_t& at(std::vector<std::uint32_t>& frame, int x, int y) {
    // Row-major index with no bounds check: callers keep x in [0, Width) and y in [0, Height). The
    // size_t cast makes the row product unsigned before Width is added.
    return frame[static_cast<std::size_t>(y) * Canvas::Width + x];
}

// Points where two frames differ, at most a few, for readable failures.
std::string firstDifferences(const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
    // Reports at most six differing pixels as (x, y) got/want pairs. The index is split back into
    // x = i % Width and y = i / Width. Both frames are assumed to be the same size, since want is
    // indexed by got's positions.
    std::string out;
    int shown = 0;
    for (std::size_t i = 0; i < got.size() && shown < 6; ++i) {
        if (got[i] == want[i]) continue;
        char line[96];
        std::snprintf(line, sizeof line, " (%zu,%zu) got %08X want %08X;", i % Canvas::Width, i / Canvas::Width,
                      got[i], want[i]);
        out += line;
        ++shown;
    }
    return out;
}

// The picture rule written out the slow way, pixel by pixel over the viewport: nearest sampling, or
// bilinear from pixel centres with the one-half opacity rule. Positions are first resolved to 1/256
// of a pixel, as the canvas promises.
void referenceDraw(std::vector<std::uint32_t>& frame, const Picture& p, int cell, double left, double top, int vx,
                   int vy, int vw, int vh) {
    // Snapping to 1/256 reproduces the canvas's own rounding of positions. For example, 10.3 * 256
    // = 2636.8 rounds to 2637, giving 10.30078125. Without it, the float inputs from the random
    // tests would differ from the canvas in the last bits.
    const double L = static_cast<double>(std::llround(left * 256.0)) / 256.0;
    const double T = static_cast<double>(std::llround(top * 256.0)) / 256.0;
    // At whole positions even a filtered picture is drawn by nearest sampling, because bilinear
    // weights there are all 0 or 1 and give the same pixels.
    const bool whole = L == std::floor(L) && T == std::floor(T);
    const auto& px = p.cells[static_cast<std::size_t>(cell)];
    // Returns the 24-bit colour of a source pixel, or -1 when it lies outside the cell or its top
    // byte (alpha) is zero. Both cases are treated as no sample.
    const auto sample = [&](long long sx, long long sy) -> std::int64_t {
        if (sx < 0 || sy < 0 || sx >= p.cellWidth || sy >= p.cellHeight) return -1;
        const std::uint32_t v = px[static_cast<std::size_t>(sy * p.cellWidth + sx)];
        return (v >> 24) ? static_cast<std::int64_t>(v & 0xFFFFFFu) : -1;
    };
    // Pixels further than one from the cell's corners have no sample inside it.
    const int yFrom = std::max(vy, static_cast<int>(std::floor(T)) - 1);
    // The loop spans from one pixel before the cell's floor corner to two past its far edge. For L
    // = 10.5 and a 3-wide cell, that is columns 9 to 15, clipped to the viewport.
    const int yTo = std::min(vy + vh, static_cast<int>(std::floor(T)) + p.cellHeight + 2);
    const int xFrom = std::max(vx, static_cast<int>(std::floor(L)) - 1);
    const int xTo = std::min(vx + vw, static_cast<int>(std::floor(L)) + p.cellWidth + 2);
    for (int y = yFrom; y < yTo; ++y) {
        for (int x = xFrom; x < xTo; ++x) {
            // Nearest rule: pixel x takes source column floor(x + 0.5 - L), so an exact half
            // rounds down. With L = 24.5, pixel 24 takes column floor(0) = 0. Transparent sources
            // leave the frame as it was.
            if (!p.filtered || whole) {
                const auto v = sample(static_cast<long long>(std::floor(x + 0.5 - L)),
                                      static_cast<long long>(std::floor(y + 0.5 - T)));
                if (v >= 0) at(frame, x, y) = 0xFF000000u | static_cast<std::uint32_t>(v);
                continue;
            }
            // s and t are the pixel's position in source pixels, measured centre to centre. The
            // four neighbours at (j0, k0) and (j0 + 1, k0 + 1) get the usual bilinear weights, (1
            // - fx) or fx times (1 - fy) or fy.
            const double s = x - L, t = y - T;
            const double j0 = std::floor(s), k0 = std::floor(t);
            const double fx = s - j0, fy = t - k0;
            double opacity = 0, sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const double w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
                    const auto v = sample(static_cast<long long>(j0) + dx, static_cast<long long>(k0) + dy);
                    if (v < 0 || w == 0) continue;
                    // Opacity is the total weight of the samples that exist and are opaque.
                    // Colours are later divided by it, so a half-covered edge keeps the full
                    // colour of its one sample rather than fading.
                    opacity += w;
                    sum[0] += w * static_cast<double>((v >> 16) & 0xFF);
                    sum[1] += w * static_cast<double>((v >> 8) & 0xFF);
                    sum[2] += w * static_cast<double>(v & 0xFF);
                }
            }
            // Pixels with less than half coverage are left untouched. Exactly one half is drawn:
            // at L = 10.5, pixel 10 has s = -0.5 and one sample of weight 0.5, so it is drawn.
            if (opacity < 0.5) continue;
            std::uint32_t colour = 0xFF000000u;
            for (int ch = 0; ch < 3; ++ch) {
                // Divides by opacity and rounds half up per channel. For the mean of 201 and 0:
                // 100.5 + 0.5 floors to 101 (0x65). The result is always written fully opaque.
                colour |= static_cast<std::uint32_t>(std::floor(sum[ch] / opacity + 0.5)) << (16 - 8 * ch);
            }
            at(frame, x, y) = colour;
        }
    }
}

// --- State ---------------------------------------------------------------------------------

TEST(CanvasState, ResetRestoresOriginViewportAndWhite) {
    // The origin, viewport and colour are all set away from their defaults, so resetState must
    // undo each one.
    Canvas c = freshCanvas();
    c.setOrigin(12.5f, -40.0f);
    c.setViewport(5, 6, 7, 8);
    c.setColour(Rgb{1, 2, 3});
    c.resetState();
    EXPECT_EQ(c.originX(), 0.0f);
    EXPECT_EQ(c.originY(), 0.0f);
    // Filling the whole frame after the reset proves two things at once: the viewport is back to
    // the full frame (every pixel changes) and the colour is white (0xFFFFFFFF).
    c.fillRect(0, 0, Canvas::Width, Canvas::Height);
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) ASSERT_EQ(c.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
    }
}

TEST(CanvasState, ClearFillsTheWholeFrameWhateverTheViewport) {
    // The viewport is shrunk to a 10 x 10 square to show that clear ignores it.
    Canvas c = freshCanvas();
    c.setViewport(100, 100, 10, 10);
    c.setClearColour(Rgb{10, 76, 117});
    c.clear();
    for (int y = 0; y < Canvas::Height; ++y) {
        // (10, 76, 117) packs to 0x0A4C75, plus the opaque top byte.
        for (int x = 0; x < Canvas::Width; ++x) ASSERT_EQ(c.pixel(x, y), 0xFF0A4C75u) << x << "," << y;
    }
}

// A wide picture: full-frame width, opaque rows, flat rows and one row with a hole. Drawn right
// after a clear, each case must give exactly what drawing after a finished fill gives.
TEST(CanvasState, DrawingRightAfterAClearMatchesAFinishedClear) {
    // Rows with y % 3 == 0 are flat 'a', and rows with y % 3 == 1 are 'b' with one 'R'. Rows with
    // y % 3 == 2 are flat 'b'. Row 17 falls in that last group, so it is flat except for the hole
    // at column 100.
    std::vector<std::string> rows;
    for (int y = 0; y < 40; ++y) {
        std::string row(Canvas::Width, y % 3 == 0 ? 'a' : 'b');
        if (y % 3 == 1) row[static_cast<std::size_t>(y * 5 % Canvas::Width)] = 'R';  // not flat
        if (y == 17) row[100] = '.';                                               // a hole
        rows.push_back(row);
    }
    const Picture wide = fixtures::pictureFromRows(rows, Palette, true);
    const Picture narrow = fixtures::pictureFromRows(Sample3x2, Palette, false);
    struct Case {
        const char* name;
        const Picture* picture;
        float x, y;
        int vx, vy, vw, vh;  // viewport
    };
    // Each case is a position and viewport chosen to hit a different way a drawn row can meet the
    // pending clear: full rows, rows cut at the top or bottom, rows wider than the frame, clipped
    // rows, a blend across two rows, and nothing drawn at all.
    const Case cases[] = {
        {"covering rows in the middle", &wide, 0, 100, 0, 0, 240, 320},
        {"hanging off the top", &wide, 0, -25, 0, 0, 240, 320},
        {"hanging off the bottom", &wide, 0, 300, 0, 0, 240, 320},
        {"wider than the frame", &wide, -0.25f, 50, 0, 0, 240, 320},
        {"one pixel short on the left", &wide, 1, 50, 0, 0, 240, 320},
        {"clipped by a narrower viewport", &wide, 0, 50, 10, 0, 200, 320},
        {"clipped by a shorter viewport", &wide, 0, 50, 0, 60, 240, 10},
        {"fractional rows blend", &wide, 0, 50.5f, 0, 0, 240, 320},
        {"a small picture", &narrow, 7, 9, 0, 0, 240, 320},
        {"wholly off screen", &wide, 0, 400, 0, 0, 240, 320},
    };
    for (const auto& k : cases) {
        // lazy is drawn on while its clear is still pending; eager has its clear finished by the
        // pixel read below. Both must give the same frame for every case.
        Canvas lazy = freshCanvas();
        Canvas eager = freshCanvas();
        for (Canvas* c : {&lazy, &eager}) {
            c->setColour(Rgb{255, 255, 0});
            c->fillRect(0, 0, 240, 320);  // something for the clear to replace
            c->setClearColour(Rgb{10, 76, 117});
            c->clear();
        }
        // The read is what makes this canvas eager, and it checks that the pending clear took the
        // colour set before clear() was called.
        ASSERT_EQ(eager.pixel(0, 0), 0xFF0A4C75u);  // reading finishes the clear before any drawing
        for (Canvas* c : {&lazy, &eager}) {
            // Changing the clear colour now must not affect the frame, because the pending clear
            // already holds (10, 76, 117).
            c->setClearColour(Rgb{1, 2, 3});  // too late: the clear already chose its colour
            c->setViewport(k.vx, k.vy, k.vw, k.vh);
            c->drawPicture(*k.picture, 0, k.x, k.y);
        }
        EXPECT_EQ(frameOf(lazy), frameOf(eager)) << k.name << firstDifferences(frameOf(lazy), frameOf(eager));
    }
}

TEST(CanvasState, EveryKindOfDrawingAfterAClearStartsFromTheClearedFrame) {
    const Picture narrow = fixtures::pictureFromRows(Sample3x2, Palette, true);
    // One drawing call per kind of canvas operation, taken as plain function pointers so each is
    // run identically on both canvases. "blend across" has only a fractional x, while "blend" has
    // both x and y fractional.
    const std::vector<std::pair<const char*, void (*)(Canvas&, const Picture&)>> draws = {
        {"rectangle", [](Canvas& c, const Picture&) { c.fillRect(3, 4, 5, 6); }},
        {"line", [](Canvas& c, const Picture&) { c.drawLine(0, 0, 50, 20); }},
        {"text", [](Canvas& c, const Picture&) { c.drawText(10, 10, "SKY"); }},
        {"blend across", [](Canvas& c, const Picture& p) { c.drawPicture(p, 0, 5.5f, 5); }},
        {"blend", [](Canvas& c, const Picture& p) { c.drawPicture(p, 0, 5.5f, 5.5f); }},
        {"tiles", [](Canvas& c, const Picture& p) {
             // Tiling fills the whole viewport, so it is kept to 100 x 100 here to leave the probe
             // pixel at (200, 300) outside every drawing.
             c.setViewport(0, 0, 100, 100);
             c.tilePicture(p, 0, 0.5f, 0);
         }},
        {"nothing", [](Canvas&, const Picture&) {}},
    };
    for (const auto& [name, draw] : draws) {
        Canvas lazy = freshCanvas();
        Canvas eager = freshCanvas();
        // A second clear on a canvas whose clear may already be pending must still leave one clean
        // clear to finish.
        lazy.clear();
        eager.clear();
        (void)eager.pixels();
        draw(lazy, narrow);
        draw(eager, narrow);
        // The hashes compare the full frames. The probe pixel at (200, 300), which no drawing here
        // reaches, must show that the pending clear was applied in the lazy canvas too.
        EXPECT_EQ(lazy.hash(), eager.hash()) << name;
        EXPECT_EQ(lazy.pixel(200, 300), Backdrop) << name;
    }
}

TEST(CanvasState, TheFrameMovesWithItsPixelsAndCopiesKeepTheirOwn) {
    // Caller-owned memory sized to a full frame, zero-filled, so contents carried over by
    // moveFrame are distinguishable from what was there before.
    std::vector<std::uint32_t> window(static_cast<std::size_t>(Canvas::Width) * Canvas::Height, 0u);
    Canvas c = freshCanvas();
    c.setColour(Rgb{255, 0, 0});
    c.fillRect(10, 10, 20, 20);
    const auto before = frameOf(c);

    // After the move the canvas draws straight into window and pixels() points there. The red
    // square drawn earlier must already be in it.
    c.moveFrame(window.data());
    EXPECT_TRUE(c.drawsElsewhere());
    EXPECT_EQ(c.pixels(), window.data());
    EXPECT_EQ(window, before);  // carried over
    c.fillRect(50, 50, 1, 1);
    EXPECT_EQ(at(window, 50, 50), 0xFFFF0000u);  // drawn in place

    // Copying a canvas that draws into outside memory gives a canvas with its own frame, holding
    // the same pixels.
    const Canvas copy = c;  // a copy draws into memory of its own
    EXPECT_FALSE(copy.drawsElsewhere());
    EXPECT_EQ(frameOf(copy), window);

    // The clear is left pending across moveFrame(nullptr), which brings the frame back into the
    // canvas's own memory. The clear then lands there, and window keeps the red pixel drawn
    // before.
    c.clear();  // a clear pending while the frame moves still happens, in the new place
    c.moveFrame(nullptr);
    EXPECT_FALSE(c.drawsElsewhere());
    EXPECT_EQ(c.pixel(50, 50), Backdrop);
    EXPECT_EQ(at(window, 50, 50), 0xFFFF0000u);  // the memory left behind is not touched
}

TEST(CanvasState, ACopyIntoACanvasWaitingToClearCancelsTheClear) {
    Canvas frame = freshCanvas();
    frame.setColour(Rgb{255, 0, 0});
    frame.fillRect(10, 10, 20, 20);
    Canvas copy = freshCanvas();  // its clear still waits
    // Assignment replaces the pending clear along with the pixels. If the clear still fired
    // afterwards, pixel (15, 15) would read as Backdrop instead of red.
    copy = frame;
    EXPECT_EQ(copy.pixel(15, 15), 0xFFFF0000u);
    EXPECT_TRUE(frameOf(copy) == frameOf(frame)) << firstDifferences(frameOf(copy), frameOf(frame));
}

TEST(CanvasState, ViewportIsCutToTheFrame) {
    struct Case {
        int x, y, w, h;
        int ex, ey, ew, eh;
    };
    // Each case gives a requested rectangle and the one it must be cut to. For example, x = -10, w
    // = 100 gives 0..90 (w 90), and y = 300, h = 100 stops at Height 320 (h 20). A negative width
    // becomes 0 with the height kept. A rectangle wholly outside is moved to (240, 320) with zero
    // size.
    const Case cases[] = {
        {0, 256, 240, 64, 0, 256, 240, 64},       // the cloud strip
        {-10, 300, 100, 100, 0, 300, 90, 20},     // hangs off the left and the bottom
        {230, -5, 50, 10, 230, 0, 10, 5},         // off the right and the top
        {50, 50, -5, 10, 50, 50, 0, 10},          // negative width: nothing
        {300, 400, 10, 10, 240, 320, 0, 0},       // wholly outside
    };
    for (const auto& k : cases) {
        Canvas c = freshCanvas();
        c.setViewport(k.x, k.y, k.w, k.h);
        EXPECT_EQ(c.viewportX(), k.ex) << k.x << "," << k.y;
        EXPECT_EQ(c.viewportY(), k.ey) << k.x << "," << k.y;
        EXPECT_EQ(c.viewportWidth(), k.ew) << k.x << "," << k.y;
        EXPECT_EQ(c.viewportHeight(), k.eh) << k.x << "," << k.y;
        // Drawing over everything changes exactly the viewport.
        c.setColour(Rgb{255, 0, 0});
        // A rectangle far larger than the frame, so the viewport alone decides which pixels
        // change.
        c.fillRect(-1000, -1000, 3000, 3000);
        int changed = 0;
        for (int y = 0; y < Canvas::Height; ++y) {
            for (int x = 0; x < Canvas::Width; ++x) {
                const bool inside = x >= k.ex && x < k.ex + k.ew && y >= k.ey && y < k.ey + k.eh;
                ASSERT_EQ(c.pixel(x, y), inside ? 0xFFFF0000u : Backdrop) << x << "," << y;
                changed += inside;
            }
        }
        // The count also proves that an empty viewport (width or height 0) changes nothing.
        EXPECT_EQ(changed, k.ew * k.eh);
    }
}

// --- Pictures --------------------------------------------------------------------------------

TEST(CanvasPicture, LandsAtPositionLessHandlePlusOrigin) {
    struct Case {
        float handleX, handleY, originX, originY, x, y;
        int left, top;
    };
    // Each case gives handle, origin and position, and the expected top-left as x - handle +
    // origin. For example, -20 - 2 + 30 = 8 and -90 - 1 + 100 = 9. Scrolling by origin y -300 puts
    // world y 310 at screen y 10.
    const Case cases[] = {
        {0, 0, 0, 0, 10, 20, 10, 20},
        {1, 1, 0, 0, 10, 20, 9, 19},
        {39, 0, 0, 0, 120, 250, 81, 250},     // the launcher dial's pivot
        {0, 0, 0, -300, 5, 310, 5, 10},       // scrolled: world y 310 shows at screen 10
        {2, 1, 30, 100, -20, -90, 8, 9},
        {0, 0, 0, 0, -2, -1, -2, -1},         // hangs off the top-left corner
    };
    for (const auto& k : cases) {
        // All positions are whole, so the filtered and unfiltered pictures must both land as an
        // exact copy.
        for (const bool filtered : {false, true}) {
            Picture p = fixtures::pictureFromRows(Sample3x2, Palette, filtered);
            p.handleX = k.handleX;
            p.handleY = k.handleY;
            Canvas c = freshCanvas();
            c.setOrigin(k.originX, k.originY);
            c.drawPicture(p, 0, k.x, k.y);
            auto want = std::vector<std::uint32_t>(Canvas::Width * Canvas::Height, Backdrop);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 3; ++x) {
                    const int sx = k.left + x, sy = k.top + y;
                    // Cells that fall off the frame are simply dropped from the expectation,
                    // covering the case hanging off the top-left.
                    if (sx >= 0 && sy >= 0 && sx < Canvas::Width && sy < Canvas::Height) {
                        at(want, sx, sy) = p.cells[0][static_cast<std::size_t>(y * 3 + x)];
                    }
                }
            }
            EXPECT_TRUE(frameOf(c) == want) << "case at " << k.x << "," << k.y << " filtered " << filtered
                                            << firstDifferences(frameOf(c), want);
        }
    }
}

TEST(CanvasPicture, PicturesShowTheirEdgePixelsAtTheCanvasEdges) {
    // Opaque all round the rim, so a picture cut short at any edge of the canvas would show it.
    const std::vector<std::string> rows = {"abc", "R.G", "def"};
    struct Case {
        const char* name;
        float x, y;
        bool filtered;
        int px, py;    // a pixel at the canvas's edge
        char colour;   // and the picture's pixel it must show
    };
    // Unfiltered cases put a picture column or row exactly on the edge. For example, x = -2 puts
    // column 2 ('G') at screen x 0. Filtered cases at x.25 or x.75 land where the edge pixel keeps
    // at least half weight. At x = 239.25, pixel 239 has 0.75 of column 0 and 0.25 outside, so it
    // shows 'R'.
    const Case cases[] = {
        {"left edge in the last column", 239, 100, false, 239, 101, 'R'},
        {"top on the last row", 100, 319, false, 101, 319, 'b'},
        {"reaching in from beyond the left", -2, 100, false, 0, 101, 'G'},
        {"reaching in from beyond the top", 100, -2, false, 101, 0, 'e'},
        {"in the bottom right corner", 239, 319, false, 239, 319, 'a'},
        {"in the top left corner", -2, -2, false, 0, 0, 'f'},
        {"filtered, a quarter into the last column", 239.25f, 100, true, 239, 101, 'R'},
        {"filtered, a quarter onto the last row", 100, 319.25f, true, 101, 319, 'b'},
        {"filtered, three quarters of its last column in", -2.25f, 100, true, 0, 101, 'G'},
        {"filtered, three quarters of its last row in", 100, -2.25f, true, 101, 0, 'e'},
        {"filtered, in the bottom right corner", 239.25f, 319.25f, true, 239, 319, 'a'},
        {"filtered, in the top left corner", -2.25f, -2.25f, true, 0, 0, 'f'},
    };
    for (const auto& k : cases) {
        const Picture p = fixtures::pictureFromRows(rows, Palette, k.filtered);
        Canvas c = freshCanvas();
        c.drawPicture(p, 0, k.x, k.y);
        EXPECT_EQ(c.pixel(k.px, k.py), 0xFF000000u | Palette.at(k.colour)) << k.name;
        std::vector<std::uint32_t> want(Canvas::Width * Canvas::Height, Backdrop);
        // Beyond the named edge pixel, the whole frame must match the slow per-pixel rule.
        referenceDraw(want, p, 0, k.x, k.y, 0, 0, Canvas::Width, Canvas::Height);
        EXPECT_TRUE(frameOf(c) == want) << k.name << firstDifferences(frameOf(c), want);
    }
}

TEST(CanvasPicture, ViewportClipsInScreenCoordinatesAndIgnoresTheOrigin) {
    std::vector<std::string> rows(100, std::string(60, 'W'));
    const Picture p = fixtures::pictureFromRows(rows, Palette, true);
    Canvas c = freshCanvas();
    // With origin y 50, world y -50 maps to screen y 0. The 60 x 100 white picture then covers the
    // viewport, so any white outside it would mean clipping used world coordinates.
    c.setOrigin(0, 50);
    c.setViewport(10, 60, 20, 15);
    c.drawPicture(p, 0, 0, -50);  // world (0, -50) is screen (0, 0): the picture covers the viewport
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 60 && y < 75;
            ASSERT_EQ(c.pixel(x, y), inside ? 0xFFFFFFFFu : Backdrop) << x << "," << y;
        }
    }
}

TEST(CanvasPicture, TransparentPixelsLeaveWhatWasThere) {
    // Transparent cells mixed with opaque red and opaque black.
    const Picture p = fixtures::pictureFromRows({"R.R", ".K."}, Palette, false);
    Canvas c = freshCanvas();
    c.drawPicture(p, 0, 4, 4);
    EXPECT_EQ(c.pixel(4, 4), 0xFFC80000u);
    EXPECT_EQ(c.pixel(5, 4), Backdrop);
    EXPECT_EQ(c.pixel(6, 4), 0xFFC80000u);
    EXPECT_EQ(c.pixel(4, 5), Backdrop);
    EXPECT_EQ(c.pixel(5, 5), 0xFF000000u);  // opaque black is a colour like any other
    EXPECT_EQ(c.pixel(6, 5), Backdrop);
}

TEST(CanvasPicture, CellOutOfRangeDrawsNothing) {
    const Picture p = fixtures::pictureFromRows({"RR", "RR"}, Palette, true);
    // Each cell index is invalid for a one-cell picture: negative, one past the end, and far past
    // it. drawPicture and tilePicture must both leave the frame untouched.
    for (const int cell : {-1, 1, 1000}) {
        Canvas c = freshCanvas();
        c.drawPicture(p, cell, 10, 10);
        c.tilePicture(p, cell, 0, 0);
        EXPECT_TRUE(frameOf(c) == std::vector<std::uint32_t>(Canvas::Width * Canvas::Height, Backdrop)) << cell;
    }
}

TEST(CanvasPicture, UnfilteredAtAFractionTakesTheNearestPixel) {
    // Destination pixel i takes source pixel floor(i + 0.5 - x): an exact half rounds down.
    struct Case {
        float x;
        int firstColumn;
    };
    // Worked cases for floor(i + 0.5 - x). At 24.51, pixel 24 gets floor(-0.01) = -1, which is
    // outside, so column 0 first lands at 25. At -0.5, pixel -1 would take column 0, so only
    // columns 1 and 2 reach screen x 0 and 1.
    const Case cases[] = {{24.5f, 24}, {24.49f, 24}, {24.51f, 25}, {24.25f, 24}, {-0.5f, -1}, {-0.75f, -1}};
    for (const auto& k : cases) {
        const Picture p = fixtures::pictureFromRows({"RGB"}, Palette, false);
        Canvas c = freshCanvas();
        // The y of 7.5 puts the single row at screen row 7, since floor(7 + 0.5 - 7.5) = 0. Row 8
        // would take row 1, which does not exist.
        c.drawPicture(p, 0, k.x, 7.5f);
        auto want = std::vector<std::uint32_t>(Canvas::Width * Canvas::Height, Backdrop);
        for (int i = 0; i < 3; ++i) {
            if (k.firstColumn + i >= 0) at(want, k.firstColumn + i, 7) = p.cells[0][static_cast<std::size_t>(i)];
        }
        EXPECT_TRUE(frameOf(c) == want) << k.x << firstDifferences(frameOf(c), want);
    }
}

TEST(CanvasPicture, FilteredAtAHalfPixelBlendsNeighboursAndKeepsHalfCoveredEdges) {
    // (201, 0, 0) and (0, 0, 101): the mixed pixel is their mean rounded half up.
    const Picture p = fixtures::pictureFromRows({"xy"}, {{'x', 0xC90000u}, {'y', 0x000065u}}, true);
    Canvas c = freshCanvas();
    // At 10.5, pixels 10 to 12 each have s = -0.5, 0.5 and 1.5. The outer two have one sample at
    // weight 0.5 and the middle mixes both.
    c.drawPicture(p, 0, 10.5f, 5.0f);
    EXPECT_EQ(c.pixel(9, 5), Backdrop);
    EXPECT_EQ(c.pixel(10, 5), 0xFFC90000u);  // half of the first pixel: opacity exactly one half, drawn
    EXPECT_EQ(c.pixel(11, 5), 0xFF650033u);  // (100.5, 0, 50.5) rounded
    EXPECT_EQ(c.pixel(12, 5), 0xFF000065u);  // half of the last pixel
    EXPECT_EQ(c.pixel(13, 5), Backdrop);
    EXPECT_EQ(c.pixel(11, 4), Backdrop);
    EXPECT_EQ(c.pixel(11, 6), Backdrop);
}

TEST(CanvasPicture, FilteredAtAQuarterLeavesOutPixelsBelowHalfOpacity) {
    // At x + 0.25 each destination pixel takes 1/4 of the source pixel to its left and 3/4 of its own.
    const Picture p = fixtures::pictureFromRows({"R.B"}, {{'R', 0xC80000u}, {'B', 0x000064u}}, true);
    Canvas c = freshCanvas();
    c.drawPicture(p, 0, 10.25f, 3.0f);
    EXPECT_EQ(c.pixel(10, 3), 0xFFC80000u);  // 3/4 red, the rest outside the picture
    EXPECT_EQ(c.pixel(11, 3), Backdrop);     // 1/4 red, 3/4 transparent
    EXPECT_EQ(c.pixel(12, 3), 0xFF000064u);  // 3/4 blue
    EXPECT_EQ(c.pixel(13, 3), Backdrop);     // 1/4 blue only

    const Picture solid = fixtures::pictureFromRows({"xy"}, {{'x', 0xC80000u}, {'y', 0x000064u}}, true);
    Canvas d = freshCanvas();
    d.drawPicture(solid, 0, 10.25f, 3.0f);
    // Red 0.25 * 200 = 50 (0x32) and blue 0.75 * 100 = 75 (0x4B), with opacity 1 so nothing is
    // rescaled.
    EXPECT_EQ(d.pixel(11, 3), 0xFF32004Bu);  // 1/4 of (200, 0, 0) and 3/4 of (0, 0, 100)
}

TEST(CanvasPicture, FilteredAtHalfPixelsBothWaysDropsTheCorners) {
    const Picture p = fixtures::pictureFromRows({"WW", "WW"}, Palette, true);
    Canvas c = freshCanvas();
    // Placed at half pixels in both axes. A corner pixel such as (10, 20) has s = t = -0.5, so
    // only sample (0, 0) contributes, at weight 0.25.
    c.drawPicture(p, 0, 10.5f, 20.5f);
    // A 3 x 3 block: corners see a quarter of one pixel, edges half of two, the centre all four.
    for (int y = 19; y <= 23; ++y) {
        for (int x = 9; x <= 13; ++x) {
            const bool inBlock = x >= 10 && x <= 12 && y >= 20 && y <= 22;
            const bool corner = (x == 10 || x == 12) && (y == 20 || y == 22);
            EXPECT_EQ(c.pixel(x, y), inBlock && !corner ? 0xFFFFFFFFu : Backdrop) << x << "," << y;
        }
    }
}

TEST(CanvasPicture, EveryPathMatchesThePixelRule) {
    // Random pictures with holes at random places, filtered or not, with and without row spans,
    // against the rule written out pixel by pixel: covers the fast copies, the across-only blend
    // and the general blend.
    std::mt19937 rng(20240611);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Fractions are biased towards 0, 0.5 and quarters, the values where rounding and the
    // half-opacity rule sit on exact ties, with a uniform random value otherwise.
    const auto fraction = [&]() {
        switch (pick(0, 4)) {
            case 0: return 0.0f;
            case 1: return 0.5f;
            case 2: return 0.25f * static_cast<float>(pick(1, 3));
            default: return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
        }
    };
    // Mostly whole, sometimes with a fraction of its own.
    const auto offset = [&](int lo, int hi) {
        // Half the time the whole part is zero. One time in four a fraction is then added, so
        // handles and origins also carry sub-pixel parts into the final position.
        const float whole = pick(0, 1) ? 0.0f : static_cast<float>(pick(lo, hi));
        return pick(0, 3) == 0 ? whole + fraction() : whole;
    };
    const char* const colours = "RGBWKYabcdef";
    Canvas c = freshCanvas();
    const std::vector<std::uint32_t> blank = frameOf(c);
    std::vector<std::uint32_t> want(blank.size());
    for (int round = 0; round < 1500; ++round) {
        const int w = pick(1, 9), h = pick(1, 7);
        const int holes = pick(0, 2);  // none, some, many transparent pixels
        std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), 'a'));
        for (auto& row : rows) {
            // holes scales the chance of a transparent pixel: 0 for none, 3 in 10 for some, 6 in
            // 10 for many.
            for (auto& ch : row) ch = (holes > 0 && pick(0, 9) < holes * 3) ? '.' : colours[pick(0, 11)];
            if (pick(0, 2) == 0) {  // a band of one colour, as in the sky and the clouds, maybe inset
                const char band = colours[pick(0, 11)];
                const int inset = pick(0, 1);
                // Overwrites the row with one colour, optionally leaving one transparent pixel at
                // each end. This produces the flat runs some drawing paths treat specially.
                for (int x = 0; x < w; ++x) row[static_cast<std::size_t>(x)] = (x < inset || x >= w - inset) ? '.' : band;
            }
        }
        Picture p = fixtures::pictureFromRows(rows, Palette, pick(0, 3) != 0);
        // Clearing rowSpans gives a picture without its precomputed row data. The result must
        // still be identical, so drawing cannot depend on that data being present.
        if (pick(0, 3) == 0) p.rowSpans.clear();  // a picture made by hand, without row spans
        p.handleX = offset(0, 4);
        p.handleY = offset(0, 4);
        // One canvas is reused. Resetting the state and clearing each round keeps earlier rounds
        // from leaking into the frame compared.
        c.resetState();
        c.clear();
        const float ox = offset(-20, 20), oy = offset(-20, 20);
        c.setOrigin(ox, oy);
        // The whole frame, or a small viewport near the corner where the pictures land.
        const bool whole = pick(0, 2) != 0;
        const int vx = whole ? 0 : pick(0, 30), vy = whole ? 0 : pick(0, 30);
        const int vw = whole ? Canvas::Width : pick(0, 30), vh = whole ? Canvas::Height : pick(0, 30);
        c.setViewport(vx, vy, vw, vh);
        const float x = static_cast<float>(pick(-12, 40)) + fraction();
        const float y = static_cast<float>(pick(-10, 40)) + fraction();
        c.drawPicture(p, 0, x, y);
        std::copy(blank.begin(), blank.end(), want.begin());
        // The reference takes the final screen left and top as position - handle + origin, in
        // double, and snaps them itself as the canvas does.
        referenceDraw(want, p, 0, static_cast<double>(x) - p.handleX + ox, static_cast<double>(y) - p.handleY + oy, vx,
                      vy, vw, vh);
        // memcmp over pixels() compares the raw frame in one step. ASSERT stops at the first
        // failing round so its seed position is reported.
        ASSERT_TRUE(std::memcmp(c.pixels(), want.data(), want.size() * sizeof(std::uint32_t)) == 0)
            << "round " << round << " at " << x << "," << y << " filtered " << p.filtered
            << firstDifferences(frameOf(c), want);
    }
}

TEST(CanvasPicture, RepeatingRowsDrawnAsPatternsMatchThePixelRule) {
    // Wide rows that repeat every 2, 4, 8 or 16 pixels (the dithered sky), some broken near an end,
    // some inset, clipped at either side by the viewport or the frame, at every phase.
    std::mt19937 rng(20261212);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* const colours = "RGBWKYabcdef";
    Canvas c = freshCanvas();
    const std::vector<std::uint32_t> blank = frameOf(c);
    std::vector<std::uint32_t> want(blank.size());
    for (int round = 0; round < 400; ++round) {
        // Widths of at least 16 leave room for the 16-pixel period to repeat at least once.
        const int w = pick(16, 80), h = pick(1, 4);
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            // period is 2, 4, 8 or 16.
            const int period = 1 << pick(1, 4);
            std::string base;
            for (int k = 0; k < period; ++k) base += colours[pick(0, 11)];
            std::string row;
            for (int x = 0; x < w; ++x) row += base[static_cast<std::size_t>(x % period)];
            if (pick(0, 3) == 0) row[static_cast<std::size_t>(pick(0, w - 1))] = 'W';  // maybe broken
            // Making both ends transparent is the inset case. Applied after the break, it may also
            // overwrite a break placed at either end.
            if (pick(0, 3) == 0) row.front() = row.back() = '.';                      // inset
            rows.push_back(row);
        }
        const Picture p = fixtures::pictureFromRows(rows, Palette, pick(0, 1) != 0);
        c.resetState();
        c.clear();
        const bool whole = pick(0, 1) != 0;
        const int vx = whole ? 0 : pick(0, 40), vw = whole ? Canvas::Width : pick(10, 60);
        c.setViewport(vx, 0, vw, Canvas::Height);
        // Whole positions only, so filtered pictures go through the same copy rule. The x range
        // lets rows start before the frame and run past its right edge.
        const float x = static_cast<float>(pick(-40, 230)), y = static_cast<float>(pick(-2, 20));
        c.drawPicture(p, 0, x, y);
        std::copy(blank.begin(), blank.end(), want.begin());
        referenceDraw(want, p, 0, x, y, vx, 0, vw, Canvas::Height);
        ASSERT_TRUE(std::memcmp(c.pixels(), want.data(), want.size() * sizeof(std::uint32_t)) == 0)
            << "round " << round << " at " << x << "," << y << firstDifferences(frameOf(c), want);
    }
}

// --- Tiling --------------------------------------------------------------------------------

TEST(CanvasTile, RepeatsFromTheAnchorOverTheViewportOnly) {
    // Unfiltered, so each screen pixel holds picture pixel ((x - ax) mod w, (y - ay) mod h).
    const std::vector<std::string> rows = {"abcdR", "efGBW", "YKabc"};
    const Picture p = fixtures::pictureFromRows(rows, Palette, false);
    struct Case {
        float ax, ay, ox, oy;
    };
    // Cases include negative anchors, anchors far outside the frame (1000, -999), which must wrap
    // by modulo, an origin offset, and a half-pixel anchor.
    const Case cases[] = {{0, 0, 0, 0}, {-7, -4, 0, 0}, {-13, 2, 3, -7}, {1000, -999, 0, 0}, {-2.5f, -1.0f, 0, 0}};
    for (const auto& k : cases) {
        Canvas c = freshCanvas();
        c.setOrigin(k.ox, k.oy);
        c.setViewport(20, 30, 37, 22);
        c.tilePicture(p, 0, k.ax, k.ay);
        // The unfiltered half rounds down, so -2.5 places copies as -3 would.
        const int ax = static_cast<int>(std::ceil(k.ax + k.ox - 0.5f));
        const int ay = static_cast<int>(std::ceil(k.ay + k.oy - 0.5f));
        for (int y = 0; y < Canvas::Height; ++y) {
            for (int x = 0; x < Canvas::Width; ++x) {
                const bool inside = x >= 20 && x < 57 && y >= 30 && y < 52;
                std::uint32_t want = Backdrop;
                if (inside) {
                    // Modulo is folded into [0, 5) and [0, 3), since C++ % keeps the sign of a
                    // negative left operand.
                    const int sx = ((x - ax) % 5 + 5) % 5, sy = ((y - ay) % 3 + 3) % 3;
                    want = p.cells[0][static_cast<std::size_t>(sy * 5 + sx)];
                }
                ASSERT_EQ(c.pixel(x, y), want) << "anchor " << k.ax << "," << k.ay << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(CanvasTile, FilteredCopiesAtAFractionCoverTheViewportAndNothingElse) {
    const Picture p = fixtures::pictureFromRows({"abcdefa", "RGBWYKR", "abcdefa", "WWWWWWW", "KKKKKKK"}, Palette, true);
    // Fractional anchors on a fully opaque picture. Neighbouring filtered copies share each
    // boundary pixel, so the viewport is left without gaps, and drawing must not spill outside the
    // strip from y 256 to 319.
    for (const float ax : {-0.5f, -13.25f, -100.7f, 3.9f}) {
        Canvas c = freshCanvas();
        c.setViewport(0, 256, 240, 64);
        c.tilePicture(p, 0, ax, 263.0f);
        for (int y = 0; y < Canvas::Height; ++y) {
            for (int x = 0; x < Canvas::Width; ++x) {
                const bool inside = y >= 256;
                if (inside) {
                    ASSERT_NE(c.pixel(x, y), Backdrop) << ax << ": " << x << "," << y;
                } else {
                    ASSERT_EQ(c.pixel(x, y), Backdrop) << ax << ": " << x << "," << y;
                }
            }
        }
    }
}

TEST(CanvasTile, EachCopyIsDrawnAsASinglePictureWouldBe) {
    // A cloud-like band: transparent top, a bumpy edge, solid below; tiled at sub-pixel anchors.
    const std::vector<std::string> rows = {"......", "..W...", ".WWW.W", "WWWWWW", "bbbbbb", "......"};
    for (const bool filtered : {true, false}) {
        Picture p = fixtures::pictureFromRows(rows, Palette, filtered);
        // The handles are set to nonzero values only to prove tiling ignores them.
        p.handleX = 2.0f;  // ignored by tiling: the anchor is a copy's corner
        p.handleY = 1.0f;
        for (const auto& [ax, ay] : {std::pair{-3.25f, 257.0f}, std::pair{-0.5f, 260.5f}, std::pair{17.75f, 250.125f}}) {
            Canvas tiled = freshCanvas();
            tiled.setOrigin(0.0f, 2.0f);
            tiled.setViewport(10, 256, 50, 20);
            tiled.tilePicture(p, 0, ax, ay);

            Canvas copies = freshCanvas();
            copies.setOrigin(0.0f, 2.0f);
            copies.setViewport(10, 256, 50, 20);
            Picture cornerHandled = p;
            cornerHandled.handleX = 0.0f;
            cornerHandled.handleY = 0.0f;
            // Copies every 6 pixels, from 4 before the anchor to 12 after across and 3 before to 6
            // after down. With the 50 x 20 viewport from x 10 and y 256 and origin y 2, this
            // reaches past every edge for all three anchors.
            for (int j = -3; j <= 6; ++j) {
                for (int i = -4; i <= 12; ++i) {
                    copies.drawPicture(cornerHandled, 0, ax + static_cast<float>(i * 6), ay + static_cast<float>(j * 6));
                }
            }
            EXPECT_TRUE(frameOf(tiled) == frameOf(copies)) << "anchor " << ax << "," << ay << " filtered " << filtered
                                                           << firstDifferences(frameOf(tiled), frameOf(copies));
            int drawn = 0;
            for (const auto v : frameOf(tiled)) drawn += v != Backdrop;
            // Guards against the test passing with both frames untouched.
            EXPECT_GT(drawn, 0);
        }
    }
}

TEST(CanvasTile, LayersGiveWhatTilingThemOneAfterAnotherGives) {
    // Random stacks of layers whose rows are opaque edge to edge, flat, holed or empty, at whole and
    // fractional anchors, under random viewports and origins: rows a later layer hides may be left
    // out, and the frame must come out the same to the last pixel.
    std::mt19937 rng(77);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto fraction = [&]() { return pick(0, 2) == 0 ? 0.0f : 0.25f * static_cast<float>(pick(0, 3)); };
    const char* const colours = "RGBWKYabcdef";
    for (int round = 0; round < 300; ++round) {
        std::vector<Picture> pictures;
        const int count = pick(1, 5);
        for (int k = 0; k < count; ++k) {
            const int w = pick(2, 30), h = pick(1, 12);
            std::vector<std::string> rows;
            for (int y = 0; y < h; ++y) {
                std::string row(static_cast<std::size_t>(w), '.');
                switch (pick(0, 3)) {
                    // The four kinds of row decide how much of the layer below can be hidden, from
                    // none (empty) to all (opaque edge to edge).
                    case 0: for (auto& ch : row) ch = colours[pick(0, 11)]; break;   // opaque edge to edge
                    case 1: row.assign(row.size(), colours[pick(0, 11)]); break;     // flat
                    case 2: for (auto& ch : row) ch = pick(0, 3) ? colours[pick(0, 11)] : '.'; break;
                    default: break;                                                   // empty
                }
                rows.push_back(row);
            }
            pictures.push_back(fixtures::pictureFromRows(rows, Palette, pick(0, 3) != 0));
        }
        // Each TileLayer is filled as {picture, cell, anchorX, anchorY}, as read back below. The
        // pointers target elements of pictures, which is complete before any address is taken, so
        // they stay valid.
        std::vector<Canvas::TileLayer> layers;
        for (const Picture& p : pictures) {
            layers.push_back({&p, 0, static_cast<float>(pick(-40, 40)) + fraction(),
                              static_cast<float>(pick(-40, 40)) + (pick(0, 3) == 0 ? fraction() : 0.0f)});
        }
        Canvas together = freshCanvas();
        Canvas apart = freshCanvas();
        const float ox = static_cast<float>(pick(-5, 5)), oy = static_cast<float>(pick(-5, 5)) + fraction();
        // Viewport sizes may be 0, or reach past the frame and be cut.
        const int vx = pick(0, 20), vy = pick(0, 60), vw = pick(0, 240), vh = pick(0, 80);
        for (Canvas* c : {&together, &apart}) {
            c->setOrigin(ox, oy);
            c->setViewport(vx, vy, vw, vh);
        }
        together.tileLayers(layers);
        for (const auto& layer : layers) apart.tilePicture(*layer.picture, layer.cell, layer.anchorX, layer.anchorY);
        ASSERT_EQ(frameOf(together), frameOf(apart))
            << "round " << round << firstDifferences(frameOf(together), frameOf(apart));
        // tileLayers must leave the viewport as it found it, like the separate calls do.
        EXPECT_EQ(together.viewportY(), apart.viewportY());
        EXPECT_EQ(together.viewportHeight(), apart.viewportHeight());
    }
}

// --- Rectangles and lines ------------------------------------------------------------------

TEST(CanvasRect, CoversThePixelsWhoseCentresItContains) {
    struct Case {
        float x, y, w, h;
        int x0, y0, x1, y1;  // covered pixels, half-open
    };
    // A pixel is covered when its centre, p + 0.5, lies in [x, x + w). For 10.6 and width 5, the
    // centres 11.5 to 15.5 are below 15.6, so columns 11 to 15 are covered. For y 10.4 and height
    // 3, the centres 10.5 to 12.5 qualify, but 13.5 is past 13.4.
    const Case cases[] = {
        {10, 10, 5, 3, 10, 10, 15, 13},
        {10.5f, 10, 5, 3, 10, 10, 15, 13},    // the left edge on a centre includes it; the right edge on one excludes it
        {10.6f, 10.4f, 5, 3, 11, 10, 16, 13},
        {10.2f, 10, 0.5f, 1, 10, 10, 11, 11},  // narrow, but holds the centre 10.5
        {10.2f, 10, 0.2f, 1, 0, 0, 0, 0},      // narrow and holds no centre
        {10, 10, -4, 3, 0, 0, 0, 0},           // negative width covers nothing
        {-5, -5, 8, 7, 0, 0, 3, 2},            // off the corner
        {230, 315, 100, 100, 230, 315, 240, 320},
    };
    for (const auto& k : cases) {
        Canvas c = freshCanvas();
        c.setColour(Rgb{0, 255, 0});
        c.fillRect(k.x, k.y, k.w, k.h);
        for (int y = 0; y < Canvas::Height; ++y) {
            for (int x = 0; x < Canvas::Width; ++x) {
                const bool covered = x >= k.x0 && x < k.x1 && y >= k.y0 && y < k.y1;
                ASSERT_EQ(c.pixel(x, y), covered ? 0xFF00FF00u : Backdrop)
                    << "rect " << k.x << "," << k.y << " " << k.w << "x" << k.h << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(CanvasRect, OriginMovesItAndTheViewportClipsIt) {
    Canvas c = freshCanvas();
    c.setOrigin(5.0f, -100.0f);
    c.setViewport(0, 0, 12, 240);
    c.setColour(Rgb{9, 8, 7});
    // Origin x 5 moves world x 0..20 to screen x 5..25, and origin y -100 moves y 110 to screen
    // 10. The viewport ends at x 12.
    c.fillRect(0, 110, 20, 2);  // screen x 5 .. 24, y 10 .. 11; the viewport stops it at x 12
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool covered = x >= 5 && x < 12 && y >= 10 && y < 12;
            ASSERT_EQ(c.pixel(x, y), covered ? 0xFF090807u : Backdrop) << x << "," << y;
        }
    }
}

// Every pixel that differs from the backdrop. The line and text tests use it as the set of pixels
// drawn.
std::set<std::pair<int, int>> litPixels(const Canvas& c) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            if (c.pixel(x, y) != Backdrop) lit.insert({x, y});
        }
    }
    return lit;
}

TEST(CanvasLine, PlotsBothEndsAndOnePixelPerStepOfTheLongerAxis) {
    struct Case {
        float x1, y1, x2, y2;
    };
    // Horizontal, vertical and diagonal lines, both directions, fractional ends, and two ends in
    // one pixel. The pixel coordinates below come from the floors of the ends.
    const Case cases[] = {
        {2, 3, 6, 3},           // horizontal
        {6, 3, 2, 3},           // the same, backwards
        {8, 1, 8, 9},           // vertical
        {0, 0, 4, 4},           // diagonal
        {20, 5, 10, 12},        // steep-ish, leftwards
        {30.7f, 40.2f, 31.9f, 58.6f},
        {7.9f, 8.2f, 7.1f, 8.9f},  // both ends in one pixel: a single point
        {100, 100, 140, 90},
    };
    for (const auto& k : cases) {
        Canvas c = freshCanvas();
        c.setColour(Rgb{255, 255, 0});
        c.drawLine(k.x1, k.y1, k.x2, k.y2);
        const int ax = static_cast<int>(std::floor(k.x1)), ay = static_cast<int>(std::floor(k.y1));
        const int bx = static_cast<int>(std::floor(k.x2)), by = static_cast<int>(std::floor(k.y2));
        const auto lit = litPixels(c);
        EXPECT_TRUE(lit.count({ax, ay})) << "start of " << k.x1 << "," << k.y1;
        EXPECT_TRUE(lit.count({bx, by})) << "end of " << k.x1 << "," << k.y1;
        // The longer axis has steps + 1 pixels. Each test below checks one of three things: both
        // ends lit, exactly one pixel per step, and no pixel more than half a pixel off the ideal
        // line.
        const int steps = std::max(std::abs(bx - ax), std::abs(by - ay));
        EXPECT_EQ(static_cast<int>(lit.size()), steps + 1) << k.x1 << "," << k.y1;
        const bool across = std::abs(bx - ax) >= std::abs(by - ay);
        std::set<int> majors;
        for (const auto& [x, y] : lit) {
            majors.insert(across ? x : y);
            // Every pixel lies within half a pixel (in the minor axis) of the ideal line.
            const double t = steps == 0 ? 0.0 : static_cast<double>((across ? x - ax : y - ay)) / (across ? bx - ax : by - ay);
            const double ideal = across ? ay + t * (by - ay) : ax + t * (bx - ax);
            EXPECT_LE(std::abs((across ? y : x) - ideal), 0.5) << x << "," << y;
            EXPECT_EQ(c.pixel(x, y), 0xFFFFFF00u);
        }
        // If two lit pixels shared a major coordinate, majors would be smaller than lit.
        EXPECT_EQ(majors.size(), lit.size()) << "one pixel per step";
    }
}

TEST(CanvasLine, HalfStepsRoundAwayFromTheFirstEndInEveryOctant) {
    // Six steps along, three across: every odd step lands exactly halfway, and goes to the far side.
    const int across[] = {0, 1, 1, 2, 2, 3, 3};
    struct Case {
        int dx, dy;
    };
    // One case per octant. The expected pixels mirror the same table through sx and sy, so every
    // direction must resolve ties the same way.
    const Case cases[] = {{6, 3}, {3, 6}, {-6, 3}, {-3, 6}, {6, -3}, {3, -6}, {-6, -3}, {-3, -6}};
    for (const auto& k : cases) {
        Canvas c = freshCanvas();
        c.drawLine(100, 100, static_cast<float>(100 + k.dx), static_cast<float>(100 + k.dy));
        const bool xMajor = std::abs(k.dx) > std::abs(k.dy);
        const int sx = k.dx < 0 ? -1 : 1, sy = k.dy < 0 ? -1 : 1;
        std::set<std::pair<int, int>> want;
        for (int step = 0; step <= 6; ++step) {
            want.insert(xMajor ? std::pair{100 + sx * step, 100 + sy * across[step]}
                               : std::pair{100 + sx * across[step], 100 + sy * step});
        }
        EXPECT_EQ(litPixels(c), want) << "line to (" << 100 + k.dx << ", " << 100 + k.dy << ")";
    }
}

TEST(CanvasLine, ClippingKeepsExactlyThePixelsInsideTheViewport) {
    // Lines that start and end off the frame, cross the viewport at shallow and steep slopes, and
    // include ends at ±1e7. These test that clipping keeps the same pixels a full-frame line would
    // have.
    const float lines[][4] = {{-50, -30, 300, 200}, {230, 10, 5, 200}, {-10, 100, 500, 101}, {120, -1e7f, 121, 1e7f}};
    for (const auto& l : lines) {
        Canvas whole = freshCanvas();
        whole.drawLine(l[0], l[1], l[2], l[3]);
        Canvas clipped = freshCanvas();
        clipped.setViewport(40, 50, 100, 90);
        clipped.drawLine(l[0], l[1], l[2], l[3]);
        int inside = 0;
        for (int y = 0; y < Canvas::Height; ++y) {
            for (int x = 0; x < Canvas::Width; ++x) {
                const bool in = x >= 40 && x < 140 && y >= 50 && y < 140;
                ASSERT_EQ(clipped.pixel(x, y), in ? whole.pixel(x, y) : Backdrop) << x << "," << y;
                inside += in && whole.pixel(x, y) != Backdrop;
            }
        }
        // Ensures each line actually crosses the viewport, so the comparison is not vacuous.
        EXPECT_GT(inside, 0);
    }
}

TEST(CanvasLine, OriginMovesTheEnds) {
    Canvas c = freshCanvas();
    c.setOrigin(10.0f, -200.0f);
    // With origin (10, -200), world (0, 205) to (5, 205) becomes screen (10, 5) to (15, 5), giving
    // six pixels including both ends.
    c.drawLine(0, 205, 5, 205);
    std::set<std::pair<int, int>> want;
    for (int x = 10; x <= 15; ++x) want.insert({x, 5});
    EXPECT_EQ(litPixels(c), want);
}

// --- Text ----------------------------------------------------------------------------------

TEST(CanvasText, DrawsEachCharactersSetBitsInItsCell) {
    Canvas c = freshCanvas();
    c.setOrigin(0.0f, -100.0f);
    c.setColour(Rgb{255, 128, 1});
    const std::string text = "HI 0I";
    // The origin shifts y by -100 to 50.2. The cells start at the floors, (20, 50), and each
    // character steps 8 pixels.
    c.drawText(20.7f, 150.2f, text);  // the pixel holding (20.7, 50.2) on screen: the cells start at (20, 50)
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto& glyph = platform::fontGlyph(static_cast<unsigned char>(text[n]));
        for (int row = 0; row < platform::GlyphHeight; ++row) {
            for (int col = 0; col < platform::GlyphWidth; ++col) {
                // Glyph rows are bytes with the leftmost column in the top bit, 0x80. Set bits
                // take the colour and clear bits leave the backdrop.
                const bool set = glyph[static_cast<std::size_t>(row)] & (0x80 >> col);
                ASSERT_EQ(c.pixel(20 + 8 * static_cast<int>(n) + col, 50 + row), set ? 0xFFFF8001u : Backdrop)
                    << "'" << text[n] << "' row " << row << " col " << col;
            }
        }
    }
    // Nothing outside the five cells.
    int lit = 0;
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            // Five cells, 8 wide and 16 tall, span x 20 to 59 and y 50 to 65.
            const bool inCells = x >= 20 && x < 60 && y >= 50 && y < 66;
            if (!inCells) {
                ASSERT_EQ(c.pixel(x, y), Backdrop) << x << "," << y;
            }
            lit += c.pixel(x, y) != Backdrop;
        }
    }
    // The space is one of the five cells, and the other four characters must still light
    // something.
    EXPECT_GT(lit, 0);
}

TEST(CanvasText, SpaceDrawsNothingAndALetterDrawsInsideItsCell) {
    Canvas blank = freshCanvas();
    blank.drawText(10, 10, "   ");
    EXPECT_TRUE(frameOf(blank) == std::vector<std::uint32_t>(Canvas::Width * Canvas::Height, Backdrop));

    Canvas letter = freshCanvas();
    letter.drawText(10, 10, "I");
    const auto lit = litPixels(letter);
    EXPECT_FALSE(lit.empty());
    for (const auto& [x, y] : lit) {
        EXPECT_TRUE(x >= 10 && x < 18 && y >= 10 && y < 26) << x << "," << y;
    }
}

TEST(CanvasText, ClippedByTheViewport) {
    Canvas whole = freshCanvas();
    // The text starts at x -4, and 34 cells of 8 pixels run past the right edge, while y 300 runs
    // past the bottom. The clipped copy must match the full drawing exactly inside the viewport.
    whole.drawText(-4, 300, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");  // runs off the left, right and bottom
    Canvas clipped = freshCanvas();
    clipped.setViewport(30, 305, 100, 8);
    clipped.drawText(-4, 300, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    int inside = 0;
    for (int y = 0; y < Canvas::Height; ++y) {
        for (int x = 0; x < Canvas::Width; ++x) {
            const bool in = x >= 30 && x < 130 && y >= 305 && y < 313;
            ASSERT_EQ(clipped.pixel(x, y), in ? whole.pixel(x, y) : Backdrop) << x << "," << y;
            inside += in && whole.pixel(x, y) != Backdrop;
        }
    }
    EXPECT_GT(inside, 0);
}

// --- Fingerprint -----------------------------------------------------------------------------

TEST(CanvasHash, IsFnv1aOverThePixelBytesLowestFirst) {
    Canvas c = freshCanvas();
    c.setColour(Rgb{1, 2, 3});
    c.fillRect(100, 100, 1, 1);
    // The 64-bit FNV-1a starting value and prime, as the test name states. Each pixel feeds its
    // four bytes lowest first, alpha last.
    std::uint64_t want = 14695981039346656037ull;
    for (int i = 0; i < Canvas::Width * Canvas::Height; ++i) {
        const std::uint32_t p = c.pixels()[i];
        for (const std::uint32_t byte : {p & 0xFFu, (p >> 8) & 0xFFu, (p >> 16) & 0xFFu, p >> 24}) {
            want = (want ^ byte) * 1099511628211ull;
        }
    }
    EXPECT_EQ(c.hash(), want);

    Canvas same = freshCanvas();
    same.setColour(Rgb{1, 2, 3});
    same.fillRect(100, 100, 1, 1);
    EXPECT_EQ(same.hash(), c.hash());
    // Changing only the very last pixel must change the hash. This shows the last pixel's bytes
    // are included in the hash.
    same.fillRect(239, 319, 1, 1);  // one more pixel, in the last place
    EXPECT_NE(same.hash(), c.hash());
}

}  // namespace

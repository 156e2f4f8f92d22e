// TCanvas: fills, pens and shapes land on the documented pixels; picture copies at the
// same size, by nearest neighbour and by halftone area averages; coverage blends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/PixelRegion.h"

namespace {

TBitmap blank(int w, int h, TColor c = clBlack) {
    TBitmap b;
    b.SetSize(w, h);
    b.Canvas().Brush.Color = c;
    b.Canvas().FillRect({0, 0, w, h});
    return b;
}

// One character per pixel: '#' for the colour, '.' for anything else.
std::string picture(TBitmap& b, TColor c) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) s += b.Canvas().Pixels(x, y) == c ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace

TEST(Canvas, FillRectClipsAndColourIsRedInTheLowByte) {
    TBitmap b = blank(4, 3);
    b.Canvas().Brush.Color = RGB(10, 20, 30);
    b.Canvas().FillRect({-5, 1, 2, 99});
    EXPECT_EQ(picture(b, RGB(10, 20, 30)), "....\n##..\n##..\n");
    EXPECT_EQ(b.ScanLine(1)[0], 30);  // blue first in memory
    EXPECT_EQ(b.ScanLine(1)[2], 10);
    EXPECT_EQ(b.Canvas().Pixels(9, 9), -1);
}

TEST(Canvas, LinesLeaveOutTheirEndPointAndRectanglesOutlineInside) {
    TBitmap b = blank(5, 4);
    b.Canvas().Pen.Color = clWhite;
    b.Canvas().MoveTo(0, 0);
    b.Canvas().LineTo(4, 0);
    EXPECT_EQ(picture(b, clWhite), "####.\n.....\n.....\n.....\n");
    EXPECT_EQ(b.Canvas().PenPos, Point(4, 0));

    TBitmap r = blank(5, 4);
    r.Canvas().Pen.Color = clWhite;
    r.Canvas().Brush.Color = clRed;
    r.Canvas().Rectangle(0, 0, 4, 4);
    EXPECT_EQ(picture(r, clWhite), "####.\n#..#.\n#..#.\n####.\n");
    EXPECT_EQ(picture(r, clRed), ".....\n.##..\n.##..\n.....\n");
}

TEST(Canvas, NotPenInvertsAndDottedPenSkipsEveryOtherPixel) {
    TBitmap b = blank(6, 1, RGB(255, 0, 0));
    b.Canvas().Pen.Mode = pmNot;
    b.Canvas().MoveTo(0, 0);
    b.Canvas().LineTo(2, 0);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), RGB(0, 255, 255));
    EXPECT_EQ(b.Canvas().Pixels(2, 0), RGB(255, 0, 0));

    TBitmap d = blank(6, 1);
    d.Canvas().Pen = {clWhite, 1, psDot, pmCopy};
    d.Canvas().MoveTo(0, 0);
    d.Canvas().LineTo(6, 0);
    EXPECT_EQ(picture(d, clWhite), "#.#.#.\n");
}

TEST(Canvas, PolygonFillsByCentresAndEllipseStaysInItsBox) {
    TBitmap b = blank(6, 6);
    b.Canvas().Pen.Style = psClear;
    b.Canvas().Brush.Color = clWhite;
    const TPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    b.Canvas().Polygon(square);
    EXPECT_EQ(picture(b, clWhite), "......\n.###..\n.###..\n.###..\n......\n......\n");

    TBitmap e = blank(9, 9);
    e.Canvas().Pen.Color = clRed;
    e.Canvas().Brush.Color = clWhite;
    e.Canvas().Ellipse(1, 1, 8, 8);
    EXPECT_EQ(e.Canvas().Pixels(4, 4), clWhite);
    EXPECT_EQ(e.Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(e.Canvas().Pixels(1, 1), clBlack);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(e.Canvas().Pixels(0, i), clBlack);
        EXPECT_EQ(e.Canvas().Pixels(8, i), clBlack);
    }
}

TEST(Canvas, StretchDrawNearestAndHalftoneAverage) {
    // 4 x 2 source: columns 0,1 = 0 and 100; columns 2,3 = 200 and 255 in every channel.
    TBitmap src = blank(4, 2);
    const int v[] = {0, 100, 200, 255};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) src.Canvas().SetPixels(x, y, RGB(v[x], v[x], v[x]));

    TBitmap nearest = blank(2, 1, clRed);
    nearest.Canvas().StretchDraw({0, 0, 2, 1}, src);
    EXPECT_EQ(nearest.Canvas().Pixels(0, 0), RGB(100, 100, 100));  // centre of 0..2 is pixel 1
    EXPECT_EQ(nearest.Canvas().Pixels(1, 0), RGB(255, 255, 255));

    TBitmap half = blank(2, 1, clRed);
    EXPECT_EQ(half.Canvas().SetStretchBltMode(HALFTONE), COLORONCOLOR);
    half.Canvas().StretchDraw({0, 0, 2, 1}, src);
    EXPECT_EQ(half.Canvas().Pixels(0, 0), RGB(50, 50, 50));
    EXPECT_EQ(half.Canvas().Pixels(1, 0), RGB(228, 228, 228));  // (200 + 255) / 2 rounded

    // Three source pixels into two: each output pixel takes one and a half source pixels.
    TBitmap three = blank(3, 1);
    for (int x = 0; x < 3; ++x) three.Canvas().SetPixels(x, 0, RGB(x * 90, 0, 0));
    TBitmap two = blank(2, 1);
    two.Canvas().SetStretchBltMode(HALFTONE);
    two.Canvas().StretchDraw({0, 0, 2, 1}, three);
    EXPECT_EQ(GetRValue(two.Canvas().Pixels(0, 0)), 30);   // (0 * 2 + 90) / 3
    EXPECT_EQ(GetRValue(two.Canvas().Pixels(1, 0)), 150);  // (90 + 180 * 2) / 3

    // Enlarging repeats pixels in both modes.
    TBitmap big = blank(8, 4);
    big.Canvas().StretchDraw({0, 0, 8, 4}, src);
    EXPECT_EQ(big.Canvas().Pixels(1, 3), RGB(0, 0, 0));
    EXPECT_EQ(big.Canvas().Pixels(2, 0), RGB(100, 100, 100));
}

TEST(Canvas, DrawCopiesMirrorsAndHandlesItsOwnBitmap) {
    TBitmap src = blank(3, 1);
    for (int x = 0; x < 3; ++x) src.Canvas().SetPixels(x, 0, RGB(x + 1, 0, 0));
    TBitmap dst = blank(5, 2);
    dst.Canvas().Draw(-1, 1, src);
    EXPECT_EQ(dst.Canvas().Pixels(0, 1), RGB(2, 0, 0));
    EXPECT_EQ(dst.Canvas().Pixels(1, 1), RGB(3, 0, 0));
    EXPECT_EQ(dst.Canvas().Pixels(2, 1), clBlack);

    TBitmap mirror = blank(3, 1);
    mirror.Canvas().StretchDraw({3, 0, 0, 1}, src);
    EXPECT_EQ(mirror.Canvas().Pixels(0, 0), RGB(3, 0, 0));
    EXPECT_EQ(mirror.Canvas().Pixels(2, 0), RGB(1, 0, 0));

    // Shrinking a bitmap onto its own canvas reads the original pixels throughout.
    TBitmap self = blank(4, 1);
    for (int x = 0; x < 4; ++x) self.Canvas().SetPixels(x, 0, RGB(10 * x, 0, 0));
    self.Canvas().StretchDraw({0, 0, 2, 1}, self);
    EXPECT_EQ(self.Canvas().Pixels(0, 0), RGB(10, 0, 0));
    EXPECT_EQ(self.Canvas().Pixels(1, 0), RGB(30, 0, 0));

    TBitmap tile = blank(4, 2);
    BitBlt(tile.Canvas(), 2, 0, 2, 1, src.Canvas(), 1, 0);
    EXPECT_EQ(tile.Canvas().Pixels(2, 0), RGB(2, 0, 0));
    EXPECT_EQ(tile.Canvas().Pixels(3, 0), RGB(3, 0, 0));
    tile.Canvas().CopyRect({0, 1, 1, 2}, src.Canvas(), {2, 0, 3, 1});
    EXPECT_EQ(tile.Canvas().Pixels(0, 1), RGB(3, 0, 0));
}

TEST(Canvas, IndexedBitmapsTakePaletteIndicesAndNearestColours) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetPalette({{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}});
    b.SetSize(3, 1);
    b.Canvas().SetPixels(0, 0, PALETTEINDEX(2));
    b.Canvas().SetPixels(1, 0, RGB(250, 10, 0));
    EXPECT_EQ(b.ScanLine(0)[0], 2);
    EXPECT_EQ(b.ScanLine(0)[1], 1);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), clWhite);
}

TEST(Canvas, CoverageBlendsTheColourOverWhatLiesBelowInsideTheClip) {
    // A row of coverages over white, in red: none keeps white, full is red, the rest
    // between; past the bitmap's edges nothing happens.
    TBitmap b = blank(6, 2, clWhite);
    const std::uint8_t coverage[] = {0, 64, 128, 255, 200, 255, 255};
    b.Canvas().blendCoverage(0, -1, coverage, clRed);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), RGB(255, 191, 191));
    EXPECT_EQ(b.Canvas().Pixels(1, 0), RGB(255, 127, 127));
    EXPECT_EQ(b.Canvas().Pixels(2, 0), clRed);
    EXPECT_EQ(b.Canvas().Pixels(3, 0), RGB(255, 55, 55));
    EXPECT_EQ(b.Canvas().Pixels(4, 0), clRed);
    EXPECT_EQ(b.Canvas().Pixels(5, 0), clRed);
    b.Canvas().blendCoverage(-1, 0, coverage, clRed);
    b.Canvas().blendCoverage(2, 0, coverage, clRed);
    EXPECT_EQ(picture(b, clWhite), "......\n######\n");

    // Long runs of none and of full coverage, and blends between them, on 24 and 32 bits.
    std::vector<std::uint8_t> runs(40, 0);
    for (int i = 9; i < 27; ++i) runs[static_cast<std::size_t>(i)] = 255;
    runs[27] = 100;
    for (int i = 28; i < 38; ++i) runs[static_cast<std::size_t>(i)] = 255;
    for (const TPixelFormat format : {pf24bit, pf32bit}) {
        TBitmap wide;
        wide.SetPixelFormat(format);
        wide.SetSize(42, 1);
        wide.Canvas().Brush.Color = RGB(10, 200, 30);
        wide.Canvas().FillRect({0, 0, 42, 1});
        wide.Canvas().blendCoverage(0, 1, runs, RGB(250, 0, 130));
        for (int x = 0; x < 42; ++x) {
            const unsigned a = x >= 1 && x < 41 ? runs[static_cast<std::size_t>(x - 1)] : 0;
            const auto mixed = [a](int top, int below) { return static_cast<int>((top * a + below * (255 - a) + 127) / 255); };
            EXPECT_EQ(wide.Canvas().Pixels(x, 0), RGB(mixed(250, 10), mixed(0, 200), mixed(130, 30)))
                << "format " << format << ", x " << x;
        }
    }

    // Only inside the clip region.
    TBitmap c = blank(6, 1, clWhite);
    c.Canvas().SetClipRegion(std::make_shared<const PixelRegion>(PixelRegion::rect({2, 0, 4, 1})));
    const std::uint8_t full[] = {255, 255, 255, 255, 255, 255};
    c.Canvas().blendCoverage(0, 0, full, clBlue);
    EXPECT_EQ(picture(c, clBlue), "..##..\n");

    // A palette bitmap takes two levels: the colour where coverage reaches half.
    TBitmap p;
    p.SetPixelFormat(pf8bit);
    p.SetSize(4, 1);
    p.Canvas().Brush.Color = clWhite;
    p.Canvas().FillRect({0, 0, 4, 1});
    const std::uint8_t some[] = {0, 127, 128, 255};
    p.Canvas().blendCoverage(0, 0, some, clBlack);
    EXPECT_EQ(picture(p, clBlack), "..##\n");
}

TEST(Canvas, EveryKindOfDrawingSpendsTheBudgetAndStopsOnceItIsSpent) {
    TBitmap source = blank(40, 30, clRed);  // a copy source of red pixels
    struct Case {
        const char* name;
        void (*draw)(TCanvas&, const TBitmap&);
    };
    const Case cases[] = {
        {"FillRect", [](TCanvas& c, const TBitmap&) { c.Brush.Color = clRed; c.FillRect({0, 0, 40, 30}); }},
        {"fillPolygon", [](TCanvas& c, const TBitmap&) {
             const double xs[] = {0, 40, 40, 0}, ys[] = {0, 0, 30, 30};
             c.fillPolygon(xs, ys, fmAlternate, clRed);
         }},
        {"Ellipse", [](TCanvas& c, const TBitmap&) { c.Brush.Color = clRed; c.Pen.Color = clRed; c.Ellipse(0, 0, 40, 30); }},
        {"lines", [](TCanvas& c, const TBitmap&) {
             c.Pen.Color = clRed;
             for (int y = 0; y < 30; ++y) { c.MoveTo(0, y); c.LineTo(40, y); }
         }},
        {"SetPixels", [](TCanvas& c, const TBitmap&) {
             for (int y = 0; y < 30; ++y)
                 for (int x = 0; x < 40; ++x) c.SetPixels(x, y, clRed);
         }},
        {"StretchDrawBitmap", [](TCanvas& c, const TBitmap& src) { c.StretchDrawBitmap({0, 0, 40, 30}, src); }},
        {"halftone", [](TCanvas& c, const TBitmap& src) {
             c.SetStretchBltMode(HALFTONE);
             const TRect part{0, 0, 13, 7};
             c.StretchDrawBitmap({0, 0, 40, 30}, src, &part);
         }},
    };
    for (const Case& c : cases) {
        // Nothing left: nothing drawn.
        TBitmap none = blank(40, 30);
        none.Canvas().SetDrawingBudget(0);
        c.draw(none.Canvas(), source);
        EXPECT_TRUE(none.Canvas().DrawingBudgetSpent()) << c.name;
        EXPECT_EQ(picture(none, clRed).find('#'), std::string::npos) << c.name;

        // Without a budget the drawing covers the bitmap; with what it takes, it does the
        // same and the budget is not spent; with a tenth of that, it stops part of the way.
        TBitmap unlimited = blank(40, 30);
        c.draw(unlimited.Canvas(), source);
        const std::string whole = picture(unlimited, clRed);
        TBitmap measured = blank(40, 30);
        measured.Canvas().SetDrawingBudget(std::uint64_t{1} << 40);
        c.draw(measured.Canvas(), source);
        EXPECT_EQ(picture(measured, clRed), whole) << c.name;
        const std::uint64_t cost = (std::uint64_t{1} << 40) - *measured.Canvas().DrawingBudget();
        ASSERT_GT(cost, 40u * 30u) << c.name;  // at least a unit for every pixel drawn
        TBitmap exact = blank(40, 30);
        exact.Canvas().SetDrawingBudget(cost);
        c.draw(exact.Canvas(), source);
        EXPECT_FALSE(exact.Canvas().DrawingBudgetSpent()) << c.name;
        EXPECT_EQ(picture(exact, clRed), whole) << c.name;
        TBitmap part = blank(40, 30);
        part.Canvas().SetDrawingBudget(cost / 10);
        c.draw(part.Canvas(), source);
        EXPECT_TRUE(part.Canvas().DrawingBudgetSpent()) << c.name;
        const std::string some = picture(part, clRed);
        EXPECT_NE(some, whole) << c.name;
        // The drawing kept what it drew before the budget ran out (lines, fills and copies
        // go top down).
        if (std::string(c.name) != "Ellipse") {
            EXPECT_EQ(some.substr(0, 41), whole.substr(0, 41)) << c.name;
        }

        // Once spent, the budget refuses everything after, even the smallest drawing.
        part.Canvas().SetPixels(39, 29, clRed);
        EXPECT_NE(part.Canvas().Pixels(39, 29), clRed) << c.name;
    }
}

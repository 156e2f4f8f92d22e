// PixelRegion: the combine modes pixel for pixel against a plain set of pixels, the
// canonical form, polygons scanned like fills, offsets and the size limit; and the
// canvas honouring a clip region in every kind of drawing.
#include "toolkit/graphics/PixelRegion.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "toolkit/graphics/Canvas.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels pixelsOf(const PixelRegion& r) {
    Pixels out;
    const TRect b = r.bounds();
    for (int y = b.Top; y < b.Bottom; ++y)
        for (const PixelRegion::Run& run : r.row(y))
            for (int x = run.left; x < run.right; ++x) out.insert({x, y});
    return out;
}

Pixels pixelsOf(std::initializer_list<TRect> rects) {
    Pixels out;
    for (const TRect& r : rects)
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) out.insert({x, y});
    return out;
}

PixelRegion regionOf(std::initializer_list<TRect> rects) {
    return *PixelRegion::unionOf(std::vector<TRect>(rects));
}

TEST(PixelRegion, CombineModesMatchPlainPixelSets) {
    const std::initializer_list<TRect> a = {{0, 0, 6, 4}, {8, 2, 12, 9}};
    const std::initializer_list<TRect> b = {{3, 1, 10, 3}, {-2, 5, 9, 7}};
    const Pixels pa = pixelsOf(a), pb = pixelsOf(b);
    struct Case { RegionOp op; bool (*in)(bool, bool); };
    const Case cases[] = {
        {RegionOp::And, [](bool x, bool y) { return x && y; }}, {RegionOp::Or, [](bool x, bool y) { return x || y; }},
        {RegionOp::Xor, [](bool x, bool y) { return x != y; }}, {RegionOp::Diff, [](bool x, bool y) { return x && !y; }},
        {RegionOp::Copy, [](bool, bool y) { return y; }},
    };
    for (const Case& c : cases) {
        const std::optional<PixelRegion> r = regionOf(a).combined(regionOf(b), c.op);
        ASSERT_TRUE(r);
        Pixels expected;
        for (int y = -3; y < 12; ++y)
            for (int x = -3; x < 14; ++x)
                if (c.in(pa.count({x, y}) > 0, pb.count({x, y}) > 0)) expected.insert({x, y});
        EXPECT_EQ(pixelsOf(*r), expected) << static_cast<int>(c.op);
        for (const auto& [x, y] : expected) EXPECT_TRUE(r->contains(x, y));
    }
}

TEST(PixelRegion, EqualSetsCompareEqualHoweverMade) {
    // Two halves side by side and one above the other make the same square.
    const PixelRegion whole = PixelRegion::rect({0, 0, 10, 10});
    EXPECT_EQ(regionOf({{0, 0, 5, 10}, {5, 0, 10, 10}}), whole);
    EXPECT_EQ(regionOf({{0, 5, 10, 10}, {0, 0, 10, 5}}), whole);  // out of order
    EXPECT_EQ(*whole.combined(PixelRegion::rect({3, 3, 6, 6}), RegionOp::Xor)->combined(PixelRegion::rect({3, 3, 6, 6}), RegionOp::Or), whole);
    EXPECT_EQ(whole.runCount(), 1u);
    EXPECT_TRUE(whole.combined(whole, RegionOp::Diff)->empty());
    EXPECT_TRUE(PixelRegion::rect({5, 5, 5, 9}).empty());
    EXPECT_EQ(PixelRegion::rect({10, 10, 0, 0}), whole);  // edges in either order
}

TEST(PixelRegion, PolygonCoversTheCentresAFillWould) {
    // A triangle scanned into a region and filled on a canvas cover the same pixels.
    const double xs[] = {1.5, 9.5, 1.5}, ys[] = {0.5, 6.5, 6.5};
    const std::optional<PixelRegion> r = PixelRegion::polygon(xs, ys, false, {0, 0, 12, 8});
    ASSERT_TRUE(r);
    TBitmap b;
    b.SetSize(12, 8);
    b.Canvas().fillPolygon(xs, ys, fmAlternate, clRed);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) EXPECT_EQ(r->contains(x, y), b.Canvas().Pixels(x, y) == clRed) << x << "," << y;
    // Cut to its bounds.
    EXPECT_EQ(PixelRegion::polygon(xs, ys, false, {0, 0, 4, 3})->bounds(), TRect({1, 1, 4, 3}));
}

TEST(PixelRegion, OffsetsMoveAndHoldFarCoordinates) {
    const PixelRegion r = regionOf({{0, 0, 2, 2}, {4, 0, 6, 2}});
    EXPECT_EQ(r.offset(10, -3), regionOf({{10, -3, 12, -1}, {14, -3, 16, -1}}));
    // Moved beyond the held range, everything squeezes to nothing rather than wrapping.
    EXPECT_TRUE(r.offset(0x7FFFFFFF, 0).empty());
    EXPECT_TRUE(r.offset(0, -0x7FFFFFFF).offset(0, -0x7FFFFFFF).empty());
}

TEST(PixelRegion, ResultsBeyondTheLimitAreRefused) {
    // 1100 columns by 1100 rows of one-pixel runs would be 1.2 million runs.
    std::vector<TRect> columns, rows;
    for (int i = 0; i < 1100; ++i) {
        columns.push_back({2 * i, 0, 2 * i + 1, 2200});
        rows.push_back({0, 2 * i, 2200, 2 * i + 1});
    }
    const std::optional<PixelRegion> c = PixelRegion::unionOf(columns), r = PixelRegion::unionOf(rows);
    ASSERT_TRUE(c && r);
    EXPECT_FALSE(c->combined(*r, RegionOp::Xor));
    EXPECT_FALSE(c->combined(*r, RegionOp::Or));
    EXPECT_TRUE(c->combined(PixelRegion::rect({0, 0, 2200, 2200}), RegionOp::Or));  // one run a row
}

// ---- the canvas ----

TBitmap white(int w, int h) {
    TBitmap b;
    b.SetSize(w, h);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect({0, 0, w, h});
    return b;
}

std::string picture(TBitmap& b) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) s += b.Canvas().Pixels(x, y) == clWhite ? '.' : '#';
        s += '\n';
    }
    return s;
}

TEST(CanvasClip, EveryKindOfDrawingStaysInsideTheClip) {
    // The clip: a 6 x 4 frame with a 2 x 2 hole, in an 8 x 6 bitmap.
    const std::string inside = "........\n.######.\n.##..##.\n.##..##.\n.######.\n........\n";
    const auto frame = std::make_shared<const PixelRegion>(
        *PixelRegion::rect({1, 1, 7, 5}).combined(PixelRegion::rect({3, 2, 5, 4}), RegionOp::Diff));
    TBitmap black;
    black.SetSize(8, 6);  // a copy source of black pixels
    struct Case {
        const char* name;
        void (*draw)(TCanvas&, const TBitmap&);
    };
    const Case cases[] = {
        {"FillRect", [](TCanvas& c, const TBitmap&) { c.Brush.Color = clBlack; c.FillRect({-5, -5, 20, 20}); }},
        {"fillPolygon", [](TCanvas& c, const TBitmap&) {
             const double xs[] = {-10, 30, 30, -10}, ys[] = {-10, -10, 30, 30};
             c.fillPolygon(xs, ys, fmAlternate, clBlack);
         }},
        {"Rectangle", [](TCanvas& c, const TBitmap&) { c.Brush.Color = clBlack; c.Rectangle(0, 0, 8, 6); }},
        {"Ellipse", [](TCanvas& c, const TBitmap&) { c.Brush.Color = clBlack; c.Ellipse(-20, -20, 28, 26); }},
        {"lines", [](TCanvas& c, const TBitmap&) {
             c.Pen.Color = clBlack;
             for (int y = 0; y < 6; ++y) { c.MoveTo(-1, y); c.LineTo(9, y); }
         }},
        {"SetPixels", [](TCanvas& c, const TBitmap&) {
             for (int y = 0; y < 6; ++y)
                 for (int x = 0; x < 8; ++x) c.SetPixels(x, y, clBlack);
         }},
        {"StretchDrawBitmap", [](TCanvas& c, const TBitmap& src) { c.StretchDrawBitmap({0, 0, 8, 6}, src); }},
        {"halftone", [](TCanvas& c, const TBitmap& src) {
             c.SetStretchBltMode(HALFTONE);
             const TRect quarter{0, 0, 4, 3};
             c.StretchDrawBitmap({0, 0, 8, 6}, src, &quarter);
         }},
    };
    for (const Case& c : cases) {
        TBitmap b = white(8, 6);
        b.Canvas().SetClipRegion(frame);
        c.draw(b.Canvas(), black);
        EXPECT_EQ(picture(b), inside) << c.name;
        // Without a clip the same drawing reaches the corner.
        b.Canvas().SetClipRegion(nullptr);
        c.draw(b.Canvas(), black);
        EXPECT_NE(b.Canvas().Pixels(0, 0), clWhite) << c.name;
    }
}

}  // namespace

// Metafile clipping and palettes: the fixture files drawn at their own size, probed at
// pixels inside and outside each clip, and hostile clip and palette records that must
// stay cheap.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/tests/TestPictures.h"
#include "toolkit/graphics/PixelRegion.h"
#include "toolkit/graphics/Streams.h"

namespace {

using parlune::test::fixture;

constexpr TColor kYellow = RGB(255, 255, 0), kCyan = RGB(0, 255, 255), kMagenta = RGB(255, 0, 255);
constexpr TColor kOchre = RGB(128, 64, 32), kOlive = RGB(128, 128, 0);

struct Probe {
    int x, y;
    TColor expected;
};

void expectProbes(const std::string& name, const std::vector<Probe>& probes) {
    TBitmap b = parlune::test::metafileFixtureOnWhite(name);
    for (const Probe& p : probes)
        EXPECT_EQ(b.Canvas().Pixels(p.x, p.y), p.expected) << name << " at " << p.x << "," << p.y;
}

TEST(MetafileClip, FixturesDrawOnlyInsideTheirClip) {
    struct Case {
        const char* file;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // A circle (radius 30 round 50, 30) clipped to the square 30..69 x 10..49 by a clip path.
        {"clip-path.emf",
         {{50, 30, clRed}, {31, 11, clRed}, {69, 49, clRed}, {35, 15, clRed},
          {25, 30, clWhite}, {50, 5, clWhite}, {72, 30, clWhite}, {50, 55, clWhite}, {29, 30, clWhite}}},
        // Intersected 10..89 x 10..49, less 40..59 x 20..39, in logical units ten to a
        // pixel; red through a second save, blue after RESTOREDC to level 1, green after
        // the clip moved 30 pixels up.
        {"clip-rects.emf",
         {{20, 20, clRed}, {50, 20, clWhite}, {70, 20, clWhite}, {70, 35, clBlue}, {50, 35, clWhite},
          {50, 45, clBlue}, {5, 35, clWhite}, {95, 35, clWhite}, {20, 55, clWhite}, {89, 49, clBlue}, {90, 49, clWhite},
          {20, 5, clLime}, {50, 5, clWhite}, {70, 5, clLime}, {95, 5, clWhite}}},
        // The same rectangles in a Windows metafile; SAVEDC and RESTOREDC -1 round the red.
        {"clip-rects.wmf",
         {{20, 20, clRed}, {20, 40, clBlue}, {50, 20, clWhite}, {70, 20, clWhite}, {50, 35, clWhite},
          {50, 45, clBlue}, {70, 35, clBlue}, {5, 35, clWhite}, {95, 35, clWhite}, {20, 55, clWhite}}},
        // A region object in logical units (15 to a pixel), then moved 30 pixels down.
        {"clip-region.wmf",
         {{20, 5, clLime}, {40, 5, clWhite}, {70, 5, clLime}, {85, 5, clWhite}, {10, 0, clLime}, {9, 0, clWhite},
          {20, 35, clRed}, {40, 35, clWhite}, {70, 35, clRed}, {20, 20, clWhite}, {20, 45, clWhite}}},
    };
    for (const Case& c : cases) expectProbes(c.file, c.probes);
}

TEST(MetafileClip, EveryCombineModeOfRegionsAndPaths) {
    // Row by row: the clip x 10..49, combined with x 30..69 by AND, OR, XOR, DIFF, COPY.
    const TColor W = clWhite, B = clBlue;
    const TColor rows[5][4] = {{W, B, W, W}, {B, B, B, W}, {B, W, B, W}, {B, W, W, W}, {W, B, B, W}};
    std::vector<Probe> common;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 4; ++i) common.push_back({20 + 20 * i, 12 * row + 5, rows[row][i]});
        common.push_back({20, 12 * row + 11, W});  // between the rows
    }
    struct Case {
        const char* file;
        std::vector<Probe> last;  // the rows below: after the reset
    };
    const Case cases[] = {
        {"clip-modes-region.emf", {{5, 65, B}, {50, 65, B}, {95, 65, B}}},
        // Frames drawn twice the same way round: the alternate fill leaves the hole open,
        // the winding fill does not.
        {"clip-modes-path.emf", {{5, 65, clRed}, {20, 65, B}, {35, 65, clRed}, {55, 65, clRed}, {70, 65, clRed}, {95, 65, B}}},
    };
    for (const Case& c : cases) {
        std::vector<Probe> probes = common;
        probes.insert(probes.end(), c.last.begin(), c.last.end());
        expectProbes(c.file, probes);
    }
}

TEST(MetafilePalette, PaletteColoursAndPaletteIndexedBitmaps) {
    struct Case {
        const char* file;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"palette.emf",
         {{10, 5, kOchre}, {10, 15, kYellow},  // the same brush after the entry changed
          {10, 25, clBlue},                    // palette-relative: a plain colour on 24 bits
          {65, 5, clLime}, {75, 5, clRed},     // colour table entries naming palette entries 1 and 0
          {10, 35, clBlack},                   // an entry the resize added
          {10, 45, kOlive},                    // entry 3 of the default palette
          {55, 5, clWhite}}},
        {"palette.wmf",
         {{10, 5, clBlue}, {10, 15, kCyan}, {10, 25, kMagenta}, {65, 5, clRed}, {75, 5, kMagenta}, {55, 5, clWhite}}},
    };
    for (const Case& c : cases) expectProbes(c.file, c.probes);
}

TEST(MetafileClip, TheCanvasGetsItsOwnClipBackAndItsClipBoundsTheMetafile) {
    TMetafile mf;
    mf.LoadFromFile(fixture("metafile/clip-path.emf").string());
    TBitmap b;
    b.SetSize(100, 60);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, 100, 60));
    auto own = std::make_shared<const PixelRegion>(PixelRegion::rect(Rect(0, 0, 50, 60)));
    b.Canvas().SetClipRegion(own);
    b.Canvas().Draw(0, 0, mf);
    EXPECT_EQ(b.Canvas().ClipRegion(), own);
    EXPECT_EQ(b.Canvas().Pixels(45, 30), clRed);
    EXPECT_EQ(b.Canvas().Pixels(55, 30), clWhite);  // inside the file's clip, outside the canvas's
}

// ---- hostile records ----

constexpr std::uint32_t kRed = 0x0000FF;
const std::vector<std::uint32_t> kRedBrush = {1, 0, kRed, 0};
const std::vector<std::uint32_t> kWhole = {0, 0, 100, 60};

std::vector<std::uint32_t> regionWords(std::uint32_t mode, const std::vector<TRect>& rects) {
    std::vector<std::uint32_t> w = {static_cast<std::uint32_t>(32 + 16 * rects.size()), mode, 32, 1,
                                    static_cast<std::uint32_t>(rects.size()), static_cast<std::uint32_t>(16 * rects.size()),
                                    0, 0, 0, 0};
    for (const TRect& r : rects)
        for (int v : {r.Left, r.Top, r.Right, r.Bottom}) w.push_back(static_cast<std::uint32_t>(v));
    return w;
}

std::vector<std::uint32_t> xformWords(std::initializer_list<float> entries, std::optional<std::uint32_t> mode = {}) {
    std::vector<std::uint32_t> w;
    for (const float e : entries) w.push_back(std::bit_cast<std::uint32_t>(e));
    if (mode) w.push_back(*mode);
    return w;
}

TEST(MetafileClip, ATransformWithoutAnInverseIsRefusedAndTheCurrentOneKept) {
    // Each file draws a red rectangle over the whole picture after a world transform that
    // folds the page (set directly, or as the product of a modification); a clip rectangle
    // set under such a transform must still clip once the file resets it.
    using Records = parlune::test::EmfRecords;
    constexpr std::uint32_t kSet = 35, kModify = 36, kIntersect = 30, kRectangle = 43;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Records records;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"all zeros", {{kSet, xformWords({0, 0, 0, 0, 0, 0})}}, {{5, 5, clRed}, {95, 55, clRed}}},
        {"rows in proportion", {{kSet, xformWords({1, 2, 2, 4, 0, 0})}}, {{5, 5, clRed}, {95, 55, clRed}}},
        {"not a number", {{kSet, xformWords({nan, 0, 0, 1, 0, 0})}}, {{5, 5, clRed}, {95, 55, clRed}}},
        {"a fold by right multiplication keeps the shift before it",
         {{kSet, xformWords({1, 0, 0, 1, 50, 0})}, {kModify, xformWords({0, 0, 0, 0, 0, 0}, 3)}},
         {{45, 30, clWhite}, {55, 30, clRed}}},
        {"a fold by left multiplication", {{kModify, xformWords({1, 1, 1, 1, 0, 0}, 2)}}, {{5, 5, clRed}}},
        {"a clip set under a refused transform, then the transform reset",
         {{kSet, xformWords({0, 0, 0, 0, 0, 0})},
          {kIntersect, {10, 10, 20, 20}},
          {kModify, xformWords({1, 0, 0, 1, 0, 0}, 1)}},
         {{15, 15, clRed}, {50, 30, clWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records records = c.records;
        records.push_back({39, kRedBrush});
        records.push_back({37, {1}});
        records.push_back({kRectangle, kWhole});
        TBitmap b = parlune::test::metafileBytesOnWhite(parlune::test::emfOf(records));
        for (const Probe& p : c.probes) EXPECT_EQ(b.Canvas().Pixels(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
}

TEST(MetafileClip, HostileRecordsStayCheap) {
    // A region of 100,000 rectangles, in order and scattered; clips far outside the
    // picture; saves without end; palettes resized to a billion entries.
    std::vector<TRect> stripes, scattered;
    for (int i = 0; i < 100000; ++i) {
        stripes.push_back({i % 100, i / 100 - 500, i % 100 + 1, i / 100 - 499});
        const int x = static_cast<int>((i * 7919LL) % 300) - 100, y = static_cast<int>((i * 104729LL) % 200) - 70;
        scattered.push_back({x, y, x + 2, y + 1});
    }
    using Records = parlune::test::EmfRecords;
    Records manySaves = {{39, kRedBrush}, {37, {1}}};
    for (int i = 0; i < 5000; ++i) {
        manySaves.push_back({33, {}});
        manySaves.push_back({30, {0, 0, 100, 60}});
    }
    manySaves.push_back({43, kWhole});
    struct Case {
        const char* name;
        Records records;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"100,000 rectangles in bands", {{75, regionWords(5, stripes)}, {39, kRedBrush}, {37, {1}}, {43, kWhole}},
         {{50, 10, clRed}}},
        {"100,000 scattered rectangles", {{75, regionWords(5, scattered)}, {39, kRedBrush}, {37, {1}}, {43, kWhole}}, {}},
        {"clip far outside",
         {{30, {0x80000000u, 0x80000000u, 0x80000010u, 0x80000010u}}, {39, kRedBrush}, {37, {1}}, {43, kWhole}},
         {{50, 30, clWhite}}},
        {"offset by the largest distances",
         {{30, {10, 10, 20, 20}}, {26, {0x7FFFFFFF, 0x80000000u}}, {26, {0x80000000u, 0x7FFFFFFF}}, {39, kRedBrush}, {37, {1}}, {43, kWhole}},
         {{15, 15, clWhite}}},
        {"saves without end", manySaves, {{50, 30, clRed}}},
        {"a palette resized to a billion entries, again and again",
         [] {
             Records r = {{49, {1, 0x00020300, kRed, kRed}}, {48, {1}}};
             for (int i = 0; i < 200; ++i) {
                 r.push_back({51, {1, 1000000000}});
                 r.push_back({51, {1, 2}});
             }
             r.push_back({51, {1, 1000000000}});
             r.push_back({50, {1, 999999999, 1, 0}});
             r.push_back({39, {2, 0, 0x01000001, 0}});
             r.push_back({37, {2}});
             r.push_back({43, kWhole});
             return r;
         }(),
         {{50, 30, clRed}}},
        {"palettes without end",
         [] {
             Records r;
             for (std::uint32_t i = 0; i < 2000; ++i) r.push_back({51, {1 + i % 7, 1000000000}});
             for (std::uint32_t i = 1; i < 8; ++i) r.insert(r.begin(), {49, {i, 0x00010300, kRed}});
             return r;
         }(),
         {}},
    };
    for (const Case& c : cases) {
        TBitmap b = parlune::test::metafileBytesOnWhite(parlune::test::emfOf(c.records));
        for (const Probe& p : c.probes) EXPECT_EQ(b.Canvas().Pixels(p.x, p.y), p.expected) << c.name;
    }
}

}  // namespace

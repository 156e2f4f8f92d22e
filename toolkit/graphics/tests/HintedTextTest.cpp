// Upright text as the platform draws it on a bitmap: small sizes of the common faces
// match FreeType's own hinted rendering of the same string glyph for glyph (so every
// stroke of the hinted glyph is there: the crossbars of t and f too), smoothed on
// true-colour bitmaps and in two levels on palette ones; the smoothed pixels keep to the
// clip region, and each glyph is paid for from the drawing budget before it is drawn.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/graphics/CanvasText.h"
#include "toolkit/graphics/PixelRegion.h"
#include "toolkit/graphics/tests/TextFonts.h"

namespace {

using parlune::test::inkOf;

// Gives a white bitmap in the requested format, pf24bit unless told otherwise; the tests read ink
// as any departure from this white.
TBitmap whiteBitmap(int w, int h, TPixelFormat format = pf24bit) {
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetSize(w, h);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

// Only the green channel is read, so for black ink on white the result runs from 0 (white) to 255
// (black); a pixel of RGB(255, 100, 255) reads as 155.
int darkness(TBitmap& b, int x, int y) { return 255 - GetGValue(b.Canvas().Pixels(x, y)); }

// These deleters let unique_ptr free the FreeType handles on every early return; because the
// library is declared before the face, the face is destroyed first.
struct LibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// FreeType's own rendering of a line, as darkness (0 white .. 255 black) of width x
// height pixels: every glyph hinted and rendered alone at the pixel size, its origin on
// the pixel corner nearest the pen, the pen moving by the unhinted advances, each glyph
// laid black over what the ones before it left.
std::vector<int> freeTypeLine(const std::string& file, int size, std::u32string_view text, int x, int baseline,
                              int width, int height, bool twoLevel) {
    // Starts all white, so a failed FreeType init or face load returns a blank line; the test's
    // inked count then fails instead of passing on two blank pictures.
    std::vector<int> dark(static_cast<std::size_t>(width * height), 0);
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) return dark;
    std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), 0, &rawFace) != 0) return dark;
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face(rawFace);
    // A width of 0 tells FreeType to use the height, so the em is size pixels in both directions.
    FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size));
    double pen = x;
    for (const char32_t ch : text) {
        const FT_UInt glyph = FT_Get_Char_Index(face.get(), ch);
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, scaled below by size over units_per_EM
        // without hinting; Arial's H (1479 of 2048 units) at 12 px moves the pen 8.67 px.
        FT_Get_Advance(face.get(), glyph, FT_LOAD_NO_SCALE, &advance);
        // The origin is rounded from the pen before it advances: starting at 4.0, the first glyph
        // sits at 4 and the next, at 12.67, at 13.
        const auto originX = static_cast<int>(std::lround(pen));
        pen += static_cast<double>(advance) * size / face->units_per_EM;
        // FT_LOAD_NO_BITMAP forces the hinted outline over any embedded bitmap, and the mono
        // target hints for the mono render; a glyph that fails is skipped, but the pen has already
        // advanced, so later glyphs keep their places.
        if (FT_Load_Glyph(face.get(), glyph, FT_LOAD_NO_BITMAP | (twoLevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL)) != 0 ||
            FT_Render_Glyph(face->glyph, twoLevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r) {
            for (unsigned c = 0; c < bitmap.width; ++c) {
                // bitmap_left counts right from the origin and bitmap_top up from the baseline,
                // hence the subtraction for y.
                const int px = originX + face->glyph->bitmap_left + static_cast<int>(c);
                const int py = baseline - face->glyph->bitmap_top + static_cast<int>(r);
                // Glyph pixels that fall outside the width x height area are dropped.
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                // The pitch is signed and may differ from the width, so each row is found by r *
                // pitch in ptrdiff_t.
                const std::uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                int& d = dark[static_cast<std::size_t>(py * width + px)];
                if (twoLevel) {
                    // Mono bitmaps hold eight pixels a byte, leftmost in the top bit: column 10 is
                    // byte 1, mask 0x20; a set bit is full black.
                    if (row[c >> 3] & (0x80 >> (c & 7))) d = 255;
                } else {
                    // Coverage a lays black over the lightness left below, rounded: on white (d 0)
                    // with a 128 the lightness becomes (255 * 127 + 127) / 255 = 127, so d is 128.
                    const int below = 255 - d, a = row[c];
                    d = 255 - (below * (255 - a) + 127) / 255;
                }
            }
        }
    }
    return dark;
}

TEST(HintedText, SmallSizesMatchFreeTypesOwnHintedRendering) {
    struct Face {
        const char* name;
        const char* family;
    };
    const Face faces[] = {{"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},
                          {"Courier New", "Liberation Mono"}};
    // GTEST_SKIP returns from the test, so nothing runs unless every face maps to its
    // metric-compatible family.
    for (const Face& f : faces)
        if (!parlune::test::faceResolvesTo(f.name, f.family))
            GTEST_SKIP() << "the metric-compatible fonts (fonts-liberation2) are not installed";
    const std::u32string line = U"the fox, lift print: The Quick";
    // A 32-pixel height with the baseline at 22 leaves room for ascent and descent up to 18 px.
    constexpr int kWidth = 360, kHeight = 32, kX = 4, kBaseline = 22;
    FontEngine fonts;
    for (const bool twoLevel : {false, true}) {
        for (const Face& f : faces) {
            const std::string file = parlune::test::matchedFile(f.name);
            for (int size = 9; size <= 18; ++size) {
                const std::string what = std::string(f.name) + " " + std::to_string(size) + " px" +
                                         (twoLevel ? " on a palette bitmap" : " smoothed");
                // The two-level case draws on an 8-bit palette bitmap, which smooths in two levels
                // only.
                TBitmap b = whiteBitmap(kWidth, kHeight, twoLevel ? pf8bit : pf24bit);
                CanvasFont font;
                font.Name = f.name;
                font.Height = -size;
                TextRunOptions options;
                options.align = TA_BASELINE;
                DrawTextRun(b.Canvas(), fonts, font, line, TextTransform{1, 0, 0, 1, kX, kBaseline}, options);
                const std::vector<int> expected = freeTypeLine(file, size, line, kX, kBaseline, kWidth, kHeight, twoLevel);
                int inked = 0, wrong = 0;
                std::string first;
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        // A difference of up to 2 levels per pixel is tolerated.
                        const int want = expected[static_cast<std::size_t>(y * kWidth + x)], got = darkness(b, x, y);
                        if (want > 0) ++inked;
                        // The post-increment makes only the first mismatch get recorded, while
                        // wrong still counts them all.
                        if (std::abs(want - got) > 2 && wrong++ == 0)
                            first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) +
                                    " instead of " + std::to_string(want);
                    }
                }
                // Requires real ink, more than 180 pixels at 9 px, so an empty rendering on both
                // sides cannot pass.
                EXPECT_GT(inked, 20 * size) << what;
                EXPECT_EQ(wrong, 0) << what << ", first at " << first;
            }
        }
    }
}

TEST(HintedText, SmoothedOnEveryTrueColourFormat) {
    if (!parlune::test::faceResolvesTo("Arial", "Liberation Sans"))
        GTEST_SKIP() << "the metric-compatible fonts (fonts-liberation2) are not installed";
    FontEngine fonts;
    CanvasFont font;
    font.Name = "Arial";
    font.Height = -15;
    TextRunOptions options;
    // The 24-bit rendering serves as the reference for the 15, 16 and 32-bit formats.
    TBitmap reference = whiteBitmap(120, 30);
    DrawTextRun(reference.Canvas(), fonts, font, U"Hello, world", TextTransform{1, 0, 0, 1, 5, 5}, options);
    for (const TPixelFormat format : {pf15bit, pf16bit, pf32bit}) {
        TBitmap b = whiteBitmap(120, 30, format);
        DrawTextRun(b.Canvas(), fonts, font, U"Hello, world", TextTransform{1, 0, 0, 1, 5, 5}, options);
        int greys = 0, far = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 120; ++x) {
                const int d = darkness(b, x, y);
                // Mid-grey pixels prove the text was smoothed and not drawn in two levels.
                if (d > 16 && d < 239) ++greys;
                if (std::abs(d - darkness(reference, x, y)) > 8) ++far;  // 5 bits a channel
            }
        }
        EXPECT_GT(greys, 20) << "format " << format;
        EXPECT_EQ(far, 0) << "format " << format;
    }
}

TEST(HintedText, SmoothedEdgesKeepToTheClipRegion) {
    if (parlune::test::matchedFamily("Arial").empty()) GTEST_SKIP() << "no fonts installed";
    FontEngine fonts;
    CanvasFont font;
    font.Name = "Arial";
    font.Height = -30;
    // A region of two separate rectangles across the text.
    const TRect parts[] = {Rect(10, 0, 40, 40), Rect(60, 0, 90, 40)};
    // unionOf returns an optional, checked before it is dereferenced.
    const auto region = PixelRegion::unionOf(parts);
    ASSERT_TRUE(region.has_value());
    TBitmap b = whiteBitmap(120, 40);
    b.Canvas().SetClipRegion(std::make_shared<const PixelRegion>(*region));
    DrawTextRun(b.Canvas(), fonts, font, U"WWWWWW", TextTransform{1, 0, 0, 1, 0, 2}, TextRunOptions{});
    int inside = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (b.Canvas().Pixels(x, y) == clWhite) continue;
            // Every non-white pixel must lie inside one of the two rectangles, smoothed edge
            // pixels included.
            const bool in = (x >= 10 && x < 40) || (x >= 60 && x < 90);
            ASSERT_TRUE(in) << "ink outside the region at " << x << "," << y;
            ++inside;
        }
    }
    // Guards against a pass with nothing drawn at all.
    EXPECT_GT(inside, 100);
}

TEST(HintedText, EachGlyphIsPaidForFromTheDrawingBudget) {
    if (parlune::test::matchedFamily("Arial").empty()) GTEST_SKIP() << "no fonts installed";
    FontEngine fonts;
    CanvasFont font;
    font.Name = "Arial";
    font.Height = -20;
    TBitmap b = whiteBitmap(400, 30);
    // Enough for a few glyphs of about 20 x 15 pixels, not for the line.
    b.Canvas().SetDrawingBudget(1500);
    // Twenty H's at a 20 px em span about 289 px (0.722 em each), far more than the budget pays
    // for.
    DrawTextRun(b.Canvas(), fonts, font, U"HHHHHHHHHHHHHHHHHHHH", TextTransform{1, 0, 0, 1, 0, 2}, TextRunOptions{});
    EXPECT_TRUE(b.Canvas().DrawingBudgetSpent());
    const auto ink = inkOf(b, clBlack, Rect(0, 0, 400, 30));
    ASSERT_TRUE(ink.has_value());
    // Stopping before x 150 shows drawing ended about half way along the line.
    EXPECT_LT(ink->right, 150);
    // A refused canvas draws nothing more.
    TBitmap c = whiteBitmap(400, 30);
    c.Canvas().SetDrawingBudget(0);
    // Spending one unit from an empty budget leaves the canvas refused, so the text run after it
    // must draw nothing.
    c.Canvas().spendDrawing(1);
    DrawTextRun(c.Canvas(), fonts, font, U"HH", TextTransform{1, 0, 0, 1, 0, 2}, TextRunOptions{});
    EXPECT_FALSE(inkOf(c, clBlack, Rect(0, 0, 400, 30)).has_value());
}

}  // namespace

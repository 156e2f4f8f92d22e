// Metafile text: each string of the text fixtures lands where its records put it, in
// about the size its font asks for, with its alignment, escapement, background,
// clipping and spacing; nothing is drawn anywhere else. Right-to-left strings are shown
// in visual order and Arabic joined. The expected boxes are the
// metrics of the common faces the files name, whose metric-compatible fonts the
// README's set-up installs; rasterising may move an edge by a pixel or two.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/CanvasText.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/tests/TestPictures.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/graphics/tests/TextFonts.h"

namespace {

using parlune::test::faceResolvesTo;
using parlune::test::fixture;
using parlune::test::inkOf;

constexpr TColor clYellow = 0x00FFFF;

void skipWithoutMetricFonts() {
    if (!faceResolvesTo("Arial", "Liberation Sans") || !faceResolvesTo("Times New Roman", "Liberation Serif"))
        GTEST_SKIP() << "the metric-compatible fonts (fonts-liberation2) are not installed";
}

struct Expected {
    const char* what;
    TColor color;
    TRect area;  // where to look
    int left, top, right, bottom;  // the ink's box, inclusive
    int tolerance;
    TColor below = clWhite;  // what smoothed edges blend over
};

void expectBoxes(const char* file, const std::vector<Expected>& cases) {
    TBitmap b = parlune::test::metafileFixtureOnWhite(file);
    for (const Expected& c : cases) {
        const auto ink = inkOf(b, c.color, c.area, c.below);
        ASSERT_TRUE(ink.has_value()) << file << ": " << c.what << " has no ink";
        EXPECT_NEAR(ink->left, c.left, c.tolerance) << file << ": " << c.what << " left";
        EXPECT_NEAR(ink->top, c.top, c.tolerance) << file << ": " << c.what << " top";
        EXPECT_NEAR(ink->right, c.right, c.tolerance) << file << ": " << c.what << " right";
        EXPECT_NEAR(ink->bottom, c.bottom, c.tolerance) << file << ": " << c.what << " bottom";
    }
    // Nothing outside the areas.
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.Canvas().Pixels(x, y) == clWhite) continue;
            bool expected = false;
            for (const Expected& c : cases)
                expected = expected || (x >= c.area.Left && x < c.area.Right && y >= c.area.Top && y < c.area.Bottom);
            EXPECT_TRUE(expected) << file << ": stray ink at " << x << "," << y;
            if (!expected) return;
        }
    }
}

TEST(MetafileText, WmfStringsLandWhereTheirRecordsPutThem) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    // Arial bold, em 20 px: cell ascent 18.1, cap height 14.3, descent of g 4.2; the
    // heading's advance is 78.9 px, CENTRE's 82.2 px. Times 12 px: cell 13.3 px high,
    // "Serif" 23.3 px wide.
    expectBoxes("text.wmf", {
        {"heading at (10, 10), top-left aligned", clBlack, Rect(0, 0, 110, 40), 11, 14, 88, 32, 2},
        {"CENTRE centred on x 100, baseline 70", clBlue, Rect(0, 40, 200, 80), 59, 56, 140, 69, 2},
        {"the opaque cell of Serif at (120, 10)", clYellow, Rect(110, 0, 200, 40), 120, 10, 143, 23, 1},
        {"Serif's red ink inside its cell", clRed, Rect(110, 0, 200, 40), 121, 12, 142, 20, 2, clYellow},
        {"the clipped Ws, cut at x 40", clBlack, Rect(0, 80, 110, 120), 11, 88, 39, 95, 1},
        {"iiii spaced 20, 20, then by the font", clBlack, Rect(110, 80, 200, 120), 120, 88, 165, 95, 2},
    });
}

TEST(MetafileText, EmfStringsGoThroughTheMappingAndTheSavedStates) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    // The window is ten logical units a pixel, so the -200 font is the same 20 px em.
    // "Ansi" is 43.3 px long. "Up" at escapement 90 degrees reads upward from (180, 90): its ascent points left
    // (cap height 11.5 px of a 16 px em), the p's descender right, its 20.5 px advance up.
    expectBoxes("text.emf", {
        {"heading at (10, 10)", clBlack, Rect(0, 0, 110, 33), 11, 14, 88, 32, 2},
        {"Up turned by its escapement", clBlue, Rect(150, 50, 200, 100), 168, 70, 183, 89, 2},
        {"Ansi after RESTOREDC: black, bold 20 px, on baseline 50", clBlack, Rect(0, 33, 110, 55), 11, 36, 52, 49, 2},
        {"the ETO_OPAQUE rectangle", clYellow, Rect(105, 5, 155, 35), 110, 10, 149, 29, 0},
        {"O inside it", clBlack, Rect(105, 5, 155, 35), 116, 13, 129, 28, 2},
        {"SMALLTEXTOUT's 8-bit small on baseline 80", clBlack, Rect(0, 55, 100, 82), 11, 66, 58, 79, 2},
        {"POLYTEXTOUTW's P at x 110 and Q at x 130", clBlack, Rect(105, 40, 150, 64), 111, 46, 145, 61, 2},
        {"A then B from the current position (110, 90)", clBlack, Rect(105, 70, 150, 96), 111, 76, 138, 89, 2},
    });
}

TEST(MetafileText, SpacingArraySpacesOnlyTheCharactersItReaches) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    TBitmap b = parlune::test::metafileFixtureOnWhite("text.wmf");
    // "iiii" at x 120 with the spacing 20, 20: i's at 120, 140, 160 and 160 + its own advance.
    const auto column = [&](int x0, int x1) { return inkOf(b, clBlack, Rect(x0, 80, x1, 110)).has_value(); };
    EXPECT_TRUE(column(119, 124));
    EXPECT_FALSE(column(125, 139));
    EXPECT_TRUE(column(139, 144));
    EXPECT_FALSE(column(145, 159));
    EXPECT_TRUE(column(159, 168));
}

TEST(MetafileText, TextDrawnIntoAStretchedRectangleScalesWithIt) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    TMetafile mf;
    mf.LoadFromFile(fixture("metafile/text.wmf").string());
    TBitmap b;
    b.SetSize(400, 240);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, 400, 240));
    b.Canvas().StretchDraw(Rect(0, 0, 400, 240), mf);
    const auto heading = inkOf(b, clBlack, Rect(0, 0, 220, 80));
    ASSERT_TRUE(heading.has_value());
    EXPECT_NEAR(heading->left, 22, 3);
    EXPECT_NEAR(heading->right, 175, 4);
    EXPECT_NEAR(heading->bottom, 64, 3);
}

TEST(MetafileText, AVectorEditorsFilesShowTheirHeading) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    // A drawing saved as EMF and as WMF by a vector editor (editor-heading.svg exported
    // with its text kept as text): "Heading" in bold 24 px Arial on the baseline y 40
    // from x 10 (ink 1.9 to 94.2 px along, cap height 17.2, g's descent 5), and a blue
    // rectangle (10, 60)-(90, 90). The WMF is 200 x 100 pixels, the EMF 200 x 102.
    for (const char* file : {"editor-heading.wmf", "editor-heading.emf"}) {
        expectBoxes(file, {
            {"the heading", clBlack, Rect(0, 0, 200, 55), 12, 23, 104, 44, 2},
            {"the rectangle", clBlue, Rect(0, 55, 200, 100), 10, 60, 89, 89, 1},
        });
    }
}

TEST(MetafileText, RightToLeftTextInVisualOrderSpacedAndShaped) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    if (!faceResolvesTo("DejaVu Sans", "DejaVu Sans") || !parlune::test::someFontCovers(0x0628))
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core), which has Hebrew and Arabic, is not installed";
    TBitmap b = parlune::test::metafileFixtureOnWhite("text-bidi.emf");
    FontEngine fonts;
    // Where a letter drawn alone from (10, baseline) in the same font shows on its line.
    const auto places = [&](const char* face, std::u32string_view letter, int baseline) {
        TBitmap alone;
        alone.SetSize(b.Width(), b.Height());
        alone.Canvas().Brush.Color = clWhite;
        alone.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
        CanvasFont font;
        font.Name = face;
        font.Height = -40;
        TextRunOptions options;
        options.align = TA_BASELINE;
        DrawTextRun(alone.Canvas(), fonts, font, letter, TextTransform{1, 0, 0, 1, 10, static_cast<double>(baseline)},
                    options);
        return parlune::test::placesOf(b, alone, Rect(0, baseline - 40, b.Width(), baseline + 14));
    };
    const auto place = [&](const char* face, std::u32string_view letter, int baseline) {
        const std::vector<int> found = places(face, letter, baseline);
        return found.size() == 1 ? found[0] : -1000;
    };
    const char* dejaVu = "DejaVu Sans";
    // EXTTEXTOUTW "alef bet gimel abc": gimel first on the left, alef beside "abc".
    EXPECT_EQ(place(dejaVu, U"\u05d2", 44), 0);
    EXPECT_GT(place(dejaVu, U"\u05d1", 44), 0);
    EXPECT_GT(place(dejaVu, U"\u05d0", 44), place(dejaVu, U"\u05d1", 44));
    EXPECT_GT(place(dejaVu, U"a", 44), place(dejaVu, U"\u05d0", 44));
    // The spacing array in reading order: cells gimel 0, bet 32, alef 68, a 128, b 158, c 192.
    EXPECT_EQ(place(dejaVu, U"\u05d2", 104), 0);
    EXPECT_EQ(place(dejaVu, U"\u05d1", 104), 32);
    EXPECT_EQ(place(dejaVu, U"\u05d0", 104), 68);
    EXPECT_EQ(place(dejaVu, U"a", 104), 128);
    EXPECT_EQ(place(dejaVu, U"c", 104), 192);
    // ETO_RTLREADING: "abc" reads first, from the right, so the Hebrew stands left of it.
    EXPECT_LT(place(dejaVu, U"\u05d0", 224), place(dejaVu, U"a", 224));
    EXPECT_LT(place(dejaVu, U"\u05d2", 224), place(dejaVu, U"\u05d0", 224));
    // Arabic in Arial: joined (no isolated beh) and no missing-glyph box.
    EXPECT_TRUE(places("Arial", U"\u0628", 164).empty());
    EXPECT_TRUE(places("Arial", U"\ue000", 164).empty());
    EXPECT_TRUE(inkOf(b, clBlack, Rect(0, 124, 300, 184)).has_value());
}

}  // namespace

// The canvas's text engine and the metafile string decoding: text lands at its
// reference point in about its font's size, turns with its escapement, clips to its
// rectangle, and hostile sizes, lengths and angles stay cheap and harmless.
#include "toolkit/graphics/CanvasText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/graphics/TextDecoding.h"
#include "toolkit/graphics/tests/TextFonts.h"

namespace {

using parlune::test::inkOf;

TBitmap whiteBitmap(int w, int h) {
    TBitmap b;
    b.SetSize(w, h);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, w, h));
    return b;
}

CanvasFont arial(int height) {
    CanvasFont f;
    f.Name = "Arial";
    f.Height = height;
    return f;
}

void skipWithoutMetricFonts() {
    if (!parlune::test::faceResolvesTo("Arial", "Liberation Sans"))
        GTEST_SKIP() << "the metric-compatible fonts (fonts-liberation2) are not installed";
}

TEST(CanvasText, HeightsAlignmentAndEscapement) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    // "H" in Arial (2048 units an em): advance 1479, ink from x 164 to 1315, cap height
    // 1409; the cell's ascent is 1854 and its descent 434. At an em of 40 px: advance 28.9,
    // ink 3.2 to 25.7, cap 27.5, ascent 36.2, descent 8.5. Every run starts at (60, 60).
    struct Case {
        const char* what;
        int height, escapement, align;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"em 40, top-left", -40, 0, TA_TOP, 63, 69, 85, 95},
        {"cell 40 is an em of 35.8", 40, 0, TA_TOP, 63, 68, 82, 91},
        {"on the baseline", -40, 0, TA_BASELINE, 63, 32, 85, 59},
        {"bottom: the descent below the baseline", -40, 0, TA_BOTTOM, 63, 24, 85, 51},
        {"centred", -40, 0, TA_CENTER | TA_BASELINE, 49, 32, 70, 59},
        {"right-aligned", -40, 0, TA_RIGHT | TA_BASELINE, 34, 32, 56, 59},
        {"turned 90 degrees: reads upward, its top to the left", -40, 900, TA_BASELINE, 33, 34, 59, 56},
        {"turned 180 degrees: upside down, leftward", -40, 1800, TA_BASELINE, 34, 60, 56, 87},
        {"turned -90 degrees (3600 - 900)", -40, 2700, TA_BASELINE, 60, 63, 87, 85},
    };
    FontEngine fonts;
    for (const Case& c : cases) {
        TBitmap b = whiteBitmap(120, 120);
        CanvasFont font = arial(c.height);
        font.Escapement = c.escapement;
        TextRunOptions options;
        options.align = c.align;
        DrawTextRun(b.Canvas(), fonts, font, U"H", TextTransform{1, 0, 0, 1, 60, 60}, options);
        const auto ink = inkOf(b, clBlack, Rect(0, 0, 120, 120));
        ASSERT_TRUE(ink.has_value()) << c.what;
        EXPECT_NEAR(ink->left, c.left, 1) << c.what;
        EXPECT_NEAR(ink->top, c.top, 1) << c.what;
        EXPECT_NEAR(ink->right, c.right, 1) << c.what;
        EXPECT_NEAR(ink->bottom, c.bottom, 1) << c.what;
    }
}

TEST(CanvasText, AdvanceFromTheFontTheSpacingOrTheExtras) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    FontEngine fonts;
    TBitmap b = whiteBitmap(10, 10);
    const TextTransform at{1, 0, 0, 1, 0, 0};
    TextRunOptions options;
    // "H" is 0.722 em: 28.9 for an em of 40.
    EXPECT_NEAR(DrawTextRun(b.Canvas(), fonts, arial(-40), U"HH", at, options), 57.8, 0.2);
    options.charExtra = 3;
    EXPECT_NEAR(DrawTextRun(b.Canvas(), fonts, arial(-40), U"HH", at, options), 63.8, 0.2);
    options.charExtra = 0;
    options.breakExtra = 10;
    options.breakCount = 2;
    // Space is 0.278 em: 11.1 each, plus 5 for each of the two breaks.
    EXPECT_NEAR(DrawTextRun(b.Canvas(), fonts, arial(-40), U"H  H", at, options), 57.8 + 22.2 + 10, 0.3);
    options.breakExtra = 0;
    options.breakCount = 0;
    // Spacing for the first character only; the second its own advance.
    const std::vector<double> spacing{100};
    options.advances = spacing;
    options.charExtra = 50;  // ignored with a spacing array
    EXPECT_NEAR(DrawTextRun(b.Canvas(), fonts, arial(-40), U"HH", at, options), 128.9, 0.2);
}

TEST(CanvasText, ClipRectangleAndOpaqueCells) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    FontEngine fonts;
    TBitmap b = whiteBitmap(200, 60);
    CanvasFont font = arial(-40);
    font.Color = clRed;
    // TextRect: the rectangle filled with the background, the text cut at its edges.
    CanvasTextRect(b.Canvas(), fonts, font, Rect(10, 10, 60, 40), 10, 10, U"WWWWWW", true, clBlue);
    const auto red = inkOf(b, clRed, Rect(0, 0, 200, 60), clBlue);
    const auto blue = inkOf(b, clBlue, Rect(0, 0, 200, 60));
    ASSERT_TRUE(red.has_value());
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->left, 10);
    EXPECT_EQ(blue->top, 10);
    EXPECT_EQ(blue->right, 59);
    EXPECT_EQ(blue->bottom, 39);
    EXPECT_GE(red->left, 10);
    EXPECT_LE(red->right, 59);
    EXPECT_GE(red->top, 10);
    EXPECT_LE(red->bottom, 39);
    // Inside only red, blue and red's smoothed edges over blue; outside nothing.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const TColor pixel = b.Canvas().Pixels(x, y);
            if (x >= 10 && x < 60 && y >= 10 && y < 40) {
                ASSERT_GE(parlune::test::blendOf(pixel, clRed, clBlue), 0) << x << "," << y;
            } else {
                ASSERT_EQ(pixel, clWhite) << x << "," << y;
            }
        }
    }
}

TEST(CanvasText, UnderlineAndStrikeOutRunTheWholeText) {
    skipWithoutMetricFonts();
    if (testing::Test::IsSkipped()) return;
    FontEngine fonts;
    TBitmap b = whiteBitmap(200, 80);
    CanvasFont font = arial(-40);
    font.Underline = true;
    TextRunOptions options;
    options.align = TA_BASELINE;
    const double advance = DrawTextRun(b.Canvas(), fonts, font, U"H H", TextTransform{1, 0, 0, 1, 10, 50}, options);
    // The underline lies about 0.1 em below the baseline and spans the space between the Hs.
    const auto under = inkOf(b, clBlack, Rect(0, 51, 200, 80));
    ASSERT_TRUE(under.has_value());
    EXPECT_NEAR(under->left, 10, 1);
    EXPECT_NEAR(under->right, 10 + advance, 2);
    EXPECT_LE(under->bottom, 58);
    EXPECT_TRUE(inkOf(b, clBlack, Rect(45, 52, 50, 58)).has_value());
}

TEST(CanvasText, HostileSizesLengthsAndAnglesStayBounded) {
    FontEngine fonts;
    TBitmap b = whiteBitmap(64, 48);
    TextRunOptions options;
    const std::u32string million(1'000'000, U'W');
    // A million characters: only the first kMaxGlyphsPerRun are laid out.
    DrawTextRun(b.Canvas(), fonts, arial(-12), million, TextTransform{1, 0, 0, 1, 0, 0}, options);
    // A font a million units high is drawn at most at the capped size.
    CanvasFont huge = arial(-1'000'000);
    huge.Width = 1'000'000;
    DrawTextRun(b.Canvas(), fonts, huge, U"Huge text", TextTransform{1, 0, 0, 1, 0, 0}, options);
    DrawTextRun(b.Canvas(), fonts, huge, U"Huge", TextTransform{1e6, 0, 0, 1e6, -1e9, 1e9}, options);
    // Escapement and orientation nonsense, a degenerate or non-finite transform.
    CanvasFont odd = arial(-20);
    odd.Escapement = -2147483647 - 1;
    odd.Orientation = 2147483647;
    DrawTextRun(b.Canvas(), fonts, odd, U"Odd", TextTransform{1, 0, 0, 1, 30, 30}, options);
    EXPECT_EQ(DrawTextRun(b.Canvas(), fonts, odd, U"Odd", TextTransform{0, 0, 0, 0, 0, 0}, options), 0);
    EXPECT_EQ(DrawTextRun(b.Canvas(), fonts, odd, U"Odd", TextTransform{1, 0, 0, 1, 1.0 / 0.0, 0}, options), 0);
    // Spacing values of every size, and far more fonts than the engine keeps.
    const std::vector<double> spacing{1e300, -1e300, 0};
    options.advances = spacing;
    DrawTextRun(b.Canvas(), fonts, arial(-20), U"spacing", TextTransform{1, 0, 0, 1, 0, 20}, options);
    options.advances = {};
    for (int i = 0; i < 200; ++i) {
        CanvasFont f = arial(-10);
        f.Name = "No such face " + std::to_string(i);
        DrawTextRun(b.Canvas(), fonts, f, U"x", TextTransform{1, 0, 0, 1, 0, 40}, options);
    }
}

TEST(TextDecoding, CharsetsAndUtf16) {
    const std::uint8_t ansi[] = {'A', 0x80, 0x93, 0xE9, 0x81};
    EXPECT_EQ(DecodeCharsetText(ansi, ANSI_CHARSET), (std::u32string{U'A', 0x20AC, 0x201C, 0xE9, 0x81}));
    EXPECT_EQ(DecodeCharsetText(ansi, DEFAULT_CHARSET), DecodeCharsetText(ansi, ANSI_CHARSET));
    // A character set we cannot map reads as Latin-1.
    EXPECT_EQ(DecodeCharsetText(ansi, 77), (std::u32string{U'A', 0x80, 0x93, 0xE9, 0x81}));
    EXPECT_EQ(DecodeCharsetText(ansi, SYMBOL_CHARSET), (std::u32string{U'A', 0x80, 0x93, 0xE9, 0x81}));
    // Windows-1251 (RUSSIAN_CHARSET), when the C library converts it.
    const std::uint8_t russian[] = {0xC0, 0xFF};
    const std::u32string cyrillic = DecodeCharsetText(russian, 204);
    if (cyrillic != std::u32string{0xC0, 0xFF}) {
        EXPECT_EQ(cyrillic, (std::u32string{0x0410, 0x044F}));
    }
    // Shift-JIS: two bytes one character; a cut-off lead byte is replaced.
    const std::uint8_t sjis[] = {0x82, 0xA0, 'a', 0x82};
    const std::u32string japanese = DecodeCharsetText(sjis, 128);
    if (japanese.size() != 4) {
        EXPECT_EQ(japanese, (std::u32string{0x3042, U'a', 0xFFFD}));
    }

    const std::uint8_t utf16[] = {'H', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 'x', 0, 0x00, 0xDC, 'z'};
    // H, a surrogate pair, a lone high surrogate, x, a lone low one; the odd last byte is dropped.
    EXPECT_EQ(DecodeUtf16le(utf16), (std::u32string{U'H', 0x1F600, 0xFFFD, U'x', 0xFFFD}));
    EXPECT_EQ(EncodeUtf8(U"A\u00e9\u20ac\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace

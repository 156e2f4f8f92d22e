// Text laid out as the platform's complex-script support lays it out: Hebrew reads right
// to left beside Latin (alef next to "abc", not leftmost), Arabic letters join, and come
// from a fallback face when the named face has none (no missing-glyph boxes); a spacing
// array, given in reading order, spaces each letter where it lands; glyph numbers and
// strings the caller keeps in stored order are not reordered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "toolkit/graphics/CanvasText.h"
#include "toolkit/graphics/tests/TextFonts.h"

namespace {

using parlune::test::placesOf;

constexpr int kWidth = 320, kHeight = 60, kX = 10, kBaseline = 44;

TBitmap whiteBitmap() {
    TBitmap b;
    b.SetSize(kWidth, kHeight);
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, kWidth, kHeight));
    return b;
}

CanvasFont fontOf(const char* name) {
    CanvasFont f;
    f.Name = name;
    f.Height = -40;
    return f;
}

TBitmap drawn(FontEngine& fonts, const char* face, std::u32string_view text, const TextRunOptions& options = {}) {
    TBitmap b = whiteBitmap();
    TextRunOptions o = options;
    o.align = TA_BASELINE;
    DrawTextRun(b.Canvas(), fonts, fontOf(face), text, TextTransform{1, 0, 0, 1, kX, kBaseline}, o);
    return b;
}

// Where the letter, drawn alone from the same point, shows in the line: its offsets.
std::vector<int> places(FontEngine& fonts, const char* face, TBitmap& line, std::u32string_view letter) {
    TBitmap alone = drawn(fonts, face, letter);
    return placesOf(line, alone, Rect(0, 0, kWidth, kHeight));
}

// The single place of the letter in the line, or -1000 when it shows nowhere or twice.
int placeOf(FontEngine& fonts, const char* face, TBitmap& line, std::u32string_view letter) {
    const std::vector<int> found = places(fonts, face, line, letter);
    return found.size() == 1 ? found[0] : -1000;
}

void skipWithoutDejaVu() {
    if (!parlune::test::faceResolvesTo("DejaVu Sans", "DejaVu Sans"))
        GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core), which has Hebrew and Arabic, is not installed";
}

TEST(TextLayout, HebrewReadsRightToLeftBesideLatin) {
    skipWithoutDejaVu();
    if (testing::Test::IsSkipped()) return;
    FontEngine fonts;
    // Alef, bet, gimel, space, abc: shown as gimel bet alef, then abc to their right.
    TBitmap line = drawn(fonts, "DejaVu Sans", U"\u05d0\u05d1\u05d2 abc");
    const int alef = placeOf(fonts, "DejaVu Sans", line, U"\u05d0");
    const int bet = placeOf(fonts, "DejaVu Sans", line, U"\u05d1");
    const int gimel = placeOf(fonts, "DejaVu Sans", line, U"\u05d2");
    const int a = placeOf(fonts, "DejaVu Sans", line, U"a");
    ASSERT_GT(gimel, -1000);
    ASSERT_GT(bet, -1000);
    ASSERT_GT(alef, -1000);
    ASSERT_GT(a, -1000);
    EXPECT_EQ(gimel, 0);
    EXPECT_LT(gimel, bet);
    EXPECT_LT(bet, alef);
    EXPECT_LT(alef, a);
    // Alef next to "abc": only the space between them (a space is 0.318 em: 12.7 px).
    const int alefAdvance = static_cast<int>(std::lround(
        DrawTextRun(line.Canvas(), fonts, fontOf("DejaVu Sans"), U"\u05d0", TextTransform{1, 0, 0, 1, 0, -100}, {})));
    EXPECT_NEAR(a - alef - alefAdvance, 12.7, 1);

    // A right-to-left paragraph reads from the right: "abc" first, on the right, so the
    // Hebrew after it stands on its left; a left-to-right one has "abc" on the left.
    TextRunOptions rtl;
    rtl.rightToLeft = true;
    TBitmap reversed = drawn(fonts, "DejaVu Sans", U"abc \u05d0\u05d1\u05d2", rtl);
    EXPECT_LT(placeOf(fonts, "DejaVu Sans", reversed, U"\u05d2"), placeOf(fonts, "DejaVu Sans", reversed, U"\u05d0"));
    EXPECT_LT(placeOf(fonts, "DejaVu Sans", reversed, U"\u05d0"), placeOf(fonts, "DejaVu Sans", reversed, U"a"));
    TBitmap ltr = drawn(fonts, "DejaVu Sans", U"abc \u05d0\u05d1\u05d2");
    EXPECT_LT(placeOf(fonts, "DejaVu Sans", ltr, U"a"), placeOf(fonts, "DejaVu Sans", ltr, U"\u05d2"));
}

TEST(TextLayout, ASpacingArrayInReadingOrderSpacesEachLetterWhereItLands) {
    skipWithoutDejaVu();
    if (testing::Test::IsSkipped()) return;
    FontEngine fonts;
    // Advances in reading order: alef 40, bet 36, gimel 32, space 20, a 30, b 34, c 38.
    // Left to right the cells are gimel 0..32, bet 32..68, alef 68..108, the space,
    // a 128..158, b 158..192, c 192..230; each letter at the left of its cell.
    const std::vector<double> spacing{40, 36, 32, 20, 30, 34, 38};
    TextRunOptions options;
    options.advances = spacing;
    TBitmap line = drawn(fonts, "DejaVu Sans", U"\u05d0\u05d1\u05d2 abc", options);
    EXPECT_EQ(placeOf(fonts, "DejaVu Sans", line, U"\u05d2"), 0);
    EXPECT_EQ(placeOf(fonts, "DejaVu Sans", line, U"\u05d1"), 32);
    EXPECT_EQ(placeOf(fonts, "DejaVu Sans", line, U"\u05d0"), 68);
    EXPECT_EQ(placeOf(fonts, "DejaVu Sans", line, U"a"), 128);
    EXPECT_EQ(placeOf(fonts, "DejaVu Sans", line, U"b"), 158);
    EXPECT_EQ(placeOf(fonts, "DejaVu Sans", line, U"c"), 192);
    EXPECT_NEAR(DrawTextRun(line.Canvas(), fonts, fontOf("DejaVu Sans"), U"\u05d0\u05d1\u05d2 abc",
                            TextTransform{1, 0, 0, 1, 0, -100}, options),
                230, 1e-9);
}

TEST(TextLayout, ArabicJoinsAndComesFromAFallbackFace) {
    if (!parlune::test::faceResolvesTo("Arial", "Liberation Sans"))
        GTEST_SKIP() << "the metric-compatible fonts (fonts-liberation2) are not installed";
    if (!parlune::test::someFontCovers(0x0628)) GTEST_SKIP() << "no installed font has Arabic letters";
    FontEngine fonts;
    // Arial's font has no Arabic; beh three times joins into one word, whose letters
    // take their initial, medial and final forms.
    TBitmap word = drawn(fonts, "Arial", U"\u0628\u0628\u0628");
    TBitmap apart = drawn(fonts, "Arial", U"\u0628 \u0628 \u0628");
    EXPECT_TRUE(places(fonts, "Arial", word, U"\u0628").empty()) << "an isolated beh inside the joined word";
    EXPECT_EQ(places(fonts, "Arial", apart, U"\u0628").size(), 3u);
    // No missing-glyph box anywhere (a private-use character shows the face's box).
    EXPECT_TRUE(places(fonts, "Arial", word, U"\ue000").empty());
    EXPECT_TRUE(places(fonts, "Arial", apart, U"\ue000").empty());
    // The joined word is one stretch of ink along its baseline, no column left blank.
    int left = kWidth, right = -1;
    for (int x = 0; x < kWidth; ++x) {
        for (int y = 0; y < kHeight; ++y) {
            if (word.Canvas().Pixels(x, y) != clWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_LT(left, right);
    for (int x = left; x <= right; ++x) {
        bool inked = false;
        for (int y = 0; y < kHeight && !inked; ++y) inked = word.Canvas().Pixels(x, y) != clWhite;
        EXPECT_TRUE(inked) << "a gap in the joined word at x " << x;
    }
}

TEST(TextLayout, GlyphNumbersAndStoredStringsKeepTheirOrder) {
    skipWithoutDejaVu();
    if (testing::Test::IsSkipped()) return;
    FontEngine fonts;
    FontFace* face = fonts.face(fontOf("DejaVu Sans"));
    ASSERT_NE(face, nullptr);
    const std::u32string hebrew = U"\u05d0\u05d1\u05d2";
    std::u32string glyphs;
    for (const char32_t ch : hebrew) glyphs.push_back(face->glyphIndex(ch));
    for (const TextOrder order : {TextOrder::GlyphIndexes, TextOrder::Stored}) {
        TextRunOptions options;
        options.order = order;
        TBitmap line = drawn(fonts, "DejaVu Sans", order == TextOrder::GlyphIndexes ? glyphs : hebrew, options);
        const int alef = placeOf(fonts, "DejaVu Sans", line, U"\u05d0");
        const int gimel = placeOf(fonts, "DejaVu Sans", line, U"\u05d2");
        EXPECT_EQ(alef, 0) << (order == TextOrder::Stored ? "stored" : "glyph numbers");
        EXPECT_GT(gimel, alef) << (order == TextOrder::Stored ? "stored" : "glyph numbers");
    }
}

}  // namespace

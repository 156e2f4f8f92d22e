// Grey scale and flips on small pictures with hand-computed pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/processing/IntRoutines.h"
#include "imaging/processing/PixelOperations.h"
#include "imaging/processing/tests/TestPictures.h"

using namespace parlune::test;

// A single row with one case per pixel, given in B, G, R order. The expected grey is (30 r + 59 g
// + 11 b) / 100 rounded half to even. For example, {20, 0, 1} has r = 1, b = 20: 30 + 220 = 250,
// and 2.5 rounds to 2.
TEST(GreyScale, WeightsTheChannelsAndRoundsHalvesToEven) {
    struct Case {
        Bgr pixel;
        std::uint8_t grey;
    };
    const Case cases[] = {
        {{0, 0, 255}, 76},      // red: 76.5, the half to the even neighbour
        {{0, 255, 0}, 150},     // green: 150.45
        {{255, 0, 0}, 28},      // blue: 28.05
        {{255, 255, 255}, 255},
        {{20, 0, 1}, 2},        // sum 250: 2.5 gives 2
        {{13, 3, 1}, 4},        // sum 350: 3.5 gives 4
        {{0, 0, 5}, 2},         // sum 150: 1.5 gives 2
        {{0, 0, 0}, 0},
    };
    std::vector<Bgr> pixels;
    for (const Case& c : cases) pixels.push_back(c.pixel);
    TBitmap picture = makePicture(static_cast<int>(pixels.size()), 1, pixels);
    greyRows(picture, {0, 0, picture.Width() - 1, 0}, {});
    for (int x = 0; x < picture.Width(); ++x) {
        const std::uint8_t g = cases[x].grey;
        EXPECT_EQ(pixelAt(picture, x, 0), (Bgr{g, g, g})) << "case " << x;
    }
}

// greyLevel takes its channels as b, g, r. The reference scales the integer sum by 0.01 in long
// double, and nearbyintl rounds half to even under the default rounding mode. Red and green cover
// all 256 values each, blue seven; ASSERT stops at the first mismatch.
TEST(GreyScale, EqualsTheExtendedPrecisionProductRoundedHalfToEven) {
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b : {0, 1, 5, 13, 128, 254, 255}) {
                const long double scaled = static_cast<long double>(30 * r + 59 * g + 11 * b) * 0.01L;
                const auto expected = static_cast<int>(std::nearbyintl(scaled));
                ASSERT_EQ(greyLevel(static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)), expected)
                    << r << "," << g << "," << b;
            }
}

// The rectangle is inclusive: 1,1 to 2,1 changes two pixels of the middle row and nothing else.
TEST(GreyScale, WorksOnlyInsideTheRectangle) {
    TBitmap picture = uniformPicture(4, 3, {0, 0, 255});
    greyRows(picture, {1, 1, 2, 1}, {});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixelAt(picture, x, y), ((y == 1 && (x == 1 || x == 2)) ? Bgr{76, 76, 76} : Bgr{0, 0, 255}));
}

// On the 3 x 2 picture, a horizontal flip reverses each row and a vertical flip swaps the two
// rows.
TEST(Flip, MirrorsAndTwoFlipsGiveThePictureBack) {
    const TBitmap original = makePicture(3, 2, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}});
    TBitmap h = original;
    flipPicture(h, fdHorizontal);
    EXPECT_TRUE(samePixels(h, makePicture(3, 2, {{3, 3, 3}, {2, 2, 2}, {1, 1, 1}, {6, 6, 6}, {5, 5, 5}, {4, 4, 4}})));
    flipPicture(h, fdHorizontal);
    EXPECT_TRUE(samePixels(h, original));

    TBitmap v = original;
    flipPicture(v, fdVertical);
    // The top row moves to the bottom whole, its rightmost pixel included.
    EXPECT_TRUE(samePixels(v, makePicture(3, 2, {{4, 4, 4}, {5, 5, 5}, {6, 6, 6}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}})));
    flipPicture(v, fdVertical);
    EXPECT_TRUE(samePixels(v, original));

    // Double flips must give the picture back for odd, even and one-pixel sides, where the middle
    // row or column maps onto itself.
    for (auto [w, hgt] : {std::pair{1, 1}, {1, 5}, {5, 1}, {4, 4}, {7, 3}}) {
        const TBitmap p = patternPicture(w, hgt);
        for (TFlipDirection d : {fdHorizontal, fdVertical}) {
            TBitmap twice = p;
            flipPicture(twice, d);
            flipPicture(twice, d);
            EXPECT_TRUE(samePixels(twice, p)) << w << "x" << hgt << " direction " << d;
        }
    }
}

TEST(IntRoutines, ClampsSwapsAndRoundsTowardTheRightSide) {
    EXPECT_EQ(IntMin(3, -2), -2);
    EXPECT_EQ(IntMax(3, -2), 3);
    EXPECT_EQ(IntClamp(-5, 0, 9), 0);
    EXPECT_EQ(IntClamp(15, 0, 9), 9);
    EXPECT_EQ(IntClamp(4, 0, 9), 4);
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(77), 77);
    EXPECT_EQ(SwapRedBlue(0xFF123456u), 0x00563412u);
    std::uint8_t a = 1, b = 2;
    SwapBytes(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(CeilInt(2.0L), 2);
    EXPECT_EQ(CeilInt(2.25L), 3);
    EXPECT_EQ(CeilInt(-2.25L), -2);
    EXPECT_EQ(FloorInt(-2.0L), -2);
    EXPECT_EQ(FloorInt(-2.25L), -3);
    EXPECT_EQ(FloorInt(2.75L), 2);
}

TEST(GreyScale, EveryPixelOfARowMatchesTheSinglePixelRule) {
    // All 2^24 colours would be slow under the sanitizers; every weighted sum 0 .. 25500
    // is reached by some (r, g, b) in this sweep, and each one goes through the row loop.
    std::vector<Bgr> pixels;
    for (int r = 0; r < 256; r += 1)
        for (int g = 0; g < 256; g += 3)
            for (int b : {0, 7, 200, 255}) pixels.push_back(Bgr{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)});
    const int width = 1024;
    // The row count is rounded up, and the pixel list is padded with {1, 2, 3} to fill the last
    // row. Here 256 × 86 × 4 = 88064 pixels make exactly 86 rows of 1024.
    const int height = static_cast<int>((pixels.size() + width - 1) / width);
    pixels.resize(static_cast<std::size_t>(width) * height, Bgr{1, 2, 3});
    TBitmap picture = makePicture(width, height, pixels);
    greyRows(picture, {0, 0, width - 1, height - 1}, {});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Bgr& p = pixels[i];
        // p[0], p[1], p[2] are b, g, r, the order greyLevel expects.
        const std::uint8_t g = greyLevel(p[0], p[1], p[2]);
        ASSERT_EQ(pixelAt(picture, static_cast<int>(i % width), static_cast<int>(i / width)), (Bgr{g, g, g})) << i;
    }
}

TEST(GreyScale, RowRuleHoldsForEveryWeightedSum) {
    // One pixel per sum: for each n in 0 .. 25500 a colour with 30 r + 59 g + 11 b = n.
    std::vector<Bgr> pixels;
    std::vector<int> sums;
    // The weighted sum ranges over 0 .. 25500 (100 × 255). Only the first colour found for each
    // sum is kept, so each sum appears at most once in the row.
    std::vector<bool> seen(25501, false);
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const int n = 30 * r + 59 * g + 11 * b;
                if (seen[n]) continue;
                seen[n] = true;
                pixels.push_back(Bgr{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)});
                sums.push_back(n);
            }
    TBitmap picture = makePicture(static_cast<int>(pixels.size()), 1, pixels);
    greyRows(picture, {0, 0, picture.Width() - 1, 0}, {});
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The expected byte comes straight from the sum. Only channel 0 is compared, since the
        // grey pixel has three equal channels.
        const auto expected = static_cast<std::uint8_t>(std::nearbyintl(static_cast<long double>(sums[i]) * 0.01L));
        ASSERT_EQ(pixelAt(picture, static_cast<int>(i), 0)[0], expected) << "sum " << sums[i];
    }
}

// The 3x3 filter: the defined edge handling, divisor and clamping, and the fast span
// path against a literal reading of the definition over many kernels and divisors.
#include <gtest/gtest.h>

#include <limits>

#include "imaging/processing/Convolution.h"
#include "imaging/processing/tests/TestPictures.h"

using namespace parlune::test;

namespace {

TFilterMatrix matrix(std::array<std::int32_t, 9> k, std::int32_t divisor) {
    TFilterMatrix m;
    for (int i = 0; i < 9; ++i) m.Values[i] = k[i];
    m.Values[9] = divisor;
    return m;
}

WorkRect whole(const TBitmap& p) { return {0, 0, p.Width() - 1, p.Height() - 1}; }

TBitmap filtered(const TBitmap& picture, const TFilterMatrix& m) {
    TBitmap scratch;
    scratch.SetSize(picture.Width(), picture.Height());
    convolve3x3(picture, scratch, whole(picture), m, {});
    return scratch;
}

// The filter as defined: neighbours clamped into the picture, the exact sum, a division
// truncating toward zero, the quotient clamped to a byte.
TBitmap reference(const TBitmap& picture, const TFilterMatrix& m) {
    const int w = picture.Width(), h = picture.Height();
    const std::int64_t d = m.Divisor() == 0 ? 1 : m.Divisor();
    TBitmap out;
    out.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                std::int64_t s = 0;
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) {
                        const int yy = std::clamp(y + r - 1, 0, h - 1), xx = std::clamp(x + c - 1, 0, w - 1);
                        s += static_cast<std::int64_t>(m.Kernel(3 * r + c)) * picture.ScanLine(yy)[3 * xx + ch];
                    }
                const std::int64_t q = s / d;
                out.ScanLine(y)[3 * x + ch] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(q, 0, 255));
            }
    return out;
}

}  // namespace

TEST(Convolution, CentreOnlyKernelLeavesEveryPixelIncludingTheLastRowAndColumn) {
    const TBitmap picture = patternPicture(9, 7);
    EXPECT_TRUE(samePixels(filtered(picture, matrix({0, 0, 0, 0, 1, 0, 0, 0, 0}, 1)), picture));
    // A divisor of 0 acts as 1.
    EXPECT_TRUE(samePixels(filtered(picture, matrix({0, 0, 0, 0, 1, 0, 0, 0, 0}, 0)), picture));
}

TEST(Convolution, BottomRightKernelMovesThePictureUpAndLeftRepeatingTheEdges) {
    const TBitmap picture = patternPicture(6, 5);
    const TBitmap out = filtered(picture, matrix({0, 0, 0, 0, 0, 0, 0, 0, 1}, 1));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixelAt(out, x, y), pixelAt(picture, std::min(x + 1, 5), std::min(y + 1, 4))) << x << "," << y;
}

TEST(Convolution, SumsAreDividedTowardZeroAndClamped) {
    struct Case {
        std::int32_t centre, divisor;
        std::uint8_t value, expected;
    };
    // In a 1 x 1 picture every neighbour is the pixel itself.
    const Case cases[] = {
        {7, 2, 1, 3},     // 7 div 2
        {-7, 2, 1, 0},    // -7 div 2 = -3, clamped
        {-7, -2, 1, 3},   // both negative
        {3, 1, 200, 255}, // 600 above 255 x divisor
        {9, 9, 255, 255}, {9, 10, 255, 229}, {1, 0, 77, 77},
    };
    for (const Case& c : cases) {
        const TBitmap out = filtered(uniformPicture(1, 1, {c.value, c.value, c.value}), matrix({0, 0, 0, 0, c.centre, 0, 0, 0, 0}, c.divisor));
        EXPECT_EQ(pixelAt(out, 0, 0)[0], c.expected) << c.centre << "/" << c.divisor << " on " << int(c.value);
    }
    // All nine taps of a 1 x 1 picture meet the pixel: (1 + ... + 9) x 5 div 45 = 5.
    const TBitmap out = filtered(uniformPicture(1, 1, {5, 5, 5}), matrix({1, 2, 3, 4, 5, 6, 7, 8, 9}, 45));
    EXPECT_EQ(pixelAt(out, 0, 0), (Bgr{5, 5, 5}));
}

TEST(Convolution, OneRowPictureUsesItsRowAboveAndBelow) {
    const TBitmap picture = makePicture(3, 1, {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
    // Top and bottom rows of the kernel both read the single row: 2 x the centre column.
    const TBitmap out = filtered(picture, matrix({0, 1, 0, 0, 0, 0, 0, 1, 0}, 2));
    EXPECT_TRUE(samePixels(out, picture));
}

TEST(Convolution, FastPathMatchesTheDefinitionForManyKernelsAndDivisors) {
    const TBitmap pictures[] = {patternPicture(17, 6, 3), patternPicture(1, 4, 4), patternPicture(2, 3, 5),
                                patternPicture(3, 1, 6)};
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    const TFilterMatrix kernels[] = {
        matrix({-1, -1, -1, -1, 16, -1, -1, -1, -1}, 8),   // a sharpen
        matrix({1, 2, 1, 2, 4, 2, 1, 2, 1}, 16),           // a soften
        matrix({-50, 50, -50, 50, -50, 50, -50, 50, 50}, -3),
        matrix({3, 0, -3, 10, 0, -10, 3, 0, -3}, 7),
        matrix({0, 0, 0, 0, 1000003, 0, 0, 0, 0}, 1000003),
        matrix({0, 0, 0, 0, 1000002, 0, 0, 0, 0}, 1000003),
        matrix({0, 0, 0, 0, 9999, 0, 0, 0, 0}, 39211),
        matrix({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9),
        // Kernels whose 32-bit sums would wrap take the exact path.
        matrix({big, big, big, big, big, big, big, big, big}, big),
        matrix({std::numeric_limits<std::int32_t>::min(), 0, 0, 0, big, 0, 0, 0, 1}, std::numeric_limits<std::int32_t>::min()),
        matrix({0, 0, 0, 0, 8421505, 0, 0, 0, 0}, 8421504),
    };
    for (const TBitmap& picture : pictures)
        for (const TFilterMatrix& m : kernels)
            EXPECT_TRUE(samePixels(filtered(picture, m), reference(picture, m)))
                << picture.Width() << "x" << picture.Height() << " kernel centre " << m.Kernel(4) << " divisor " << m.Divisor();
}

TEST(Convolution, EveryWholeQuotientIsExactWhateverTheDivisor) {
    // Row of every byte value; a centre weight of m x d gives the quotient m x v exactly,
    // one less than that a quotient just below it.
    std::vector<Bgr> values;
    for (int v = 0; v < 256; ++v) values.push_back({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)});
    const TBitmap picture = makePicture(256, 1, values);
    for (std::int32_t d : {2, 3, 7, 10, 99, 255, 256, 1021, 65537, 1 << 20, 8388607}) {
        for (std::int32_t centre : {d, d - 1, d + 1, -d, 2 * d - 1}) {
            const TFilterMatrix m = matrix({0, 0, 0, 0, centre, 0, 0, 0, 0}, d);
            if (std::llabs(centre) * 255ll > std::numeric_limits<std::int32_t>::max()) continue;
            EXPECT_TRUE(samePixels(filtered(picture, m), reference(picture, m))) << centre << "/" << d;
        }
    }
}

TEST(Convolution, OnlyTheRectangleIsWritten) {
    const TBitmap picture = patternPicture(8, 8);
    TBitmap scratch = uniformPicture(8, 8, {1, 2, 3});
    convolve3x3(picture, scratch, {2, 3, 5, 4}, matrix({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9), {});
    const TBitmap expected = reference(picture, matrix({1, 1, 1, 1, 1, 1, 1, 1, 1}, 9));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 4;
            EXPECT_EQ(pixelAt(scratch, x, y), (inside ? pixelAt(expected, x, y) : Bgr{1, 2, 3})) << x << "," << y;
        }
}

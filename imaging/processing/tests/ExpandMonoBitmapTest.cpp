// Widening of 1-bit pictures: bit order, the partial last byte, the palette ignored.
#include <gtest/gtest.h>

#include "imaging/processing/ExpandMonoBitmap.h"
#include "imaging/processing/tests/TestPictures.h"

using namespace parlune::test;

namespace {

TBitmap monoPicture(int width, const std::vector<std::vector<std::uint8_t>>& rows) {
    TBitmap mono;
    mono.SetPixelFormat(pf1bit);
    mono.SetSize(width, static_cast<int>(rows.size()));
    for (int y = 0; y < mono.Height(); ++y)
        for (std::size_t k = 0; k < rows[y].size(); ++k) mono.ScanLine(y)[k] = rows[y][k];
    return mono;
}

bool isWhite(const Bgr& p) { return p == Bgr{255, 255, 255}; }
bool isBlack(const Bgr& p) { return p == Bgr{0, 0, 0}; }

}  // namespace

TEST(ExpandMonoBitmap, ThirteenPixelsTakeTheFirstByteAndTheHighBitsOfTheSecond) {
    // 0xA5 = 1010 0101, 0xD8 = 1101 1000: of the second byte only 1 1 0 1 1 count. The low
    // bits of the tail byte are set on the second row and must not show.
    TBitmap mono = monoPicture(13, {{0xA5, 0xD8}, {0x00, 0x07}});
    // A palette that paints set bits black: the widening still makes them white.
    mono.SetPalette({{0, 0, 0, 0}, {0, 0, 0, 0}});
    TBitmap wide;
    wide.SetPixelFormat(pf8bit);
    wide.SetSize(40, 40);
    ExpandMonoBitmap(mono, wide);
    ASSERT_EQ(wide.PixelFormat(), pf24bit);
    ASSERT_EQ(wide.Width(), 13);
    ASSERT_EQ(wide.Height(), 2);
    const std::string expected = "1010010111011";
    for (int x = 0; x < 13; ++x) {
        const Bgr p = pixelAt(wide, x, 0);
        EXPECT_TRUE(expected[x] == '1' ? isWhite(p) : isBlack(p)) << "pixel " << x;
        EXPECT_TRUE(isBlack(pixelAt(wide, x, 1))) << "second row pixel " << x;
    }
}

TEST(ExpandMonoBitmap, EveryByteValueWidensBitByBit) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (int b = 0; b < 256; ++b) rows.push_back({static_cast<std::uint8_t>(b)});
    TBitmap wide;
    ExpandMonoBitmap(monoPicture(8, rows), wide);
    for (int b = 0; b < 256; ++b)
        for (int p = 0; p < 8; ++p) {
            const bool set = (b & (128 >> p)) != 0;
            const Bgr pixel = pixelAt(wide, p, b);
            EXPECT_TRUE(set ? isWhite(pixel) : isBlack(pixel)) << "byte " << b << " pixel " << p;
        }
}

TEST(ExpandMonoBitmap, WidensInPlaceAndRefusesOtherDepths) {
    TBitmap picture = monoPicture(3, {{0x40}});
    ExpandMonoBitmap(picture, picture);
    ASSERT_EQ(picture.PixelFormat(), pf24bit);
    EXPECT_TRUE(isBlack(pixelAt(picture, 0, 0)));
    EXPECT_TRUE(isWhite(pixelAt(picture, 1, 0)));
    EXPECT_TRUE(isBlack(pixelAt(picture, 2, 0)));

    TBitmap target;
    EXPECT_THROW(ExpandMonoBitmap(uniformPicture(2, 2, {1, 2, 3}), target), EInvalidGraphic);

    TBitmap empty;
    empty.SetPixelFormat(pf1bit);
    ExpandMonoBitmap(empty, target);
    EXPECT_EQ(target.Width(), 0);
    EXPECT_EQ(target.Height(), 0);
}

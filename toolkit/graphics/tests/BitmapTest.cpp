// TBitmap storage: format changes keep the picture (5-5-5 and 5-6-5 kept apart), resizing
// keeps the top-left corner, copies are independent and notify nobody.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/PixelRows.h"
#include "toolkit/graphics/tests/TestPictures.h"

TEST(Bitmap, SixteenBitFormatsKeepTheirOwnLayouts) {
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas().SetPixels(0, 0, RGB(255, 0, 0));
    b.SetPixelFormat(pf15bit);
    // The pixel's two bytes are read little-endian; in 5-5-5 layout full red fills bits 10 to 14,
    // which is 0x7C00.
    std::uint16_t v = static_cast<std::uint16_t>(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8));
    EXPECT_EQ(v, 0x7C00);
    b.SetPixelFormat(pf16bit);
    v = static_cast<std::uint16_t>(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8));
    // The same red, converted to 5-6-5, moves to bits 11 to 15; the two 16-bit layouts are not
    // treated as one.
    EXPECT_EQ(v, 0xF800);
    b.Canvas().SetPixels(0, 0, RGB(0, 255, 0));
    v = static_cast<std::uint16_t>(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8));
    EXPECT_EQ(v, 0x07E0);
    // Full green in 5-6-5 widens back to 255 exactly, so the round trip to 24 bits loses nothing.
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.Canvas().Pixels(0, 0), RGB(0, 255, 0));
}

TEST(Bitmap, FormatChangesKeepThePicture) {
    // Every format widens to 24 bits and back without changing a colour it can hold.
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf32bit}) {
        SCOPED_TRACE(f);
        // The pattern is made in format f itself, so each of its colours is one that f can hold.
        const TBitmap original = parlune::test::patternBitmap(f, 11, 4);
        TBitmap b = original;
        b.SetPixelFormat(pf24bit);
        b.SetPixelFormat(f);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 11; ++x) EXPECT_EQ(readPixel(b, x, y), readPixel(original, x, y));
    }
}

TEST(Bitmap, ResizeKeepsTopLeftAndClearsTheRest) {
    TBitmap b = parlune::test::patternBitmap(pf4bit, 3, 3);
    const Bgr corner = readPixel(b, 2, 2);
    b.SetSize(5, 4);
    EXPECT_EQ(readPixel(b, 2, 2), corner);
    // After growing from 3x3 to 5x4, both pixels lie outside the old area, so they read as the
    // same cleared colour.
    EXPECT_EQ(readPixel(b, 3, 0), readPixel(b, 4, 3));  // both new: index 0
    // Rows run from 0 to 3 after the resize, so row 4 is out of range.
    EXPECT_THROW(b.ScanLine(4), EInvalidGraphic);
    // 32768 by 16384 is 2^29 pixels; the resize throws rather than allocating them.
    EXPECT_THROW(b.SetSize(1 << 15, 1 << 14), EOutOfResources);
}

TEST(Bitmap, CopiesAreIndependentAndCarryNoListeners) {
    int changes = 0;
    TBitmap a = parlune::test::patternBitmap(pf24bit, 2, 2);
    a.OnChange = [&](TGraphic*) { ++changes; };
    // The copy does not take a's listener, so only a's own resize counts as a change.
    TBitmap b = a;
    b.Canvas().SetPixels(0, 0, clWhite);
    EXPECT_EQ(changes, 0);
    EXPECT_NE(a.Canvas().Pixels(0, 0), clWhite);
    a.SetSize(3, 3);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(a.Modified());
    TBitmap moved = std::move(b);
    EXPECT_EQ(moved.Canvas().Pixels(0, 0), clWhite);
    moved.Assign(static_cast<const TGraphic*>(nullptr));
    EXPECT_TRUE(moved.Empty());
}

TEST(Bitmap, PicturesOfManyMegabytesStartBlackAndSurviveCopyMoveAndResize) {
    // Sizes on both sides of where the bits get a mapping of their own.
    for (const int width : {600, 1500, 3001}) {
        SCOPED_TRACE(width);
        TBitmap b;
        b.SetPixelFormat(pf24bit);
        b.SetSize(width, 1000);
        const std::uint8_t* bits = b.Bits();
        ASSERT_TRUE(std::all_of(bits, bits + b.BitsSize(), [](std::uint8_t v) { return v == 0; }));
        b.ScanLine(0)[0] = 7;
        // At 3 bytes a pixel, width * 3 - 1 is the last pixel byte of the row; for width 3001 the
        // bits total about 9 MB.
        b.ScanLine(999)[static_cast<std::size_t>(width) * 3 - 1] = 9;
        TBitmap copy(b);
        TBitmap moved(std::move(b));
        EXPECT_EQ(copy.ScanLine(0)[0], 7);
        EXPECT_EQ(moved.ScanLine(999)[static_cast<std::size_t>(width) * 3 - 1], 9);
        // Growing keeps old rows, and new row 1199 starts at zero.
        moved.SetSize(width + 1, 1200);
        EXPECT_EQ(moved.ScanLine(0)[0], 7);
        EXPECT_EQ(moved.ScanLine(1199)[0], 0);
        copy.SetSize(2, 2);
        EXPECT_EQ(copy.ScanLine(0)[0], 7);
    }
}

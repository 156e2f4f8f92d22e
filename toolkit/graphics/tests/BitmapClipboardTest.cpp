// TBitmap's clipboard form: the caller gets the bitmap format, a handle to a copy of the
// picture in every storage format (read back through the platform's own row reader) and
// no palette; the copy outlives changes to the bitmap and is freed when its handle closes.
// A picture class without a clipboard form hands out nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system/DibHandles.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/JpegImage.h"
#include "toolkit/graphics/PixelRows.h"
#include "toolkit/graphics/tests/TestPictures.h"

namespace {

using parlune::platform::Dib;
using parlune::platform::dibOfHandle;

// The copy's pixel as blue, green, red, read the way the desktop reads a bitmap.
Bgr copyPixel(const Dib& copy, int x, int y) {
    std::uint8_t bgr[3] = {};
    parlune::platform::dibRowToBgr(copy.format, copy.row(y), copy.palette, x, 1, bgr);
    return Bgr{bgr[0], bgr[1], bgr[2]};
}

struct Handed {
    UINT format = 12345;
    HANDLE data = -7;
    HPALETTE palette = -7;
};

Handed handOver(TGraphic& graphic) {
    Handed out;
    graphic.SaveToClipboardFormat(out.format, out.data, out.palette);
    return out;
}

TEST(BitmapClipboard, EveryStorageFormatIsHandedOverAsACopyOfThePicture) {
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(f);
        TBitmap bitmap = parlune::test::patternBitmap(f, 13, 5);
        const Handed out = handOver(bitmap);  // through TGraphic, as a picture's holder calls it
        EXPECT_EQ(out.format, CF_BITMAP);
        EXPECT_EQ(out.palette, 0);
        ASSERT_NE(out.data, 0);
        const auto copy = dibOfHandle(out.data);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->width, 13);
        EXPECT_EQ(copy->height, 5);
        EXPECT_EQ(copy->format, DibFormatOf(f));
        EXPECT_EQ(copy->palette, bitmap.Palette());
        ASSERT_EQ(copy->bits.size(), bitmap.BitsSize());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) EXPECT_EQ(copyPixel(*copy, x, y), readPixel(bitmap, x, y)) << x << "," << y;
        EXPECT_TRUE(CloseHandle(out.data));
        EXPECT_EQ(dibOfHandle(out.data), nullptr);
    }
}

TEST(BitmapClipboard, TheCopyIsTheCallersAndOutlivesChangesToTheBitmap) {
    auto bitmap = std::make_unique<TBitmap>(parlune::test::patternBitmap(pf8bit, 4, 3));
    const TBitmap original = *bitmap;
    int changes = 0;
    bitmap->OnChange = [&](TGraphic*) { ++changes; };
    const Handed first = handOver(*bitmap);
    const Handed second = handOver(*bitmap);
    EXPECT_EQ(changes, 0);  // handing over changes nothing
    EXPECT_NE(first.data, second.data);

    bitmap->Canvas().SetPixels(0, 0, clWhite);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(1, 1);
    bitmap.reset();
    const auto copy = dibOfHandle(first.data);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->format, DibFormatOf(pf8bit));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(copyPixel(*copy, x, y), readPixel(original, x, y));
    EXPECT_TRUE(CloseHandle(first.data));
    EXPECT_TRUE(CloseHandle(second.data));
}

TEST(BitmapClipboard, AnEmptyBitmapHandsOverTheFormatAndNoPicture) {
    TBitmap never;
    TBitmap cleared = parlune::test::patternBitmap(pf24bit, 2, 2);
    cleared.Clear();
    TBitmap noRows;
    noRows.SetSize(3, 0);
    for (TBitmap* bitmap : {&never, &cleared, &noRows}) {
        const Handed out = handOver(*bitmap);
        EXPECT_EQ(out.format, CF_BITMAP);
        EXPECT_EQ(out.data, 0);
        EXPECT_EQ(out.palette, 0);
    }
}

TEST(BitmapClipboard, APictureClassWithoutAClipboardFormHandsOutNothingAndTakesNothing) {
    TJPEGImage jpeg;
    const Handed out = handOver(jpeg);
    EXPECT_EQ(out.format, 0u);
    EXPECT_EQ(out.data, 0);
    EXPECT_EQ(out.palette, 0);

    // Offered a bitmap's copy, it leaves the picture as it was and the handle to its owner.
    TBitmap bitmap = parlune::test::patternBitmap(pf24bit, 2, 2);
    const Handed offered = handOver(bitmap);
    jpeg.LoadFromClipboardFormat(offered.format, offered.data, offered.palette);
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_NE(dibOfHandle(offered.data), nullptr);
    EXPECT_TRUE(CloseHandle(offered.data));
}

}  // namespace

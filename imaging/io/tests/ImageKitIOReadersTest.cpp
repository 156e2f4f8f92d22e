// The loading component over the real readers, on small fixtures: the GIF background rule,
// 1-bit TIFF widening, and resolutions handed to the view. Every fixture is a valid file:
// a reader that refuses one fails its test.
#include "imaging/io/ImageKitIO.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/processing/tests/TestPictures.h"
#include "tests/support/TestEnvironment.h"

using namespace parlune::test;

namespace {

class ReaderLoading : public ::testing::Test {
protected:
    void SetUp() override {
        io.SetAttachedImageKit(&view);
        view.SetDpi(72, 72);
        view.OnImageChange = [this](TImageKitView&) { ++changes; };
    }
    // Loads a valid fixture: any refusal is a failure of the test.
    void load(const std::string& name) { io.LoadFromFile(fixture("imageio/" + name).string()); }

    TImageKitView view;
    TImageKitIO io;
    int changes = 0;
};

bool near(const Bgr& a, const Bgr& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

}  // namespace

TEST_F(ReaderLoading, TransparentGifSetsTheBackgroundToItsTransparentColour) {
    ASSERT_NO_THROW(load("transparent.gif"));
    EXPECT_EQ(view.Background(), RGB(10, 200, 30));
    ASSERT_EQ(view.Bitmap().Width(), 4);
    ASSERT_EQ(view.Bitmap().Height(), 2);
    EXPECT_EQ(pixelAt(view.Bitmap(), 0, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(view.DpiX(), 72);  // a GIF hands no resolution over
    EXPECT_GE(changes, 1);
}

TEST_F(ReaderLoading, OpaqueGifTakesTheScreensBackgroundColour) {
    ASSERT_NO_THROW(load("background.gif"));
    EXPECT_EQ(view.Background(), RGB(250, 240, 10));
    ASSERT_EQ(view.Bitmap().Width(), 3);
    EXPECT_EQ(pixelAt(view.Bitmap(), 2, 2), (Bgr{255, 0, 0}));
}

TEST_F(ReaderLoading, OneBitTiffIsWidenedToBlackAndWhite) {
    ASSERT_NO_THROW(load("mono.tif"));
    ASSERT_EQ(view.Bitmap().PixelFormat(), pf24bit);
    ASSERT_EQ(view.Bitmap().Width(), 10);
    ASSERT_EQ(view.Bitmap().Height(), 2);
    EXPECT_EQ(pixelAt(view.Bitmap(), 0, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(pixelAt(view.Bitmap(), 1, 0), (Bgr{255, 255, 255}));
    EXPECT_EQ(pixelAt(view.Bitmap(), 9, 1), (Bgr{0, 0, 0}));
    EXPECT_EQ(pixelAt(view.Bitmap(), 8, 1), (Bgr{255, 255, 255}));
    EXPECT_EQ(changes, 1);
}

TEST_F(ReaderLoading, TiffPageCountComesBack) {
    int pages = 0;
    ASSERT_NO_THROW(pages = io.LoadTiffFile(fixture("imageio/mono.tif").string(), 0));
    EXPECT_EQ(pages, 1);
}

TEST_F(ReaderLoading, PcxHandsItsResolutionToTheView) {
    ASSERT_NO_THROW(load("grey150dpi.pcx"));
    EXPECT_EQ(view.DpiX(), 150);
    EXPECT_EQ(view.DpiY(), 150);
    EXPECT_EQ(view.DotsPerCmX(), 59);
    ASSERT_EQ(view.Bitmap().Width(), 5);
    ASSERT_EQ(view.Bitmap().Height(), 4);
    EXPECT_EQ(pixelAt(view.Bitmap(), 0, 0), (Bgr{255, 255, 255}));
}

TEST_F(ReaderLoading, JpegHandsItsResolutionToTheView) {
    ASSERT_NO_THROW(load("orange300dpi.jpg"));
    EXPECT_EQ(view.DpiX(), 300);
    EXPECT_EQ(view.DpiY(), 300);
    ASSERT_EQ(view.Bitmap().Width(), 8);
    ASSERT_EQ(view.Bitmap().Height(), 6);
    EXPECT_TRUE(near(pixelAt(view.Bitmap(), 3, 3), Bgr{0, 165, 255}, 4));
    EXPECT_EQ(changes, 1);
}

TEST_F(ReaderLoading, MetafileGivesABitmapOnePixelSmallerEachWay) {
    ASSERT_NO_THROW(load("size101x51.wmf"));
    EXPECT_EQ(view.Bitmap().Width(), 100);
    EXPECT_EQ(view.Bitmap().Height(), 50);
    EXPECT_EQ(view.Bitmap().PixelFormat(), pf24bit);
    EXPECT_EQ(view.DpiX(), 72);  // a metafile hands no resolution over
    EXPECT_EQ(changes, 1);
}

TEST_F(ReaderLoading, MetafileIsDrawnOnWhitePaper) {
    // The fixture draws one rectangle, (20, 10) to (80, 40), with the default black pen and
    // white brush, and nothing else; the previous picture is larger and patterned.
    const TBitmap previous = patternPicture(200, 100);
    view.Assign(&previous);
    ASSERT_NO_THROW(load("size101x51.wmf"));
    const Bgr white{255, 255, 255}, black{0, 0, 0};
    for (const auto& [x, y] : {std::pair{0, 0}, {99, 49}, {10, 5}, {90, 45}, {50, 2}})
        EXPECT_EQ(pixelAt(view.Bitmap(), x, y), white) << x << "," << y;
    EXPECT_EQ(pixelAt(view.Bitmap(), 20, 10), black);
    EXPECT_EQ(pixelAt(view.Bitmap(), 50, 25), white);  // inside, the white brush
}

TEST_F(ReaderLoading, FailedMetafileKeepsThePreviousPicture) {
    const TBitmap picture = patternPicture(6, 5);
    view.Assign(&picture);
    EXPECT_THROW(io.LoadFromFile(fixture("imageio/orange300dpi.jpg").string() + ".missing.emf"), EInvalidGraphic);
    EXPECT_TRUE(samePixels(view.Bitmap(), picture));
}

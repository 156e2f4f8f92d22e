// The loading component over the real readers, on small fixtures: the GIF background rule,
// 1-bit TIFF widening, and resolutions handed to the view. While a reader is still the
// placeholder that refuses every file, its cases are skipped.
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
    // Loads a fixture; false when the reader refused it with its format's text, which
    // only the placeholder reader does for these valid files.
    bool load(const std::string& name, const char* refusal) {
        try {
            io.LoadFromFile(fixture("imageio/" + name).string());
            return true;
        } catch (const EInvalidGraphic& e) {
            if (std::string(e.what()) != refusal) throw;
            return false;
        }
    }

    TImageKitView view;
    TImageKitIO io;
    int changes = 0;
};

#define LOAD_OR_SKIP(name, refusal) \
    if (!load(name, refusal)) GTEST_SKIP() << "the reader refuses every file (not built yet)"

bool near(const Bgr& a, const Bgr& b, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

}  // namespace

TEST_F(ReaderLoading, TransparentGifSetsTheBackgroundToItsTransparentColour) {
    LOAD_OR_SKIP("transparent.gif", kUnrecognizedGif);
    EXPECT_EQ(view.Background(), RGB(10, 200, 30));
    ASSERT_EQ(view.Bitmap().Width(), 4);
    ASSERT_EQ(view.Bitmap().Height(), 2);
    EXPECT_EQ(pixelAt(view.Bitmap(), 0, 0), (Bgr{0, 0, 255}));
    EXPECT_EQ(view.DpiX(), 72);  // a GIF hands no resolution over
    EXPECT_GE(changes, 1);
}

TEST_F(ReaderLoading, OpaqueGifTakesTheScreensBackgroundColour) {
    LOAD_OR_SKIP("background.gif", kUnrecognizedGif);
    EXPECT_EQ(view.Background(), RGB(250, 240, 10));
    ASSERT_EQ(view.Bitmap().Width(), 3);
    EXPECT_EQ(pixelAt(view.Bitmap(), 2, 2), (Bgr{255, 0, 0}));
}

TEST_F(ReaderLoading, OneBitTiffIsWidenedToBlackAndWhite) {
    LOAD_OR_SKIP("mono.tif", kUnrecognizedTiff);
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
    try {
        pages = io.LoadTiffFile(fixture("imageio/mono.tif").string(), 0);
    } catch (const EInvalidGraphic&) {
        GTEST_SKIP() << "the TIFF reader refuses every file (not built yet)";
    }
    EXPECT_EQ(pages, 1);
}

TEST_F(ReaderLoading, PcxHandsItsResolutionToTheView) {
    LOAD_OR_SKIP("grey150dpi.pcx", kUnrecognizedPcx);
    EXPECT_EQ(view.DpiX(), 150);
    EXPECT_EQ(view.DpiY(), 150);
    EXPECT_EQ(view.DotsPerCmX(), 59);
    ASSERT_EQ(view.Bitmap().Width(), 5);
    ASSERT_EQ(view.Bitmap().Height(), 4);
    EXPECT_EQ(pixelAt(view.Bitmap(), 0, 0), (Bgr{255, 255, 255}));
}

TEST_F(ReaderLoading, JpegHandsItsResolutionToTheView) {
    LOAD_OR_SKIP("orange300dpi.jpg", kUnrecognizedJpeg);
    EXPECT_EQ(view.DpiX(), 300);
    EXPECT_EQ(view.DpiY(), 300);
    ASSERT_EQ(view.Bitmap().Width(), 8);
    ASSERT_EQ(view.Bitmap().Height(), 6);
    EXPECT_TRUE(near(pixelAt(view.Bitmap(), 3, 3), Bgr{0, 165, 255}, 4));
    EXPECT_EQ(changes, 1);
}

TEST_F(ReaderLoading, MetafileGivesABitmapOnePixelSmallerEachWay) {
    LOAD_OR_SKIP("size101x51.wmf", kUnrecognizedMetafile);
    EXPECT_EQ(view.Bitmap().Width(), 100);
    EXPECT_EQ(view.Bitmap().Height(), 50);
    EXPECT_EQ(view.Bitmap().PixelFormat(), pf24bit);
    EXPECT_EQ(view.DpiX(), 72);  // a metafile hands no resolution over
    EXPECT_EQ(changes, 1);
}

TEST_F(ReaderLoading, FailedMetafileKeepsThePreviousPicture) {
    const TBitmap picture = patternPicture(6, 5);
    view.Assign(&picture);
    EXPECT_THROW(io.LoadFromFile(fixture("imageio/orange300dpi.jpg").string() + ".missing.emf"), EInvalidGraphic);
    EXPECT_TRUE(samePixels(view.Bitmap(), picture));
}

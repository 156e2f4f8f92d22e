// The program's compiled-in JPEG pictures and loading them into an image's picture.
#include <gtest/gtest.h>

#include "catalogue/JpegResource.h"
#include "toolkit/graphics/JpegImage.h"
#include "toolkit/graphics/Picture.h"
#include "toolkit/sysutils/Exceptions.h"

namespace {

TEST(JpegResource, AboutBoxPicturesLoadAsEightBitJpegs) {
    struct Case {
        int id;
        int width;
        int height;
    };
    // Each case pairs a picture identifier with the width and height it must load at.
    for (const Case c : {Case{2, 320, 200}, Case{3, 96, 96}}) {
        SCOPED_TRACE(c.id);
        auto bytes = FindJpegResource(c.id);
        ASSERT_GT(bytes.size(), 2u);
        // The raw bytes must begin with the JPEG start-of-image marker.
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);

        TPicture image;
        LoadJpegResource(c.id, image);
        // The loaded graphic must be a TJPEGImage set to 8-bit pixels and best-speed decoding, and
        // its decoded bitmap must also be 8-bit.
        auto* jpeg = dynamic_cast<TJPEGImage*>(image.Graphic());
        ASSERT_NE(jpeg, nullptr);
        EXPECT_EQ(jpeg->PixelFormat(), jf8Bit);
        EXPECT_EQ(jpeg->Performance(), jpBestSpeed);
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        EXPECT_EQ(jpeg->Bitmap().PixelFormat(), pf8bit);
    }
}

TEST(JpegResource, UnknownIdentifierRaisesAndLeavesThePicture) {
    EXPECT_TRUE(FindJpegResource(7).empty());
    TPicture image;
    LoadJpegResource(3, image);
    // The picture is first loaded from identifier 3, so that after the failing load of 7 its
    // 96-pixel width shows it kept its earlier content.
    EXPECT_THROW(LoadJpegResource(7, image), Exception);
    EXPECT_EQ(image.Width(), 96);
}

}  // namespace

// One fixture of each format loaded the way the converter loads it, through the loading
// component into a view's working bitmap, and compared with the tools' reference.
#include <gtest/gtest.h>

#include "imaging/io/ImageKitIO.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/tests/TestPictures.h"

using namespace parlune::test;

TEST(LoadThroughIo, EachFormatReachesTheWorkingBitmap) {
    struct Case {
        const char* picture;
        const char* reference;
        int dpi;  // 1 where the format hands a resolution to the view, -1 where it hands none
    };
    const Case cases[] = {
        {"gif/interlaced.gif", "gif/interlaced.ppm", -1},
        {"pcx/palette4-packed.pcx", "pcx/palette4-packed.ppm", 1},
        {"tiff/rgb8-lzw-pred.tif", "tiff/rgb8-lzw-pred.ppm", 1},
        {"tiff/bw-white-g4.tif", "tiff/bw-white-g4.pgm", 1},
        {"tiff/page1728-mh.tif", "tiff/page1728-mh.pgm", 1},
        // 1-bit bitmaps keep their own two colours: white then black, and two others.
        {"bmp/info40-1bit-white-first.bmp", "bmp/info40-1bit-white-first.ppm", -1},
        {"bmp/info40-1bit.bmp", "bmp/info40-1bit.ppm", -1},
        {"bmp/core-1bit.bmp", "bmp/core-1bit.ppm", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        TImageKitView view;
        TImageKitIO io;
        io.SetAttachedImageKit(&view);
        view.SetDpi(-1, -1);
        io.LoadFromFile(fixture(c.picture).string());
        EXPECT_EQ(view.Bitmap().PixelFormat(), pf24bit);
        EXPECT_EQ(maxDifference(view.Bitmap(), readPnm(fixture(c.reference))), 0);
        if (c.dpi >= 0) EXPECT_NE(view.DpiX(), -1);
        else EXPECT_EQ(view.DpiX(), -1);
    }
}

TEST(LoadThroughIo, DamagedFilesReachTheCallerAsTheFormatsText) {
    const std::pair<const char*, const char*> cases[] = {
        {"gif/damaged/plain-header.gif", "unrecognized GIF"},
        {"pcx/damaged/mono-header.pcx", "unrecognized PCX"},
        {"tiff/damaged/rgb8-lzw-header.tif", "unrecognized TIFF"},
    };
    for (const auto& [file, text] : cases) {
        TImageKitView view;
        TImageKitIO io;
        io.SetAttachedImageKit(&view);
        try {
            io.LoadFromFile(fixture(file).string());
            ADD_FAILURE() << file << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), text) << file;
        }
    }
}

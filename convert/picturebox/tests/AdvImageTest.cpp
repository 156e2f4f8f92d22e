// The picture box on an offscreen surface: placement, frame, caption, surround, empty
// label, loading with the JPEG options, saving as a bitmap, and the file size.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "convert/picturebox/AdvImage.h"
#include "convert/gifimage/GifImage.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A 24-bit bitmap of the given size filled entirely with one colour, used as the picture to place.
TBitmap solid(int width, int height, TColor colour) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    bitmap.Canvas().Brush.Color = colour;
    bitmap.Canvas().FillRect({0, 0, width, height});
    return bitmap;
}

// A 100 x 100 box on a white surface, holding a picture of the given size in blue.
struct Box {
    explicit Box(int pictureWidth = 0, int pictureHeight = 0) {
        image.SetBounds(0, 0, 100, 100);
        // The box colour is lime and the surface white, so one pixel tells apart the surround
        // (lime), the picture (blue) and what was never painted (white).
        image.SetColor(clLime);
        image.Canvas().Brush.Color = clWhite;
        image.Canvas().FillRect(image.ClientRect());
        if (pictureWidth > 0) {
            const TBitmap picture = solid(pictureWidth, pictureHeight, clBlue);
            image.Picture().SetGraphic(&picture);
        }
    }
    // Reads the pixel back from the surface the canvas draws into.
    TColor at(int x, int y) { return image.Canvas().Pixels(x, y); }
    TAdvImage image;
};

TEST(AdvImage, StartsWithTheComponentsDefaults) {
    TAdvImage image;
    EXPECT_EQ(image.BevelWidth(), 1);
    EXPECT_EQ(image.CheckColor(), 255);
    EXPECT_EQ(image.GifAnimateSpeed(), 10);
    EXPECT_EQ(image.EmptyLabel(), "Empty");
    EXPECT_EQ(image.JPEGPixelFormat(), jf24Bit);
    EXPECT_EQ(image.JPEGScale(), jsFullSize);
    EXPECT_EQ(image.JPEGPerformance(), jpBestQuality);
    EXPECT_EQ(image.JPEGCompressionQuality(), 0);
    EXPECT_FALSE(image.StretchRatio() || image.CenterView() || image.ShowFrame3D() || image.Checked());
    EXPECT_EQ(image.ImageType(), itUnknown);
    EXPECT_EQ(image.FileSize(), 0);
}

TEST(AdvImage, ShrinksToFitAndCentresAsAsked) {
    struct Case {
        int width, height;
        bool centre;
        TRect expected;
    };
    // 400 x 300 is too wide and too tall: height 100/400*300 = 75, width 100; centred, top is 50 -
    // 75/2 = 50 - 37 = 13. For 300 x 400, height 100/300*400 truncates to 133, which is over 100,
    // so width 100/133*100 truncates to 75. 50 x 40 fits and keeps its size, centred at 50 - 25 =
    // 25 and 50 - 20 = 30.
    const Case cases[] = {
        {400, 300, false, {0, 0, 100, 75}}, {300, 400, false, {0, 0, 75, 100}}, {50, 40, false, {0, 0, 50, 40}},
        {400, 300, true, {0, 13, 100, 88}}, {300, 400, true, {13, 0, 88, 100}}, {50, 40, true, {25, 30, 75, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.centre ? " centred" : ""));
        Box box(c.width, c.height);
        box.image.SetStretchRatio(true);
        box.image.SetCenterView(c.centre);
        box.image.Paint();
        EXPECT_EQ(box.image.DrawRect(), c.expected);
        // Both opposite corners of the expected rectangle must be blue, so an off-by-one in either
        // edge fails.
        EXPECT_EQ(box.at(c.expected.Left, c.expected.Top), clBlue);
        EXPECT_EQ(box.at(c.expected.Right - 1, c.expected.Bottom - 1), clBlue);
        // The surround takes the box's colour.
        if (c.expected.Right < 100) {
            // This is the pixel just past the right edge; it is skipped for full-width rectangles,
            // where x 100 is off the surface.
            EXPECT_EQ(box.at(c.expected.Right, c.expected.Top), clLime);
        }
        if (c.expected.Bottom < 100) {
            EXPECT_EQ(box.at(c.expected.Left, c.expected.Bottom), clLime);
        }
    }
}

TEST(AdvImage, AFrameMovesAnUnstretchedPictureOnePixelRightAndDown) {
    Box box(50, 40);
    box.image.SetShowFrame3D(true);
    box.image.Paint();
    // Without stretching, the 50 x 40 picture keeps its size and is shifted by the one-pixel
    // bevel.
    EXPECT_EQ(box.image.DrawRect(), (TRect{1, 1, 51, 41}));
    EXPECT_EQ(box.at(1, 1), clBlue);
    // The top and left edges of the frame are in the highlight colour and the bottom and right
    // edges in the shadow colour, along the whole edge as the mid-edge pixels show.
    EXPECT_EQ(box.at(0, 0), clBtnHighlight);
    EXPECT_EQ(box.at(0, 50), clBtnHighlight);
    EXPECT_EQ(box.at(99, 99), clBtnShadow);
    EXPECT_EQ(box.at(50, 99), clBtnShadow);
    EXPECT_EQ(box.at(51, 1), clLime);  // the surround stays inside the frame
}

TEST(AdvImage, ACheckedBoxSurroundsThePictureWithTheCheckColour) {
    Box box(50, 40);
    box.image.SetChecked(true);
    box.image.Paint();
    // Both points lie outside the 50 x 40 picture at the top left, in the surround.
    EXPECT_EQ(box.at(60, 10), clRed);
    EXPECT_EQ(box.at(10, 60), clRed);
    // No Paint follows, so the test expects the writer itself to bring the surround back to the
    // box colour.
    box.image.SetChecked(false);
    EXPECT_EQ(box.at(60, 10), clLime);
}

TEST(AdvImage, ACaptionTakesItsLineUnderThePicture) {
    Box box(400, 300);
    box.image.SetStretchRatio(true);
    box.image.SetCaption("Hi");
    box.image.Paint();
    // The free area is 100 x 87: the picture fits 100 x 75.
    EXPECT_EQ(box.image.DrawRect(), (TRect{0, 0, 100, 75}));
    // Two cells centred, one bevel width above the bottom: x 44..55, y 86..98.
    EXPECT_EQ(box.at(46, 92), clWindowText);
    // With glyph blocks inset in each 6-pixel cell, the cells at 44 and 50 are dark over 45..48
    // and 51..54, and y 92 falls in the glyph rows 89..96.
    EXPECT_EQ(box.at(52, 92), clWindowText);
    // The first cell's corner lies outside its glyph block and reads lime.
    EXPECT_EQ(box.at(44, 86), clLime);
    EXPECT_EQ(box.at(40, 92), clLime);
}

TEST(AdvImage, ACaptionTooWideIsCutAfterTheFirstCharacterThatReachesTheEdge) {
    TAdvImage image;
    image.SetBounds(0, 0, 40, 40);
    const TBitmap picture = solid(10, 10, clBlue);
    image.Picture().SetGraphic(&picture);
    // The caption's line starts at 40 - 1 - 13 = 26, so the glyph rows are 29..36 and y 32 is
    // inside them.
    image.SetCaption("ABCDEFGHIJ");  // 60 pixels in a 40-pixel box
    image.Paint();
    // "ABCDEFG" (42 pixels, the last overhanging) centred at x = -1, one line from y = 26:
    // the seventh glyph covers x 36..39. The whole caption would have a gap there.
    EXPECT_EQ(image.Canvas().Pixels(37, 32), clWindowText);
    EXPECT_EQ(image.Canvas().Pixels(0, 32), clWindowText);  // the first glyph, cut by the edge
}

TEST(AdvImage, AnEmptyBoxShowsItsLabelOnlyWhenAsked) {
    Box box;
    box.image.Paint();
    EXPECT_EQ(box.at(50, 50), clWhite);  // nothing drawn
    box.image.SetShowEmptyLabel(true);
    box.image.Paint();
    // "Empty": five cells from x 35, one line from y 43.
    EXPECT_EQ(box.at(37, 49), clWindowText);
    // The five-cell label is 30 pixels wide, centred at 50 - 15 = 35, so the cells start at 35,
    // 41, 47, 53 and 59. The last glyph block covers 60..63, and x 34 and 66 lie outside the
    // label.
    EXPECT_EQ(box.at(63, 49), clWindowText);
    EXPECT_EQ(box.at(34, 49), clWhite);
    EXPECT_EQ(box.at(66, 49), clWhite);
}

TEST(AdvImage, WritersStoreAndRepaintOnlyOnAChange) {
    TAdvImage image;
    const int before = image.Invalidations();
    // Both writers are given the values the box starts with, so neither counts an invalidation.
    image.SetStretchRatio(false);
    image.SetJPEGPixelFormat(jf24Bit);
    EXPECT_EQ(image.Invalidations(), before);
    image.SetStretchRatio(true);
    image.SetJPEGPixelFormat(jf8Bit);
    image.SetEmptyLabel("None");
    EXPECT_EQ(image.Invalidations(), before + 3);
    // 200 is kept unclamped, and this writer adds no invalidation.
    image.SetJPEGCompressionQuality(200);  // stored as given
    EXPECT_EQ(image.JPEGCompressionQuality(), 200);
    EXPECT_EQ(image.Invalidations(), before + 3);
}

class AdvImageFiles : public ::testing::Test {
protected:
    fs::path copyPhoto(const std::string& name) {
        const auto path = folder / name;
        // Each call overwrites the copy, so a loop may reuse one name and always start from the
        // fixture's bytes.
        fs::copy_file(parlune::test::fixture("convert/photo.jpg"), path, fs::copy_options::overwrite_existing);
        return path;
    }
    fs::path folder = parlune::test::freshFolder("advimage");
};

TEST_F(AdvImageFiles, AJpegSavesAsAnEightOrTwentyFourBitBitmap) {
    for (const auto format : {jf8Bit, jf24Bit}) {
        TAdvImage image;
        image.SetJPEGPixelFormat(format);
        // The upper-case extension still loads as JPEG.
        image.LoadFromFile(copyPhoto("photo.JPG").string());
        EXPECT_EQ(image.ImageType(), itJpeg);
        EXPECT_EQ(image.Picture().Width(), 64);
        EXPECT_EQ(image.Picture().Height(), 48);
        // FileSize matches the size of the file on disk.
        EXPECT_EQ(image.FileSize(), static_cast<std::int64_t>(fs::file_size(folder / "photo.JPG")));
        const auto out = folder / "out.bmp";
        image.SaveAsBitmap(out.string());
        TBitmap saved;
        saved.LoadFromFile(out.string());
        // The saved bitmap's pixel format follows the JPEG pixel format set before loading.
        EXPECT_EQ(saved.PixelFormat(), format == jf8Bit ? pf8bit : pf24bit);
        EXPECT_EQ(saved.Width(), 64);
    }
}

TEST_F(AdvImageFiles, TheJpegOptionsAreHandedToTheJpegPicture) {
    struct Case {
        TJPEGPixelFormat format;
        TJPEGScale scale;
        bool grey;
        TJPEGPerformance performance;  // best speed: one-pass quantising, best quality: two
        int width;
        TPixelFormat saved;
    };
    const Case cases[] = {
        {jf8Bit, jsFullSize, false, jpBestSpeed, 64, pf8bit},
        {jf8Bit, jsHalf, true, jpBestQuality, 32, pf8bit},
        {jf24Bit, jsQuarter, false, jpBestSpeed, 16, pf24bit},
        {jf24Bit, jsEighth, true, jpBestQuality, 8, pf24bit},
    };
    for (const auto& c : cases) {
        TAdvImage image;
        image.SetJPEGPixelFormat(c.format);
        image.SetJPEGScale(c.scale);
        image.SetJPEGGrayscale(c.grey);
        image.SetJPEGPerformance(c.performance);
        // This is set before LoadFromFile like the other options, and all of them are checked on
        // the TJPEGImage the picture holds afterwards.
        image.SetJPEGProgressiveDisplay(true);
        image.LoadFromFile(copyPhoto("photo.jpg").string());
        const auto* jpeg = dynamic_cast<const TJPEGImage*>(image.Picture().Graphic());
        ASSERT_NE(jpeg, nullptr);
        EXPECT_EQ(jpeg->PixelFormat(), c.format);
        EXPECT_EQ(jpeg->Scale(), c.scale);
        EXPECT_EQ(jpeg->Grayscale(), c.grey);
        EXPECT_EQ(jpeg->Performance(), c.performance);
        EXPECT_TRUE(jpeg->ProgressiveDisplay());
        // The scale divides the 64-pixel width: half gives 32, quarter 16 and eighth 8. The saved
        // bitmap keeps the scaled width.
        EXPECT_EQ(image.Picture().Width(), c.width);
        const auto out = folder / "out.bmp";
        image.SaveAsBitmap(out.string());
        TBitmap saved;
        saved.LoadFromFile(out.string());
        EXPECT_EQ(saved.PixelFormat(), c.saved);
        EXPECT_EQ(saved.Width(), c.width);
    }
}

TEST_F(AdvImageFiles, AReadOnlyFileLoadsAndIsMeasured) {
    const auto path = copyPhoto("locked.jpg");
    // With owner read permission only, the load and the size measure must not ask for write
    // access.
    fs::permissions(path, fs::perms::owner_read);
    TAdvImage image;
    EXPECT_NO_THROW(image.LoadFromFile(path.string()));
    EXPECT_EQ(image.Picture().Width(), 64);
    EXPECT_GT(image.FileSize(), 0);
}

TEST_F(AdvImageFiles, WhatCannotBeAGraphicLeavesTheBoxEmpty) {
    std::ofstream(folder / "notes.xyz") << "not a picture";
    std::ofstream(folder / "fake.jpg") << "not a JPEG either";
    for (const char* name : {"notes.xyz", "fake.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        TAdvImage image;
        // A JPEG is loaded first, so the test sees the failed load clear a picture rather than
        // merely leave an empty box empty.
        image.LoadFromFile(copyPhoto("first.jpg").string());
        ASSERT_EQ(image.ImageType(), itJpeg);
        // A wrong extension, wrong content and a missing file must each end without throwing, with
        // an unknown type and zero width.
        EXPECT_NO_THROW(image.LoadFromFile((folder / name).string()));
        EXPECT_EQ(image.ImageType(), itUnknown);
        EXPECT_EQ(image.Picture().Width(), 0);
    }
    TAdvImage image;
    image.LoadFromFile((folder / "missing.jpg").string());
    // A missing file measures as zero size.
    EXPECT_EQ(image.FileSize(), 0);
}

TEST_F(AdvImageFiles, ImageNameLoadsAnExistingFileAndClearsForAMissingOne) {
    TAdvImage image;
    const auto path = copyPhoto("named.jpg");
    image.SetImageName(path.string());
    EXPECT_EQ(image.ImageName(), path.string());
    EXPECT_EQ(image.Picture().Width(), 64);
    // A name that points to a missing file clears the name, the picture and the draw rectangle.
    image.SetImageName((folder / "gone.jpg").string());
    EXPECT_EQ(image.ImageName(), "");
    EXPECT_EQ(image.Picture().Width(), 0);
    EXPECT_EQ(image.DrawRect(), (TRect{0, 0, 0, 0}));
}

TEST_F(AdvImageFiles, AGifTakesTheBoxsAnimationOptions) {
    const auto path = folder / "picture.gif";
    fs::copy_file(parlune::test::fixture("convert/picture.gif"), path);
    TAdvImage image;
    image.SetGifAnimateSpeed(7);
    image.LoadFromFile(path.string());
    EXPECT_EQ(image.ImageType(), itGif);
    EXPECT_EQ(image.Picture().Width(), 64);
    // A negative delay is refused before it is stored; without a GIF it is only stored.
    EXPECT_THROW(image.SetGifAnimateSpeed(-1), ERangeError);
    EXPECT_EQ(image.GifAnimateSpeed(), 7);
    image.SetGIFAnimate(true);
    EXPECT_TRUE(image.GIFAnimate());
    image.Clear();
    EXPECT_NO_THROW(image.SetGifAnimateSpeed(-1));
    EXPECT_EQ(image.GifAnimateSpeed(), -1);
}

TEST(MeasureFileSize, TakesTheSizeWithoutOpeningForWriting) {
    const auto folder = parlune::test::freshFolder("measure");
    std::ofstream(folder / "five") << "12345";
    // With every permission removed the size is still expected to be 5, so it must be taken
    // without opening the file for writing.
    fs::permissions(folder / "five", fs::perms::none);
    EXPECT_EQ(MeasureFileSize((folder / "five").string()), 5);
    // An absent file and the empty path both give 0 rather than an error.
    EXPECT_EQ(MeasureFileSize((folder / "absent").string()), 0);
    EXPECT_EQ(MeasureFileSize(""), 0);
}

}  // namespace

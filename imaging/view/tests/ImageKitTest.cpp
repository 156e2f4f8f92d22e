// TImageKit: the two owned components attached to the view, the forwarded operations and
// the colour depth that stays at 24 bits.
#include "imaging/view/ImageKit.h"

#include <gtest/gtest.h>

#include "imaging/processing/tests/TestPictures.h"
#include "tests/support/TestEnvironment.h"

using namespace parlune::test;

// The kit points its processing and loading components at itself, and its UseLZW and AutoUndo
// setters reach the component that holds each flag.
TEST(ImageKit, OwnsComponentsAttachedToItself) {
    TImageKit kit;
    EXPECT_EQ(kit.Proc().AttachedImageKit(), &kit);
    EXPECT_EQ(kit.IO().AttachedImageKit(), &kit);
    EXPECT_TRUE(kit.AutoUndo());
    EXPECT_FALSE(kit.UseLZW());
    EXPECT_EQ(kit.NColors(), nc24bit);
    kit.SetUseLZW(true);
    EXPECT_TRUE(kit.IO().UseLZW());
    kit.SetAutoUndo(false);
    EXPECT_FALSE(kit.Proc().AutoUndo());
}

// Asking for 8-bit colours changes nothing: NColors still reads back 24 bits and the working
// bitmap stays pf24bit.
TEST(ImageKit, EightBitColoursStillGiveA24BitView) {
    TImageKit kit;
    kit.SetNColors(nc8bit);
    EXPECT_EQ(kit.NColors(), nc24bit);
    EXPECT_EQ(kit.Bitmap().PixelFormat(), pf24bit);
}

// OnImageChange is hooked after Assign, so the six notices counted are the two flips, the grey
// conversion, the filter and the two resamples.
TEST(ImageKit, OperationsChangeTheOwnedBitmapAndAnnounceIt) {
    TImageKit kit;
    const TBitmap picture = patternPicture(40, 30);
    kit.Assign(&picture);
    int changes = 0;
    kit.OnImageChange = [&](TImageKitView&) { ++changes; };
    int lastProgress = -1;
    kit.SetOnProgress([&](TImageKitProc&, int per) { lastProgress = per; });

    // One horizontal flip brings picture column 39 to column 0, and a second flip gives back the
    // original pixels.
    kit.Flip(fdHorizontal);
    EXPECT_EQ(pixelAt(kit.Bitmap(), 0, 0), pixelAt(picture, 39, 0));
    kit.Flip(fdHorizontal);
    EXPECT_TRUE(samePixels(kit.Bitmap(), picture));
    kit.ConvertToGray();
    TFilterMatrix identity;
    kit.ApplyFilter(identity);
    // A width of -1 keeps the aspect: 40 x 30 resampled to height 60 gives 40 * 60 / 30 = 80.
    kit.Resample(-1, 60, rfTriangle);
    EXPECT_EQ(kit.Bitmap().Width(), 80);
    EXPECT_EQ(kit.Bitmap().Height(), 60);
    kit.Resample(20, 15, rfNone);
    EXPECT_EQ(kit.Bitmap().Width(), 20);
    EXPECT_EQ(changes, 6);
    // The last progress reported lies in 0 to 99; a final call with 100 would fail the second
    // check.
    EXPECT_GE(lastProgress, 0);
    EXPECT_LT(lastProgress, 100);
}

TEST(ImageKit, LoadsABitmapFileThroughItsLoadingComponent) {
    const auto folder = freshFolder("kit-load");
    const TBitmap picture = patternPicture(17, 9);
    TBitmap saved(picture);
    saved.SaveToFile((folder / "picture.bmp").string());
    TImageKit kit;
    int changes = 0;
    kit.OnImageChange = [&](TImageKitView&) { ++changes; };
    kit.LoadFromFile((folder / "picture.bmp").string());
    EXPECT_TRUE(samePixels(kit.Bitmap(), picture));
    EXPECT_EQ(changes, 1);
}

// Each failing Resample throws EInvalidGraphic: empty picture, a filter code outside the enum, a
// zero side, or -1 paired with zero; the last check shows the picture is left as it was.
TEST(ImageKit, UnknownFilterOrEmptyPictureFailsCleanly) {
    TImageKit kit;
    EXPECT_THROW(kit.Resample(10, 10, rfTriangle), EInvalidGraphic);  // empty picture
    const TBitmap picture = patternPicture(10, 10);
    kit.Assign(&picture);
    EXPECT_THROW(kit.Resample(10, 10, static_cast<TResampleFilter>(7)), EInvalidGraphic);
    EXPECT_THROW(kit.Resample(0, 10, rfTriangle), EInvalidGraphic);
    EXPECT_THROW(kit.Resample(-1, 0, rfTriangle), EInvalidGraphic);
    EXPECT_TRUE(samePixels(kit.Bitmap(), picture));
}

// On an empty picture the filter, grey conversion, flips and Resample(-1, -1) pass without
// throwing, while a resample to a fixed size still throws for each filter tried.
TEST(ImageKit, EveryOperationOnAnEmptyPictureIsHarmless) {
    TImageKit kit;
    TFilterMatrix sharpen{{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}};
    EXPECT_NO_THROW(kit.ApplyFilter(sharpen));
    EXPECT_NO_THROW(kit.ConvertToGray());
    EXPECT_NO_THROW(kit.Flip(fdHorizontal));
    EXPECT_NO_THROW(kit.Flip(fdVertical));
    EXPECT_NO_THROW(kit.Resample(-1, -1, rfTriangle));
    for (const TResampleFilter filter : {rfNone, rfTriangle, rfLanczos3})
        EXPECT_THROW(kit.Resample(10, 10, filter), EInvalidGraphic) << filter;
    EXPECT_EQ(kit.Bitmap().Width(), 0);
    EXPECT_EQ(kit.Bitmap().Height(), 0);
}

TEST(ImageKit, TinyPicturesResampleWithEveryFilter) {
    // Sides shorter than the kernel's reach, enlarged and shrunk: no read outside a row.
    for (int code = rfNone; code <= rfMitchell; ++code) {
        for (const auto& [w, h] : {std::pair{1, 1}, {2, 1}, {1, 3}, {2, 2}}) {
            TImageKit kit;
            const TBitmap picture = patternPicture(w, h);
            kit.Assign(&picture);
            // Each filter code from rfNone to rfMitchell enlarges the tiny picture to 7 x 5, then
            // shrinks it to 1 x 1.
            kit.Resample(7, 5, static_cast<TResampleFilter>(code));
            EXPECT_EQ(kit.Bitmap().Width(), 7);
            kit.Resample(1, 1, static_cast<TResampleFilter>(code));
            EXPECT_EQ(kit.Bitmap().Height(), 1);
        }
    }
}

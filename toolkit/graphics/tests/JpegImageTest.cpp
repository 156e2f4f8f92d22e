// TJPEGImage: each decoding setting against djpeg with the matching options, the lazy
// decode and its cache, sizes before decoding, assignment and drawing.
#include "toolkit/graphics/JpegImage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Picture.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/graphics/tests/TestPictures.h"

namespace {

using parlune::test::fixture;
using parlune::test::freshFolder;
using parlune::test::maxDifference;
using parlune::test::readPnm;

// Builds the path of a file under the fixtures' jpeg folder, so each test names only the file.
std::string jpegFixture(const std::string& name) { return fixture("jpeg/" + name).string(); }

TEST(JpegImage, DecodesAsDjpegWithTheMatchingOptions) {
    struct Case {
        const char* reference;
        TJPEGScale scale;
        bool grey;
        TJPEGPixelFormat format;
        TJPEGPerformance performance;
        TPixelFormat expected;
    };
    // Each case pairs a djpeg reference file with the settings that should reproduce it. The grey
    // reference appears twice because grey output at 24 bits and at 8 bits must give the same
    // pixels. The expected bitmap format follows the JPEG pixel format alone.
    const Case cases[] = {
        {"colour.ppm", jsFullSize, false, jf24Bit, jpBestQuality, pf24bit},
        {"colour-half.ppm", jsHalf, false, jf24Bit, jpBestQuality, pf24bit},
        {"colour-quarter.ppm", jsQuarter, false, jf24Bit, jpBestQuality, pf24bit},
        {"colour-eighth.ppm", jsEighth, false, jf24Bit, jpBestQuality, pf24bit},
        {"colour-grey.pgm", jsFullSize, true, jf24Bit, jpBestQuality, pf24bit},
        {"colour-grey.pgm", jsFullSize, true, jf8Bit, jpBestQuality, pf8bit},
        {"colour-fast.ppm", jsFullSize, false, jf24Bit, jpBestSpeed, pf24bit},
        // -colors 256: two-pass quantisation with Floyd-Steinberg dithering.
        {"colour-8bit.ppm", jsFullSize, false, jf8Bit, jpBestQuality, pf8bit},
        // -colors 256 -onepass -dither ordered with the fast DCT and plain upsampling.
        {"colour-8bit-fast.ppm", jsFullSize, false, jf8Bit, jpBestSpeed, pf8bit},
        {"colour-quarter-grey-fast.pgm", jsQuarter, true, jf24Bit, jpBestSpeed, pf24bit},
    };
    // Each case starts from a new image and loads the file again, so no setting from an earlier
    // case carries over.
    for (const Case& c : cases) {
        TJPEGImage jpeg;
        jpeg.LoadFromFile(jpegFixture("colour.jpg"));
        jpeg.SetScale(c.scale);
        jpeg.SetGrayscale(c.grey);
        jpeg.SetPixelFormat(c.format);
        jpeg.SetPerformance(c.performance);
        // The settings are all made before the first call to Bitmap(), so the decode that call
        // returns uses the case's settings.
        const TBitmap& bitmap = jpeg.Bitmap();
        EXPECT_EQ(bitmap.PixelFormat(), c.expected) << c.reference;
        // A maximum difference of zero means the decode must match djpeg exactly, with no
        // tolerance.
        EXPECT_EQ(maxDifference(bitmap, readPnm(fixture(std::string("jpeg/ref/") + c.reference))), 0) << c.reference;
    }
}

// Compares palette entries and pixel indices with djpeg's own 8-bit BMP, which is stricter than
// comparing the colours the pixels show.
TEST(JpegImage, EightBitOutputMatchesDjpegsBitmapIndexForIndex) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpegFixture("colour.jpg"));
    jpeg.SetPixelFormat(jf8Bit);
    TBitmap ours;
    ours.Assign(&jpeg);
    TBitmap theirs;
    theirs.LoadFromFile(jpegFixture("ref/colour-8bit.bmp"));
    ASSERT_EQ(ours.PixelFormat(), pf8bit);
    ASSERT_EQ(theirs.PixelFormat(), pf8bit);
    // Our palette may have fewer entries than djpeg's, so only the entries we produce are
    // compared, and each must equal djpeg's entry at the same index.
    ASSERT_LE(ours.Palette().size(), theirs.Palette().size());
    for (std::size_t i = 0; i < ours.Palette().size(); ++i) EXPECT_EQ(ours.Palette()[i], theirs.Palette()[i]) << i;
    ASSERT_EQ(ours.Width(), theirs.Width());
    ASSERT_EQ(ours.Height(), theirs.Height());
    // ASSERT_EQ inside the loop stops at the first index that differs, instead of reporting every
    // pixel after it.
    for (int y = 0; y < ours.Height(); ++y)
        for (int x = 0; x < ours.Width(); ++x) ASSERT_EQ(ours.ScanLine(y)[x], theirs.ScanLine(y)[x]) << x << "," << y;
}

// A grey JPEG decoded at 8 bits gets a 256-entry ramp in which entry i is (i, i, i, 0). Entry 200
// is checked as a sample.
TEST(JpegImage, GreyFilesInEightBitsGetAGreyPalette) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpegFixture("grey.jpg"));
    jpeg.SetPixelFormat(jf8Bit);
    const TBitmap& bitmap = jpeg.Bitmap();
    ASSERT_EQ(bitmap.PixelFormat(), pf8bit);
    ASSERT_EQ(bitmap.Palette().size(), 256u);
    EXPECT_EQ(bitmap.Palette()[200], (TRGBQuad{200, 200, 200, 0}));
    EXPECT_EQ(maxDifference(bitmap, readPnm(fixture("jpeg/ref/grey.pgm"))), 0);
}

TEST(JpegImage, CmykFilesInGrey) {
    // libjpeg cannot turn CMYK into grey; the inks are converted to colour and weighed
    // as libjpeg weighs colour into grey.
    const auto reference = readPnm(fixture("jpeg/ref/cmyk.ppm"));
    // Both output depths must give the same greys from the CMYK file.
    for (TJPEGPixelFormat format : {jf24Bit, jf8Bit}) {
        TJPEGImage jpeg;
        jpeg.LoadFromFile(jpegFixture("cmyk.jpg"));
        jpeg.SetGrayscale(true);
        jpeg.SetPixelFormat(format);
        TBitmap bitmap(jpeg.Bitmap());
        ASSERT_EQ(bitmap.PixelFormat(), format == jf8Bit ? pf8bit : pf24bit);
        ASSERT_EQ(bitmap.Width(), reference.width);
        for (int y = 0; y < reference.height; ++y) {
            for (int x = 0; x < reference.width; ++x) {
                const std::uint8_t* rgb = &reference.rgb[(static_cast<std::size_t>(y) * reference.width + x) * 3];
                // The expected grey weighs the colour reference 0.299, 0.587 and 0.114 and rounds.
                // For example, (100, 200, 50) gives 29.9 + 117.4 + 5.7 = 153.
                const int grey = static_cast<int>(std::lround(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]));
                const TColor got = bitmap.Canvas().Pixels(x, y);
                // All three channels of a grey pixel must be equal, whichever output depth is
                // used.
                ASSERT_EQ(GetRValue(got), GetGValue(got));
                ASSERT_EQ(GetGValue(got), GetBValue(got));
                // A difference of one level is allowed, for rounding in the integer conversion.
                ASSERT_NEAR(GetRValue(got), grey, 1) << x << "," << y;
            }
        }
    }
}

// Width and Height come from the header before any decode, rounded up as libjpeg rounds. At half
// size, 511.5 x 4.5 becomes 512 x 5. At an eighth, 127.875 x 1.125 becomes 128 x 2.
TEST(JpegImage, SizeBeforeDecodingIsTheScaledSizeRoundedUp) {
    struct Case { TJPEGScale scale; int w, h; };
    // 1023 x 9: a quarter is 255.75 x 2.25, which libjpeg rounds up to 256 x 3.
    const Case cases[] = {{jsFullSize, 1023, 9}, {jsHalf, 512, 5}, {jsQuarter, 256, 3}, {jsEighth, 128, 2}};
    for (const Case& c : cases) {
        TJPEGImage jpeg;
        jpeg.LoadFromFile(jpegFixture("wide.jpg"));
        jpeg.SetScale(c.scale);
        EXPECT_EQ(jpeg.Width(), c.w) << c.scale;
        EXPECT_EQ(jpeg.Height(), c.h) << c.scale;
        // DIBNeeded forces the decode, and the decoded bitmap must have the size reported before
        // it.
        jpeg.DIBNeeded();
        EXPECT_EQ(jpeg.Bitmap().Width(), c.w) << c.scale;
        EXPECT_EQ(jpeg.Bitmap().Height(), c.h) << c.scale;
    }
}

TEST(JpegImage, ChangingASettingDropsTheDecodedPictureAndSignals) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpegFixture("colour.jpg"));
    int changes = 0;
    jpeg.OnChange = [&](TGraphic*) { ++changes; };
    // colour.jpg is 37 pixels wide. At half size, 18.5 rounds up to 19.
    EXPECT_EQ(jpeg.Bitmap().Width(), 37);
    jpeg.SetScale(jsHalf);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(jpeg.Width(), 19);
    EXPECT_EQ(jpeg.Bitmap().Width(), 19);
    jpeg.SetScale(jsHalf);  // the same value: nothing happens
    EXPECT_EQ(changes, 1);
    jpeg.SetPixelFormat(jf8Bit);
    EXPECT_EQ(jpeg.Bitmap().PixelFormat(), pf8bit);
    jpeg.SetGrayscale(true);
    jpeg.SetPerformance(jpBestSpeed);
    // The count rises by one for each setting that actually changed: scale, pixel format,
    // grayscale and performance make four.
    EXPECT_EQ(changes, 4);
    jpeg.SetProgressiveDisplay(true);  // stored only
    EXPECT_TRUE(jpeg.ProgressiveDisplay());
    EXPECT_EQ(changes, 4);
}

TEST(JpegImage, LoadingReadsTheHeaderAndDecodingErrorsComeLater) {
    TJPEGImage jpeg;
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 0);
    // Each bad file throws EJPEG while the header is read, and the image is left empty.
    for (const char* bad : {"not-jpeg.jpg", "empty.jpg", "header-cut.jpg"}) {
        EXPECT_THROW(jpeg.LoadFromFile(jpegFixture(bad)), EJPEG) << bad;
        EXPECT_TRUE(jpeg.Empty()) << bad;
    }
    // The exception carries libjpeg's message code, and its text is "JPEG error #" followed by
    // that code.
    try {
        jpeg.LoadFromFile(jpegFixture("not-jpeg.jpg"));
    } catch (const EJPEG& e) {
        EXPECT_EQ(e.code(), jpegMessageCodeNoSoi());
        EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(jpegMessageCodeNoSoi()));
    }
    // A file cut in its data loads and decodes to what libjpeg pads it with.
    jpeg.LoadFromFile(jpegFixture("truncated.jpg"));
    EXPECT_EQ(maxDifference(jpeg.Bitmap(), readPnm(fixture("jpeg/ref/truncated.ppm"))), 0);
}

// The size follows from the file and the scale, so setting it throws.
TEST(JpegImage, SizeCannotBeSet) {
    TJPEGImage jpeg;
    EXPECT_THROW(jpeg.SetWidth(3), EInvalidGraphicOperation);
    EXPECT_THROW(jpeg.SetHeight(3), EInvalidGraphicOperation);
}

// Saving writes back the bytes as loaded, without decoding or re-encoding them.
TEST(JpegImage, SaveToStreamWritesTheBytesAsLoaded) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpegFixture("progressive.jpg"));
    TMemoryStream out;
    jpeg.SaveToStream(out);
    EXPECT_EQ(out.Data(), parlune::test::readFileBytes(fixture("jpeg/progressive.jpg")));
}

TEST(JpegImage, AssignAndCopiesCarryDataAndSettings) {
    TJPEGImage a;
    a.LoadFromFile(jpegFixture("colour.jpg"));
    a.SetScale(jsQuarter);
    a.SetGrayscale(true);
    TJPEGImage b;
    b.Assign(&a);
    EXPECT_EQ(b.Scale(), jsQuarter);
    EXPECT_TRUE(b.Grayscale());
    // The scale is copied with the data: 37 / 4 = 9.25, rounded up to 10.
    EXPECT_EQ(b.Width(), 10);
    auto c = a.Clone();
    EXPECT_EQ(c->Width(), 10);
    EXPECT_EQ(c->ClassName(), "TJPEGImage");
    // Assigning null empties the image, and assigning a bitmap is refused with EConvertError.
    b.Assign(nullptr);
    EXPECT_TRUE(b.Empty());
    TBitmap bitmap;
    EXPECT_THROW(b.Assign(&bitmap), EConvertError);
}

TEST(JpegImage, AssignToABitmap) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpegFixture("colour.jpg"));
    TBitmap bitmap;
    // The bitmap's earlier 8-bit format is replaced, because the image's default output is 24
    // bits.
    bitmap.SetPixelFormat(pf8bit);
    bitmap.Assign(&jpeg);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(maxDifference(bitmap, readPnm(fixture("jpeg/ref/colour.ppm"))), 0);

    // Assigning an empty JPEG leaves the bitmap empty too.
    TJPEGImage empty;
    bitmap.Assign(&empty);
    EXPECT_TRUE(bitmap.Empty());
}

TEST(JpegImage, DrawsOntoACanvas) {
    TJPEGImage jpeg;
    jpeg.LoadFromFile(jpegFixture("colour.jpg"));
    TBitmap target;
    target.SetSize(50, 40);
    target.Canvas().Draw(5, 6, jpeg);
    TBitmap decoded(jpeg.Bitmap());
    // The samples reach the last row (22) and the last column (36) of the 37 x 23 image, offset by
    // the drawing position.
    for (int y : {0, 11, 22})
        for (int x : {0, 20, 36})
            EXPECT_EQ(target.Canvas().Pixels(x + 5, y + 6), decoded.Canvas().Pixels(x, y)) << x << "," << y;
    // Column 4 lies left of the drawn image, so it keeps the bitmap's untouched black.
    EXPECT_EQ(target.Canvas().Pixels(4, 6), clBlack);
    // Stretched to twice its size: the top-left pixel covers a 2 x 2 block.
    target.Canvas().StretchDraw(Rect(0, 0, 74, 46), jpeg);
    EXPECT_EQ(target.Canvas().Pixels(1, 1), decoded.Canvas().Pixels(0, 0));
}

TEST(JpegImage, ThroughAPictureTo8BitBitmapFile) {
    // The converter's plain JPEG path: load through the picture's format table, ask for
    // 8 bits, assign to a bitmap and save it.
    TPicture picture;
    picture.LoadFromFile(jpegFixture("colour.jpg"));
    // The picture chooses TJPEGImage from the file itself, so the cast must succeed.
    auto* jpeg = dynamic_cast<TJPEGImage*>(picture.Graphic());
    ASSERT_NE(jpeg, nullptr);
    jpeg->SetPixelFormat(jf8Bit);
    // The size is unchanged by asking for 8 bits, since only the scale changes it.
    EXPECT_EQ(picture.Width(), 37);
    EXPECT_EQ(picture.Height(), 23);
    TBitmap bitmap;
    bitmap.Assign(picture.Graphic());
    const auto path = (freshFolder("jpeg") / "out.bmp").string();
    bitmap.SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.PixelFormat(), pf8bit);
    // Once saved and loaded back, the bitmap must still be 8-bit and must match djpeg's 256-colour
    // output.
    EXPECT_EQ(maxDifference(back, readPnm(fixture("jpeg/ref/colour-8bit.ppm"))), 0);
}

TEST(JpegImage, HeaderOnlyLoadingOfAPictureKeepsTheFileBytes) {
    // A picture holding a JPEG keeps its own copy: a second picture assigned from it
    // decodes independently with its own settings.
    TPicture first;
    first.LoadFromFile(jpegFixture("colour.jpg"));
    TPicture second;
    second.Assign(&first);
    dynamic_cast<TJPEGImage&>(*second.Graphic()).SetScale(jsEighth);
    EXPECT_EQ(first.Width(), 37);
    // The second picture's scale gives 37 / 8 = 4.625, rounded up to 5, while the first picture
    // stays at 37.
    EXPECT_EQ(second.Width(), 5);
}

}  // namespace

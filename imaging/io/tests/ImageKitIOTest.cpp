// The loading component: dispatch by extension alone, the format texts, the BMP path with
// 1-bit widening through the file's two colours, loads without a view or after the view went away, and failed loads that
// keep the previous picture.
#include "imaging/io/ImageKitIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "imaging/processing/ExpandMonoBitmap.h"
#include "imaging/processing/tests/TestPictures.h"
#include "tests/support/TestEnvironment.h"

using namespace parlune::test;
namespace fs = std::filesystem;

namespace {

// A one-pixel GIF89a: header, logical screen with a two-entry global table, one image.
const std::vector<std::uint8_t> kTinyGif = {
    'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,  // screen 1 x 1, table of 2
    0, 0, 0, 255, 255, 255,                                // black, white
    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,                       // image descriptor
    2, 2, 0x44, 0x01, 0,                                   // LZW minimum 2, one sub-block
    0x3B};

// Opens in binary mode so the bytes land unchanged; the file is closed when out leaves scope,
// before the caller reads it.
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own folder named after the running test, plus a view attached to io whose
// OnImageChange calls are counted in changes. Tests reset changes to 0 just before the load they
// measure.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        io.SetAttachedImageKit(&view);
        view.OnImageChange = [this](TImageKitView&) { ++changes; };
    }
    // A 24-bit Windows bitmap under the given name.
    fs::path bitmapFile(const std::string& name, const TBitmap& picture) {
        // Saved through a copy, so the const fixture picture itself is never touched.
        TBitmap copy(picture);
        copy.SaveToFile((folder / name).string());
        return folder / name;
    }
    fs::path gifFile(const std::string& name) {
        writeBytes(folder / name, kTinyGif);
        return folder / name;
    }
    // Returns the EInvalidGraphic text, or "no EInvalidGraphic" when the load succeeds. Any other
    // exception type, such as EFOpenError, propagates out of the helper and fails the calling
    // test.
    std::string failure(const fs::path& path) {
        try {
            io.LoadFromFile(path.string());
        } catch (const EInvalidGraphic& e) {
            return e.what();
        }
        return "no EInvalidGraphic";
    }

    fs::path folder;
    TImageKitView view;
    TImageKitIO io;
    int changes = 0;
    const TBitmap picture = patternPicture(23, 11);
};

}  // namespace

// The extension starts at the last '.' after the last path separator and is lower-cased. For
// example, "dir.d/photo" gives "" because its only point sits in the folder, while ".hidden" and
// "photo." keep their point.
TEST(LoadingExtension, TakesTheTextFromTheLastPointOfTheNameLowerCased) {
    struct Case { const char* name; const char* ext; };
    const Case cases[] = {
        {"photo.JPG", ".jpg"}, {"a/b/photo.TiFF", ".tiff"}, {"photo", ""}, {"photo.", "."},
        {"dir.d/photo", ""}, {"archive.tar.gif", ".gif"}, {".hidden", ".hidden"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(loadingExtension(c.name), c.ext) << c.name;
}

TEST_F(Loading, BitmapUnderAnyOtherExtensionTakesTheBmpPath) {
    // None of these six names is a JPEG, TIFF, PCX, GIF, WMF or EMF extension, so each falls
    // through to the BMP reader. "photo.BMP" shows that the case of the extension is ignored.
    for (const char* name : {"photo.bmp", "photo.jpe", "photo.png", "photo", "photo.BMP", "photo.dib"}) {
        // Clears the view so each round proves the load itself filled it, with exactly one change
        // notification.
        view.AssignNil();
        changes = 0;
        io.LoadFromFile(bitmapFile(name, picture).string());
        EXPECT_TRUE(samePixels(view.Bitmap(), picture)) << name;
        EXPECT_EQ(view.Bitmap().PixelFormat(), pf24bit);
        EXPECT_EQ(changes, 1) << name;
    }
}

TEST_F(Loading, ExtensionAloneChoosesTheReader) {
    // Windows bitmaps under the names of other formats: each reader refuses them with its text.
    struct Case { const char* name; const char* text; };
    const Case cases[] = {
        {"photo.JPG", "unrecognized JPEG"},   {"photo.jpeg", "unrecognized JPEG"},
        {"photo.tif", "unrecognized TIFF"},   {"photo.TIFF", "unrecognized TIFF"},
        {"photo.pcx", "unrecognized PCX"},    {"photo.gif", "unrecognized GIF"},
        {"photo.wmf", "unrecognized WMF or EMF"}, {"photo.EMF", "unrecognized WMF or EMF"},
    };
    // The content is the same valid bitmap every time, so the text shows which reader the
    // extension picked, upper case or not.
    for (const Case& c : cases) EXPECT_EQ(failure(bitmapFile(c.name, picture)), c.text) << c.name;
}

TEST_F(Loading, GifUnderABitmapOrForeignNameFailsAsBmp) {
    // The GIF bytes are never sniffed: a non-reader extension sends them to the BMP path, which
    // rejects them.
    for (const char* name : {"anim.bmp", "anim.png", "anim"}) EXPECT_EQ(failure(gifFile(name)), "unrecognized BMP") << name;
}

TEST_F(Loading, FilesThatCannotBeOpened) {
    // Where every exception becomes the format's text, a missing file does too; the JPEG
    // and BMP paths let the file-open error through.
    EXPECT_EQ(failure(folder / "missing.tif"), "unrecognized TIFF");
    EXPECT_EQ(failure(folder / "missing.pcx"), "unrecognized PCX");
    EXPECT_EQ(failure(folder / "missing.gif"), "unrecognized GIF");
    EXPECT_EQ(failure(folder / "missing.wmf"), "unrecognized WMF or EMF");
    EXPECT_THROW(io.LoadFromFile((folder / "missing.jpg").string()), EFOpenError);
    EXPECT_THROW(io.LoadFromFile((folder / "missing.bmp").string()), EFOpenError);
    EXPECT_THROW(io.LoadFromFile((folder / "missing").string()), EFOpenError);
}

// With 10 pixels per row, each row takes two bytes, read from the high bit down. Row 0 holds
// 11000000 then 01000000, so pixels 0, 1 and 9 are set and 2 to 8 are clear. Row 1 holds 00000001
// then 0, so pixel 7 is set and pixel 8 is clear.
TEST_F(Loading, OneBitBitmapIsWidenedThroughItsTwoColours) {
    TBitmap mono;
    mono.SetPixelFormat(pf1bit);
    mono.SetSize(10, 2);
    mono.ScanLine(0)[0] = 0b11000000;
    mono.ScanLine(0)[1] = 0b01000000;
    mono.ScanLine(1)[0] = 0b00000001;
    mono.ScanLine(1)[1] = 0;
    const TRGBQuad black{0, 0, 0, 0}, white{255, 255, 255, 0};
    const TRGBQuad teal{200, 128, 0, 0}, rust{10, 60, 180, 0};
    struct Case {
        const char* name;
        TRGBQuad clear, set;
    };
    // Bit 0 takes palette entry 0 and bit 1 takes entry 1. "white-black" reverses them, so set
    // bits must come out black, which proves the file's palette drives the widening.
    const Case cases[] = {{"black-white", black, white}, {"white-black", white, black}, {"teal-rust", teal, rust}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mono.SetPalette({c.clear, c.set});
        const fs::path file = folder / (std::string(c.name) + ".bmp");
        mono.SaveToFile(file.string());
        io.LoadFromFile(file.string());
        ASSERT_EQ(view.Bitmap().PixelFormat(), pf24bit);
        ASSERT_EQ(view.Bitmap().Width(), 10);
        // Built from the quad's blue, green and red fields, matching the byte order of a 24-bit
        // row.
        const Bgr clear{c.clear.rgbBlue, c.clear.rgbGreen, c.clear.rgbRed};
        const Bgr set{c.set.rgbBlue, c.set.rgbGreen, c.set.rgbRed};
        EXPECT_EQ(pixelAt(view.Bitmap(), 0, 0), set);
        EXPECT_EQ(pixelAt(view.Bitmap(), 1, 0), set);
        EXPECT_EQ(pixelAt(view.Bitmap(), 2, 0), clear);
        EXPECT_EQ(pixelAt(view.Bitmap(), 9, 0), set);
        EXPECT_EQ(pixelAt(view.Bitmap(), 7, 1), set);
        EXPECT_EQ(pixelAt(view.Bitmap(), 8, 1), clear);
    }
    // Black then white: the very bytes of the plain widening.
    mono.SetPalette({black, white});
    mono.SaveToFile((folder / "plain.bmp").string());
    io.LoadFromFile((folder / "plain.bmp").string());
    TBitmap plain;
    // The two-argument ExpandMonoBitmap uses the fixed black-and-white table. Here the whole
    // picture is compared, not only the sample pixels checked above.
    ExpandMonoBitmap(mono, plain);
    EXPECT_TRUE(samePixels(view.Bitmap(), plain));
}

TEST_F(Loading, IndexedBitmapIsTakenAt24Bits) {
    TBitmap eight(picture);
    eight.SetPixelFormat(pf8bit);
    eight.SaveToFile((folder / "eight.bmp").string());
    // The expected picture is the 8-bit picture converted to 24 bits in memory. The load must give
    // exactly those pixels.
    TBitmap expected(eight);
    expected.SetPixelFormat(pf24bit);
    io.LoadFromFile((folder / "eight.bmp").string());
    EXPECT_TRUE(samePixels(view.Bitmap(), expected));
}

// After one good load come three failures: a truncated bitmap, GIF bytes under a TIFF name, and a
// missing GIF. None of them may replace the picture or fire OnImageChange.
TEST_F(Loading, FailedLoadKeepsThePreviousPicture) {
    io.LoadFromFile(bitmapFile("good.bmp", picture).string());
    changes = 0;
    // Five bytes that start with 'B', 'M': far too short to hold a bitmap header.
    writeBytes(folder / "bad.bmp", {'B', 'M', 1, 2, 3});
    EXPECT_EQ(failure(folder / "bad.bmp"), "unrecognized BMP");
    EXPECT_EQ(failure(gifFile("bad.tif")), "unrecognized TIFF");
    EXPECT_EQ(failure(folder / "bad.gif"), "unrecognized GIF");  // missing
    EXPECT_TRUE(samePixels(view.Bitmap(), picture));
    EXPECT_EQ(changes, 0);
}

// With no view attached, every load call returns quietly, even for files that do not exist. No
// open error escapes, and LoadTiffFile reports 0.
TEST(LoadingWithoutView, NothingAttachedMeansNothingHappens) {
    TImageKitIO io;
    EXPECT_EQ(io.AttachedImageKit(), nullptr);
    EXPECT_NO_THROW(io.LoadFromFile("/nonexistent/missing.jpg"));
    EXPECT_NO_THROW(io.LoadFromFile("/nonexistent/missing.bmp"));
    EXPECT_NO_THROW(io.LoadJpegFile("/nonexistent/missing.jpg"));
    EXPECT_NO_THROW(io.LoadBmpFile("/nonexistent/missing.bmp"));
    EXPECT_EQ(io.LoadTiffFile("/nonexistent/missing.tif", 0), 0);
}

// Unattached, the component keeps its own background, starting at 0. Once a view is attached,
// reads and writes go to the view instead, so blue reaches the view and the component's own red
// survives. After detaching, red is reported again.
TEST(LoadingWithoutView, BackgroundIsTheComponentsOwnUntilAViewIsAttached) {
    TImageKitIO io;
    EXPECT_EQ(io.Background(), 0);
    io.SetBackground(clRed);
    EXPECT_EQ(io.Background(), clRed);
    TImageKitView view;
    io.SetAttachedImageKit(&view);
    EXPECT_EQ(io.Background(), 0);
    io.SetBackground(clBlue);
    EXPECT_EQ(view.Background(), clBlue);
    io.SetAttachedImageKit(nullptr);
    EXPECT_EQ(io.Background(), clRed);
}

// After detaching, a load still writes into the last attached view's bitmap and marks it modified.
// It does not call that view's OnImageChange.
TEST(LoadingWithoutView, DetachedComponentStillLoadsIntoTheLastBitmapAndMarksItModified) {
    const auto folder = freshFolder("detached");
    const TBitmap picture = patternPicture(5, 7);
    TBitmap(picture).SaveToFile((folder / "p.bmp").string());
    TImageKitView view;
    int changes = 0;
    view.OnImageChange = [&](TImageKitView&) { ++changes; };
    TImageKitIO io;
    io.SetAttachedImageKit(&view);
    io.SetAttachedImageKit(nullptr);
    // Cleared first, so the Modified check below proves the load set it.
    view.Bitmap().SetModified(false);
    io.LoadFromFile((folder / "p.bmp").string());
    EXPECT_TRUE(samePixels(view.Bitmap(), picture));
    EXPECT_TRUE(view.Bitmap().Modified());
    EXPECT_EQ(changes, 0);
}

// Freeing the view must clear what both components hold. The attached one reports nullptr, and the
// detached one no longer writes into the freed view's bitmap, unlike the detached case above.
TEST(LoadingWithoutView, ViewFreedLeavesNothingToLoadInto) {
    const auto folder = freshFolder("freed");
    TBitmap(patternPicture(5, 7)).SaveToFile((folder / "p.bmp").string());
    TImageKitIO attached;
    TImageKitIO detached;
    {
        auto view = std::make_unique<TImageKitView>();
        attached.SetAttachedImageKit(view.get());
        detached.SetAttachedImageKit(view.get());
        detached.SetAttachedImageKit(nullptr);
    }
    EXPECT_EQ(attached.AttachedImageKit(), nullptr);
    EXPECT_NO_THROW(attached.LoadFromFile((folder / "p.bmp").string()));
    EXPECT_NO_THROW(detached.LoadFromFile((folder / "p.bmp").string()));
}

// The reverse order of the test above: the component goes first, and the view outlives it.
TEST(LoadingWithoutView, ComponentFreedBeforeTheViewIsForgotten) {
    TImageKitView view;
    {
        TImageKitIO io;
        io.SetAttachedImageKit(&view);
    }
    // The view's end must not call the component that is gone (ASan watches this).
}

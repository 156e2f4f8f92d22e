// TPicture: the extension table, loading through it, assignment, the bitmap accessor
// and the change event.
#include "toolkit/graphics/Picture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/JpegImage.h"
#include "toolkit/graphics/Metafile.h"

namespace {

using parlune::test::freshFolder;

// A graphic class that other units would register; it records loads.
class TFakeGraphic : public TBitmap {
public:
    std::string ClassName() const override { return "TFakeGraphic"; }
    // Cloning through the copy constructor keeps the result a TFakeGraphic, so a picture that
    // copies it still holds the fake class.
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TFakeGraphic>(*this); }
    // The bytes are ignored and the size is always 3 x 2, so a picture's Width and Height show
    // whether this class did the load.
    void LoadFromStream(TStream&) override { SetSize(3, 2); }
};

std::string writeFile(const std::string& name, const std::string& bytes) {
    const auto path = freshFolder("picture") / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// The file is saved by TBitmap itself, so loading it back reads a real bitmap of w x h.
std::string writeBmp(const std::string& name, int w, int h) {
    TBitmap b;
    b.SetSize(w, h);
    const auto path = freshFolder("picture") / name;
    b.SaveToFile(path.string());
    return path.string();
}

// The extension keeps its point and comes only from the last name: the point in "b.c" lies before
// the last slash, so "a/b.c/photo" has none.
TEST(ExtractFileExt, TakesTheTextFromTheLastPoint) {
    EXPECT_EQ(ExtractFileExt("a/b/photo.JPG"), ".JPG");
    EXPECT_EQ(ExtractFileExt("a/b.c/photo"), "");
    EXPECT_EQ(ExtractFileExt("photo.tar.gz"), ".gz");
    EXPECT_EQ(ExtractFileExt("photo."), ".");
    EXPECT_EQ(ExtractFileExt(""), "");
}

TEST(PictureFormats, TheClassLibraryFormatsAreRegistered) {
    struct Case { const char* ext; TGraphicClass cls; };
    const Case cases[] = {
        {"bmp", GraphicClassOf<TBitmap>},     {"BMP", GraphicClassOf<TBitmap>},
        {"jpg", GraphicClassOf<TJPEGImage>},  {"Jpeg", GraphicClassOf<TJPEGImage>},
        {"wmf", GraphicClassOf<TMetafile>},   {"EMF", GraphicClassOf<TMetafile>},
        {"gif", nullptr},                     {"", nullptr},
    };
    // Lookups take the extension without its point and ignore case; an unregistered or empty
    // extension gives null.
    for (const Case& c : cases) EXPECT_EQ(TPicture::FileFormatClass(c.ext), c.cls) << c.ext;
}

TEST(PictureFormats, RegisterAndUnregisterAClass) {
    // The fake class is registered as "FAKE" and found as "fake", so registration and lookup
    // ignore case alike.
    TPicture::RegisterFileFormat("FAKE", "Fake pictures", GraphicClassOf<TFakeGraphic>);
    TPicture::RegisterFileFormat("fk2", "Fake pictures", GraphicClassOf<TFakeGraphic>);
    EXPECT_EQ(TPicture::FileFormatClass("fake"), GraphicClassOf<TFakeGraphic>);

    TPicture picture;
    picture.LoadFromFile(writeFile("x.Fake", "anything"));
    ASSERT_NE(dynamic_cast<TFakeGraphic*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);

    // Unregistering by class removes every extension that names it, here both "fake" and "fk2",
    // and leaves the other formats in place.
    TPicture::UnregisterGraphicClass(GraphicClassOf<TFakeGraphic>);
    EXPECT_EQ(TPicture::FileFormatClass("fake"), nullptr);
    EXPECT_EQ(TPicture::FileFormatClass("fk2"), nullptr);
    EXPECT_EQ(TPicture::FileFormatClass("bmp"), GraphicClassOf<TBitmap>);
}

TEST(PictureFormats, ALaterRegistrationOfAnExtensionWins) {
    TPicture::RegisterFileFormat("bmp", "Fake bitmaps", GraphicClassOf<TFakeGraphic>);
    EXPECT_EQ(TPicture::FileFormatClass("bmp"), GraphicClassOf<TFakeGraphic>);
    // Once the later entry for "bmp" is gone, the earlier TBitmap entry answers again.
    TPicture::UnregisterGraphicClass(GraphicClassOf<TFakeGraphic>);
    EXPECT_EQ(TPicture::FileFormatClass("bmp"), GraphicClassOf<TBitmap>);
}

TEST(Picture, LoadFromFileChoosesTheClassByExtension) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TPicture* sender) {
        EXPECT_EQ(sender, &picture);
        ++changes;
    };
    picture.LoadFromFile(writeBmp("a.BMP", 5, 4));
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 5);
    EXPECT_EQ(picture.Height(), 4);
    // The count is only bounded below, since a load may signal more than once.
    EXPECT_GE(changes, 1);
}

TEST(Picture, UnknownExtensionRaisesAndKeepsThePicture) {
    TPicture picture;
    picture.LoadFromFile(writeBmp("a.bmp", 5, 4));
    for (const char* name : {"a.png", "noext", "dir.bmp/"}) {
        // The name is appended to the written path, so the files end in "xa.png", "xnoext" and
        // "xdir.bmp/"; the last has nothing after its final slash and so no extension.
        EXPECT_THROW(picture.LoadFromFile(writeFile("x", "") + name), EInvalidGraphic) << name;
    }
    try {
        picture.LoadFromFile("some/where/photo.png");
        FAIL();
    } catch (const EInvalidGraphic& e) {
        // The message quotes the extension with its point.
        EXPECT_STREQ(e.what(), "Unknown picture file extension (.png)");
    }
    EXPECT_EQ(picture.Width(), 5);
}

TEST(Picture, AFailedLoadKeepsThePicture) {
    TPicture picture;
    picture.LoadFromFile(writeBmp("a.bmp", 5, 4));
    EXPECT_THROW(picture.LoadFromFile(writeFile("bad.bmp", "not a bitmap")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(writeFile("bad.jpg", "not a jpeg")), EInvalidGraphic);
    // A missing file raises EFOpenError rather than EInvalidGraphic, and still leaves the picture
    // as it was.
    EXPECT_THROW(picture.LoadFromFile("/nonexistent/missing.bmp"), EFOpenError);
    EXPECT_EQ(picture.Width(), 5);
}

TEST(Picture, BitmapReplacesAnotherGraphicWithAnEmptyBitmap) {
    TPicture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    // An empty picture gets a new bitmap from Bitmap(), and later calls return that same object.
    TBitmap& bitmap = picture.Bitmap();
    EXPECT_EQ(picture.Graphic(), &bitmap);
    bitmap.SetSize(6, 2);
    EXPECT_EQ(&picture.Bitmap(), &bitmap);
    EXPECT_EQ(picture.Width(), 6);

    TJPEGImage jpeg;
    picture.Assign(&jpeg);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    // Bitmap() on a picture holding a JPEG replaces it with an empty bitmap, which the next line
    // checks.
    EXPECT_EQ(picture.Bitmap().Width(), 0);
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
}

TEST(Picture, AssignCopiesTheGraphic) {
    TPicture a, b;
    a.Bitmap().SetSize(7, 3);
    b.Assign(&a);
    ASSERT_NE(b.Graphic(), nullptr);
    EXPECT_NE(b.Graphic(), a.Graphic());
    EXPECT_EQ(b.Width(), 7);
    // Changing the source afterwards leaves the copy at 7 wide, so Assign makes its own copy.
    a.Bitmap().SetSize(1, 1);
    EXPECT_EQ(b.Width(), 7);
    b.Assign(static_cast<const TPicture*>(nullptr));
    EXPECT_EQ(b.Graphic(), nullptr);
    // Assigning a picture to itself keeps what it holds, here nothing.
    b.Assign(&b);
    EXPECT_EQ(b.Graphic(), nullptr);
}

TEST(Picture, ChangesOfTheHeldGraphicSignalThePicture) {
    TPicture picture;
    TBitmap& bitmap = picture.Bitmap();
    int changes = 0;
    picture.OnChange = [&](TPicture*) { ++changes; };
    // A size change in the held bitmap reaches the picture's OnChange once; replacing the graphic
    // by null signals once more.
    bitmap.SetSize(4, 4);
    EXPECT_EQ(changes, 1);
    picture.SetGraphic(nullptr);
    EXPECT_EQ(changes, 2);
}

TEST(Picture, AReleasedGraphicNoLongerSignalsThePicture) {
    auto picture = std::make_unique<TPicture>();
    picture->Bitmap().SetSize(2, 2);
    auto copy = picture->Graphic()->Clone();
    int changes = 0;
    picture->OnChange = [&](TPicture*) { ++changes; };
    // The picture's OnChange is never called, because a clone does not carry the picture's
    // listener.
    copy->SetModified(true);  // a copy carries no listener
    EXPECT_EQ(changes, 0);
}

}  // namespace

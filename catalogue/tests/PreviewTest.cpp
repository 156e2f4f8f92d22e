// The preview: its geometry case by case, and the preview as drawn, read back from the
// image control: the placements, JPEG files at a quarter or full size, grey pictures,
// pictures that go through a stand-in converter, failures, a preview asked for while a
// conversion waits, and what ShowPicture redraws.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/Preview.h"
#include "catalogue/PreviewGeometry.h"
#include "catalogue/Settings.h"
#include "catalogue/SystemFolders.h"
#include "catalogue/tests/CatalogueUiFixture.h"
#include "catalogue/tests/ConverterFolder.h"
#include "tests/support/TestEnvironment.h"
#include "platform/windows/Windows.h"
#include "toolkit/app/Application.h"
#include "toolkit/graphics/BmpFile.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

TEST(PreviewGeometry, PlacesThePictureAsTheDesktopWouldAtPreviewScale) {
    struct Case {
        const char* name;
        TDisplayMethod placement;
        float w, h;
        TPreviewPlan expected;
    };
    // Arguments: placement, picture width and height, a 1024x768 screen and a 114x86 preview.
    // Centred 512x384 scales to 57x43 (512*114/1024, 384*86/768); left (114-57)/2 = 28.5 and top
    // (86-43)/2 = 21.5 are cut down to 28 and 21, giving Rect(28, 21, 85, 64). Tiles of 256x192
    // scale to 28.5x21.5, cut to 28x21. A 2048x1536 picture scales to 228x172, so it starts at
    // (114-228)/2 = -57 and spills over both edges.
    const Case cases[] = {
        {"screen-sized, centred, fills", dmCentre, 1024, 768, {true, Rect(0, 0, 114, 86)}},
        {"half the screen, centred", dmCentre, 512, 384, {true, Rect(28, 21, 85, 64)}},
        {"larger than the screen, cut at the edges", dmCentre, 2048, 1536, {true, Rect(-57, -43, 171, 129)}},
        {"stretched to the whole preview", dmStretch, 10, 10, {true, Rect(0, 0, 114, 86)}},
        {"tiled at preview scale", dmTile, 256, 192, {true, {}, 28, 21}},
        {"a tile under a pixel is one pixel", dmTile, 1, 1, {true, {}, 1, 1}},
        {"twice as wide as high, keeping its ratio", dmRatioStretch, 2048, 1024, {true, Rect(0, 14, 114, 72)}},
        {"tall, keeping its ratio", dmRatioStretch, 384, 768, {true, Rect(36, 0, 78, 86)}},
        {"placements 4 to 7 draw nothing", 5, 1024, 768, {}},
        {"the placement is the low three bits", dmFavourite | dmSharpen | dmStretch, 10, 10, {true, Rect(0, 0, 114, 86)}},
        {"no width", dmCentre, 0, 768, {}},
        {"no height", dmTile, 1024, 0, {}},
    };
    for (const Case& c : cases) {
        // Every field of the plan is compared, so a plan that should not draw must also leave its
        // rectangle and tile sizes at their defaults.
        const TPreviewPlan plan = PlanPreview(c.placement, c.w, c.h, 1024, 768, 114, 86);
        EXPECT_EQ(plan.draw, c.expected.draw) << c.name;
        EXPECT_EQ(plan.rect, c.expected.rect) << c.name;
        EXPECT_EQ(plan.tileWidth, c.expected.tileWidth) << c.name;
        EXPECT_EQ(plan.tileHeight, c.expected.tileHeight) << c.name;
    }
}

// At 114 wide, a 1e6x1 picture would be far less than a pixel high; the plan must come out empty
// rather than a full-width sliver.
TEST(PreviewGeometry, APictureTooWideForAnyWholeHeightDrawsNothingWide) {
    const TPreviewPlan plan = PlanPreview(dmRatioStretch, 1e6f, 1, 1024, 768, 114, 86);
    EXPECT_EQ(plan.rect.Width(), 0);
    EXPECT_EQ(plan.rect.Height(), 0);
}

constexpr TColor kRed = RGB(220, 20, 20);
constexpr TColor kBlue = RGB(20, 40, 220);

// A 24-bit BMP of w x h: the left half in left, the right half in right.
std::string writeBmp(const fs::path& path, int w, int h, TColor left, TColor right) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(w, h);
    picture.Canvas().Brush.Color = left;
    // An odd width gives the extra column to the left half: 1 wide fills column 0 with left and
    // the right rectangle is empty.
    picture.Canvas().FillRect(Rect(0, 0, w / 2 + w % 2, h));
    picture.Canvas().Brush.Color = right;
    picture.Canvas().FillRect(Rect(w / 2 + w % 2, 0, w, h));
    const std::vector<std::uint8_t> bytes = writeBmpFile(picture);
    // Written in binary mode so the bytes of the BMP are not altered on the way out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Returns an empty string when the file cannot be opened, so conversions() reads 0 before the
// converter has ever run.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class Preview : public CatalogueUiTest {
protected:
    void SetUp() override {
        CatalogueUiTest::SetUp();
        unsetenv("DISPLAY");
        // All pixel positions below assume this 1024x768 screen scaled to the 114x86 preview, as
        // in the geometry cases.
        setenv("PARLUNE_SCREEN", "1024x768", 1);
        // Cleared so a mode or delay set by an earlier test cannot reach this one.
        unsetenv("FAKE_CONVERT_MODE");
        unsetenv("FAKE_CONVERT_DELAY_MS");
        pictures = freshFolder("preview-pictures");
        converterLog = (pictures / "requests.log").string();
        // The converter appends one line per request to this log; conversions() counts its lines.
        setenv("FAKE_CONVERT_LOG", converterLog.c_str(), 1);
        useFakeConverter();
        // Where a converted picture is written for the preview; several tests check that it is
        // gone afterwards.
        temp = WindowsDirectory() + kPreviewTempName;
    }
    void TearDown() override {
        unsetenv("PARLUNE_SCREEN");
        unsetenv("FAKE_CONVERT_LOG");
        unsetenv("FAKE_CONVERT_DELAY_MS");
        CatalogueUiTest::TearDown();
    }

    void render(TDisplayMethod method, const std::string& file) {
        RenderPreview(method, file, *form.WallPaperPicture, *form.StatusBar1);
    }
    TColor pixel(int x, int y) { return form.WallPaperPicture->Canvas().Pixels(x, y); }
    std::string sizeText() const { return form.StatusBar1->Panel(1).Text(); }
    // One line per converter run, so the difference between two calls is the number of runs in
    // between.
    int conversions() const {
        const std::string log = readAll(converterLog);
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    fs::path pictures;
    std::string converterLog;
    std::string temp;
};

TEST_F(Preview, CentredPicturesAreDrawnAtTheDesktopsScaleOnBlack) {
    render(dmCentre, writeBmp(pictures / "full.bmp", 1024, 768, kRed, kRed));
    EXPECT_EQ(sizeText(), "Size : 1024x768");
    EXPECT_TRUE(form.WallPaperPicture->Visible());
    // A picture of the screen's size covers the whole preview: both corners and the middle.
    for (auto [x, y] : {std::pair {0, 0}, {113, 85}, {57, 43}}) EXPECT_EQ(pixel(x, y), kRed) << x << "," << y;

    render(dmCentre, writeBmp(pictures / "half.bmp", 512, 384, kRed, kRed));
    EXPECT_EQ(sizeText(), "Size : 512x384");
    EXPECT_EQ(pixel(57, 43), kRed);
    // The edges of Rect(28, 21, 85, 64): (28, 21) is its first pixel, column 27 lies just left of
    // it and row 64 just below it, since right and bottom are exclusive.
    EXPECT_EQ(pixel(28, 21), kRed);
    EXPECT_EQ(pixel(27, 43), clBlack);
    EXPECT_EQ(pixel(57, 64), clBlack);
    EXPECT_EQ(pixel(0, 0), clBlack);
}

TEST_F(Preview, TilesRepeatAtPreviewScaleAndATinyPictureStillEnds) {
    render(dmTile, writeBmp(pictures / "tile.bmp", 256, 192, kRed, kBlue));   // tiles of 28 x 21
    for (int tile = 0; tile < 4; ++tile) {
        // Each 28-pixel tile has red in its first 14 columns and blue after, so x+5 is red and
        // x+20 blue in every tile; y 30 lies in the second row of tiles.
        EXPECT_EQ(pixel(28 * tile + 5, 10), kRed) << tile;
        EXPECT_EQ(pixel(28 * tile + 20, 30), kBlue) << tile;
    }
    render(dmTile, writeBmp(pictures / "dot.bmp", 1, 1, kBlue, kBlue));
    EXPECT_EQ(sizeText(), "Size : 1x1");
    EXPECT_EQ(pixel(0, 0), kBlue);
    // A 1x1 picture still tiles at one pixel and fills the preview out to its far corner.
    EXPECT_EQ(pixel(113, 85), kBlue);
}

TEST_F(Preview, StretchFillsAndAspectKeepingStretchLeavesBarsAboveAndBelow) {
    // Stretched to the whole preview: red half at the left edge, blue at the bottom right.
    render(dmStretch, writeBmp(pictures / "small.bmp", 8, 8, kRed, kBlue));
    EXPECT_EQ(pixel(0, 0), kRed);
    EXPECT_EQ(pixel(113, 85), kBlue);

    // The aspect-keeping plan for 2048x1024 is Rect(0, 14, 114, 72): red from row 14 to 71, black
    // in rows 13 and 72.
    render(dmRatioStretch, writeBmp(pictures / "wide.bmp", 2048, 1024, kRed, kRed));
    EXPECT_EQ(pixel(57, 13), clBlack);
    EXPECT_EQ(pixel(57, 14), kRed);
    EXPECT_EQ(pixel(0, 40), kRed);
    EXPECT_EQ(pixel(113, 71), kRed);
    EXPECT_EQ(pixel(57, 72), clBlack);
}

TEST_F(Preview, JpegFilesAreDecodedHereAtAQuarterOrInFull) {
    const std::string wide = fixture("jpeg/wide.jpg").string();   // 1023 x 9
    Settings.FastJPEGPreview = true;
    render(dmCentre, wide);
    // The quarter decode of 1023x9 is 256x3 (each side divided by four, rounded up), reported as
    // 1024x12.
    EXPECT_EQ(sizeText(), "Size : 1024x12");   // four times the quarter decode, rounded up
    Settings.FastJPEGPreview = false;
    render(dmCentre, wide);
    EXPECT_EQ(sizeText(), "Size : 1023x9");
    // JPEG files are decoded in-process: no converter run in either mode.
    EXPECT_EQ(conversions(), 0);
}

TEST_F(Preview, GreyJpegIsDecodedGreyHereAndGreyBmpGoesThroughTheConverter) {
    Settings.FastJPEGPreview = false;
    render(dmStretch | dmGreyScale, fixture("jpeg/colour.jpg").string());
    EXPECT_EQ(conversions(), 0);
    // A grey pixel has equal red, green and blue.
    for (auto [x, y] : {std::pair {10, 20}, {60, 40}, {100, 70}}) {
        const TColor c = pixel(x, y);
        EXPECT_EQ(GetRValue(c), GetGValue(c));
        EXPECT_EQ(GetGValue(c), GetBValue(c));
    }
    const std::string bmp = writeBmp(pictures / "colour.bmp", 16, 16, kRed, kBlue);
    render(dmCentre | dmGreyScale, bmp);
    // The request names the source file, then the temporary file, then further fields.
    EXPECT_EQ(readAll(converterLog), bmp + "|" + temp + "|32|0|0|0|0\n");
    EXPECT_EQ(sizeText(), "Size : 4x2");   // what the stand-in wrote
    // The temporary file is removed once the preview has read it.
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(Preview, OtherKindsGoThroughTheConverterAndLeaveNoTemporaryFile) {
    // Covers a .jpeg file, which goes through the converter unlike .jpg, a name with no extension
    // and an upper-case extension.
    for (const char* name : {"picture.gif", "picture.jpeg", "a", "picture.TIF"}) {
        const std::string file = (pictures / name).string();
        std::ofstream(file) << "whatever";
        render(dmCentre | dmSharpen, file);   // only grey scale reaches the converter's request
        EXPECT_EQ(sizeText(), "Size : 4x2") << name;
        EXPECT_FALSE(fs::exists(temp)) << name;
    }
    // One run for each of the four files.
    EXPECT_EQ(conversions(), 4);
    EXPECT_NE(readAll(converterLog).find("picture.jpeg|" + temp + "|0|0|0|0|0"), std::string::npos);
}

TEST_F(Preview, WhatCannotBeShownReadsNotAvailableAndHidesThePreview) {
    struct Case {
        const char* name;
        std::function<std::string()> file;
        const char* converterMode;
    };
    // Each case builds its file lazily inside the loop, after the converter mode for that case has
    // been set.
    const Case cases[] = {
        {"missing file", [&] { return (pictures / "gone.bmp").string(); }, nullptr},
        {"not a bitmap", [&] { std::ofstream(pictures / "text.bmp") << "text"; return (pictures / "text.bmp").string(); }, nullptr},
        {"bitmap without width", [&] { return writeBmp(pictures / "zero.bmp", 0, 4, kRed, kRed); }, nullptr},
        {"broken JPEG", [] { return fixture("jpeg/empty.jpg").string(); }, nullptr},
        {"converter writes nothing usable", [&] { std::ofstream(pictures / "x.gif") << "x"; return (pictures / "x.gif").string(); }, "empty"},
        {"converter never answers", [&] { std::ofstream(pictures / "y.gif") << "y"; return (pictures / "y.gif").string(); }, "silent"},
    };
    for (const Case& c : cases) {
        if (c.converterMode) setenv("FAKE_CONVERT_MODE", c.converterMode, 1);
        // Preset to a real size so that "Size : NA" must be written by this render.
        form.StatusBar1->Panel(1).SetText("Size : 1x1");
        render(dmCentre, c.file());
        EXPECT_EQ(sizeText(), "Size : NA") << c.name;
        EXPECT_FALSE(form.WallPaperPicture->Visible()) << c.name;
        EXPECT_FALSE(fs::exists(temp)) << c.name;
        // Cleared after each case so the next one runs the converter in its ordinary mode.
        unsetenv("FAKE_CONVERT_MODE");
    }
    // With no converter at all, a picture needing one also reads NA.
    useMissingConverter();
    std::ofstream(pictures / "z.pcx") << "z";
    render(dmCentre, (pictures / "z.pcx").string());
    EXPECT_EQ(sizeText(), "Size : NA");
    // The next good preview shows the image again.
    render(dmCentre, writeBmp(pictures / "good.bmp", 4, 4, kRed, kRed));
    EXPECT_TRUE(form.WallPaperPicture->Visible());
}

// A picture the preview cannot show leaves one line in the log, in the words the apply
// commands use, and no converter run for a file that is not there. Drawn again while it
// stays the one previewed, it adds no line; previewed anew after another picture, it
// does.
TEST_F(Preview, WhatCannotBeShownIsLoggedOncePerPreview) {
    struct Case {
        const char* name;
        std::function<std::string()> file;
        std::string why;
    };
    const Case cases[] = {
        {"missing bitmap", [&] { return (pictures / "gone.bmp").string(); }, "there is no such file"},
        {"missing picture for the converter", [&] { return (pictures / "gone.gif").string(); }, "there is no such file"},
        {"not a bitmap", [&] { std::ofstream(pictures / "text.bmp") << "text"; return (pictures / "text.bmp").string(); },
         "it is an empty or damaged picture (Bitmap image is not valid)"},
        {"bitmap without width", [&] { return writeBmp(pictures / "zero.bmp", 0, 4, kRed, kRed); },
         "it is an empty or damaged picture"},
        {"not a JPEG", [&] { std::ofstream(pictures / "text.jpg") << "text"; return (pictures / "text.jpg").string(); },
         "it is an empty or damaged picture (JPEG error #"},
        {"a folder", [&] { fs::create_directories(pictures / "folder.bmp"); return (pictures / "folder.bmp").string(); },
         "it is not a file"},
    };
    // Written once, outside the loop; rendering it between two renders of the failing file makes
    // that file the one previewed anew.
    const std::string good = writeBmp(pictures / "good.bmp", 4, 4, kRed, kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = c.file();
        // Every expected line begins with the file name in quotes; the JPEG reason is matched only
        // up to the error number.
        const std::string line = "warning: Cannot show \"" + file + "\": " + c.why;
        // Counted before the render so that the check after it shows no converter ran, even for
        // the missing .gif.
        const int converted = conversions();
        render(dmCentre, file);
        EXPECT_EQ(sizeText(), "Size : NA");
        // Exactly one line, not one per attempt inside the render.
        EXPECT_EQ(logLinesWith(line).size(), 1u);
        EXPECT_EQ(conversions(), converted);
        // Drawn again with another placement, as the placement buttons do.
        render(dmStretch, file);
        render(dmTile, file);
        EXPECT_EQ(logLinesWith(line).size(), 1u);
        // Another picture, then this one again.
        render(dmCentre, good);
        render(dmCentre, file);
        EXPECT_EQ(logLinesWith(line).size(), 2u);
        // A file that draws well leaves nothing in the log.
        EXPECT_EQ(logLinesWith("Cannot show \"" + good + "\"").size(), 0u);
    }
}

TEST_F(Preview, APreviewAskedForWhileAConversionWaitsIsDrawnAfterItNeverInsideIt) {
    // The click comes once the first converter has taken its request and written its
    // picture, while it still takes its 2 s to answer: inside the wait, however long the
    // converter took to start on a loaded machine.
    setenv("FAKE_CONVERT_DELAY_MS", "2000", 1);
    const std::string first = (pictures / "first.gif").string();
    const std::string second = (pictures / "second.gif").string();
    for (const std::string& file : {first, second}) std::ofstream(file) << "x";
    int conversionsSeenInside = -1;
    bool tempThereInside = false;
    // Inside the first conversion's wait, as a click on another picture would.
    UINT_PTR timer = 0;
    // Polls every 10 ms during the first render's wait and fires once the first request is logged.
    timer = parlune::platform::startCallbackTimer(10, [&] {
        if (conversions() < 1) return;
        // Stopped before rendering so the callback cannot run a second time.
        parlune::platform::stopCallbackTimer(timer);
        timer = 0;
        render(dmCentre, second);
        conversionsSeenInside = conversions();
        tempThereInside = fs::exists(temp);
    });
    // Returns only after the first conversion has finished; the timer's render happens inside this
    // call.
    render(dmCentre, first);
    // The timer may never have fired if the first conversion ended before its request was logged.
    if (timer) parlune::platform::stopCallbackTimer(timer);
    EXPECT_EQ(conversionsSeenInside, 1);   // the second did not start a converter of its own
    EXPECT_TRUE(tempThereInside);          // nor did it remove the first one's file
    EXPECT_EQ(conversions(), 1);
    // The postponed second conversion then answers without the delay.
    unsetenv("FAKE_CONVERT_DELAY_MS");
    // Pumps messages for at most 200 x 10 ms = 2 s until the second request appears in the log.
    for (int i = 0; i < 200 && conversions() < 2; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Both requests, in order, each with the same temporary file.
    EXPECT_EQ(readAll(converterLog), first + "|" + temp + "|0|0|0|0|0\n" + second + "|" + temp + "|0|0|0|0|0\n");
    EXPECT_EQ(sizeText(), "Size : 4x2");
    EXPECT_TRUE(form.WallPaperPicture->Visible());
    EXPECT_FALSE(fs::exists(temp));
}

class ShowPictureTest : public Preview {
protected:
    void SetUp() override {
        Preview::SetUp();
        red = writeBmp(pictures / "red.bmp", 1024, 768, kRed, kRed);
        blue = writeBmp(pictures / "blue.bmp", 1024, 768, kBlue, kBlue);
        // Red uses tile, sharpen and grey scale, so showing it goes through the converter; Blue
        // uses the aspect-keeping stretch.
        writeCatalogue({{"Group", "1", {{red, "Red", dmTile | dmSharpen | dmGreyScale}, {blue, "Blue", dmRatioStretch}}}});
        CatalogueState.CurrentGroup = 1;
        // Fills the main window's lists from group 1 so ShowPicture has pictures to read.
        FillGroupsList();
    }
    std::string red, blue;
};

TEST_F(ShowPictureTest, SetsTheButtonsAndPanelsAndDrawsOnlyANewFile) {
    ShowPicture(1, 1);
    // One entry per placement and effect button, read in order; Red's pattern differs from Blue's
    // below.
    EXPECT_EQ(buttonsDown(), (std::vector<bool> {false, true, false, false, true, false, true}));
    EXPECT_EQ(form.StatusBar1->Panel(0).Text(), "Filename: " + red);
    EXPECT_EQ(form.StatusBar1->Panel(2).Text(), "No. of pics : 2");
    EXPECT_EQ(PreviewedFileName, red);
    EXPECT_EQ(conversions(), 1);   // grey scale: through the converter

    // The same file again: only the buttons and the panels.
    form.WallPaperPicture->Canvas().Brush.Color = kBlue;
    form.WallPaperPicture->Canvas().FillRect(Rect(0, 0, 114, 86));
    ShowPicture(1, 1);
    // Still blue and no second converter run: the same file is not drawn again.
    EXPECT_EQ(pixel(3, 3), kBlue);
    EXPECT_EQ(conversions(), 1);

    ShowPicture(2, 1);
    EXPECT_EQ(buttonsDown(), (std::vector<bool> {false, false, false, true, false, false, false}));
    EXPECT_EQ(PreviewedFileName, blue);
}

TEST_F(ShowPictureTest, WithPreviewsOffNothingIsDrawnAndTheLastFileIsKept) {
    ShowPicture(2, 1);
    // Previews turned off after Blue was shown, then the preview painted red.
    Settings.Preview = false;
    form.WallPaperPicture->Canvas().Brush.Color = kRed;
    form.WallPaperPicture->Canvas().FillRect(Rect(0, 0, 114, 86));
    ShowPicture(1, 1);
    EXPECT_EQ(PreviewedFileName, blue);
    // Nothing drawn over the red, and PreviewedFileName still names Blue, while the file-name
    // panel does follow the new picture.
    EXPECT_EQ(pixel(57, 43), kRed);
    EXPECT_EQ(form.StatusBar1->Panel(0).Text(), "Filename: " + red);
}

TEST_F(ShowPictureTest, PictureZeroWithNothingSelectedUpdatesOnlyTheCountAndTheButtons) {
    ShowPicture(1, 1);
    form.StatusBar1->Panel(0).SetText("kept");
    ShowPicture(0, 1);
    // Panel 0 is left alone, but the count panel is still written and every button is released.
    EXPECT_EQ(form.StatusBar1->Panel(0).Text(), "kept");
    EXPECT_EQ(form.StatusBar1->Panel(2).Text(), "No. of pics : 2");
    EXPECT_EQ(buttonsDown(), std::vector<bool>(7, false));
    EXPECT_EQ(PreviewedFileName, red);
    // Picture 0 with a selection stands for the selected picture.
    SelectPicture(2);
    // With picture 2 selected, picture 0 shows that selected picture.
    ShowPicture(0, 1);
    EXPECT_EQ(PreviewedFileName, blue);
    // A number beyond the group reads nothing stale from above its count.
    ShowPicture(3, 1);
    // Picture 3 is above the group's count of 2: the previewed file stays Blue and every button is
    // released.
    EXPECT_EQ(PreviewedFileName, blue);
    EXPECT_EQ(buttonsDown(), std::vector<bool>(7, false));
}

}  // namespace
}  // namespace parlune::test

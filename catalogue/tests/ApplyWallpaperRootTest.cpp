// Applying pictures on the test display and reading the root window back: a BMP as it
// is, and a JPEG that the real converter fits to the screen keeping its aspect ratio,
// which the desktop then centres on its colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SystemFolders.h"
#include "catalogue/Wallpaper.h"
#include "catalogue/tests/SettingsFixture.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/tests/DesktopRegistry.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::composeWallpaper;
using parlune::platform::WallpaperPlacement;

class ApplyWallpaperOnScreen : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        const std::string display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");  // never touch a real session's settings
        reader = parlune::test::RootPixels::open(display);
        ASSERT_TRUE(reader);
        Settings = TSettings {};
        CatalogueState = TCatalogueState {};
        CatalogueState.CurrentGroup = 1;
        CatalogueState.CurrentPicture = 1;
        parlune::test::writeUserValue(kColorsKey, kBackgroundValue, "0 128 0");
        folder = parlune::test::freshFolder("on-screen");
    }
    void TearDown() override {
        parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
        Settings = TSettings {};
        CatalogueState = TCatalogueState {};
        ProgramFolder.clear();
        unsetenv("DISPLAY");
        SettingsTest::TearDown();
    }

    void asCurrentPicture(const std::string& file, TDisplayMethod method) {
        PutCatalogueField(cfInfo, 1, 1, Variant(1));
        PutCatalogueField(cfName, 2, 1, Variant(file));
        PutCatalogueField(cfFlags, 2, 1, Variant(method));
    }

    std::unique_ptr<parlune::test::RootPixels> reader;
    fs::path folder;
};

TEST_F(ApplyWallpaperOnScreen, APlainBitmapIsShownAsItIs) {
    const auto picture = parlune::test::patternPicture(50, 30);
    const std::string file = (folder / "pattern.bmp").string();
    parlune::test::writePicture(picture, file);
    for (auto [method, placement] : {std::pair {dmStretch, WallpaperPlacement::Stretch},
                                     std::pair {dmTile, WallpaperPlacement::Tile},
                                     std::pair {dmCentre, WallpaperPlacement::Centre}}) {
        SCOPED_TRACE(method);
        asCurrentPicture(file, method);
        ASSERT_TRUE(ApplyWallpaper(file));
        const auto expected = composeWallpaper(picture, placement, reader->width(), reader->height(), 0x008000);
        const auto shown = reader->rootPixels();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->pixels == expected.pixels);
        const auto named = reader->pixmapPixels(reader->propertyPixmap("_XROOTPMAP_ID"));
        ASSERT_TRUE(named);
        EXPECT_TRUE(named->pixels == expected.pixels);
    }
}

// Channels within a JPEG's tolerance of the colour.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t wanted) {
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), w = static_cast<int>((wanted >> shift) & 0xFF);
        if (std::abs(a - w) > 24)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << wanted;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ApplyWallpaperOnScreen, AJpegKeptInItsAspectRatioIsFittedAndCentred) {
    const fs::path converter = parlune::platform::runningProgramFolder() / parlune::names::kConverterProgram;
    if (!fs::exists(converter)) GTEST_SKIP() << "the converter is not built";
    ProgramFolder = parlune::platform::runningProgramFolder().string() + "/";
    const std::string file = (folder / "halves.jpg").string();
    fs::copy_file(parlune::test::fixture("wallpaper/halves.jpg"), file);
    asCurrentPicture(file, dmRatioStretch);

    ASSERT_TRUE(ApplyWallpaper(file));
    EXPECT_EQ(ReadRegString("\\Control Panel\\Desktop", "WallPaper"), WindowsDirectory() + kConvertedWallpaperName);

    // 64x32 on the screen keeps 2:1: the full width, half as high, centred vertically.
    const int w = reader->width(), h = reader->height();
    const int fittedHeight = w / 2;
    const int top = (h - fittedHeight) / 2;
    ASSERT_LT(fittedHeight, h) << "a screen at least half as high as wide is assumed";
    const auto shown = reader->rootPixels();
    ASSERT_TRUE(shown);
    constexpr std::uint32_t kGreen = 0x008000, kRed = 0xC82828, kBlue = 0x2828C8;
    for (int x : {0, w / 2, w - 1}) {
        EXPECT_EQ(shown->at(x, 0), kGreen);
        EXPECT_EQ(shown->at(x, top - 1), kGreen);
        EXPECT_EQ(shown->at(x, top + fittedHeight), kGreen);
        EXPECT_EQ(shown->at(x, h - 1), kGreen);
    }
    for (int y : {top, top + fittedHeight / 2, top + fittedHeight - 1}) {
        EXPECT_TRUE(near(shown->at(0, y), kRed)) << y;
        EXPECT_TRUE(near(shown->at(w / 4, y), kRed)) << y;
        EXPECT_TRUE(near(shown->at(3 * w / 4, y), kBlue)) << y;
        EXPECT_TRUE(near(shown->at(w - 1, y), kBlue)) << y;
    }
}

}  // namespace

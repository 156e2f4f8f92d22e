// Applying a picture as wallpaper without a display: the desktop values written for each
// placement, whether and how the converter is asked, the wallpaper call's flags, and that
// a failed conversion changes nothing. The converter is a stand-in that logs the request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/Wallpaper.h"
#include "catalogue/tests/ConverterFolder.h"
#include "catalogue/tests/SettingsFixture.h"
#include "platform/desktop/tests/StandInDesktop.h"
#include "platform/desktop/Desktop.h"
#include "platform/system/Folders.h"
#include "toolkit/app/Forms.h"
#include "toolkit/graphics/BmpFile.h"
#include "tests/support/FileModes.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::lastWallpaperCall;
using parlune::platform::wallpaperCallCount;

const std::string kDesktop = "\\Control Panel\\Desktop";

class ApplyWallpaperTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        unsetenv("DISPLAY");
        unsetenv("XDG_CURRENT_DESKTOP");
        setenv("PARLUNE_SCREEN", "800x600", 1);
        Settings = TSettings {};
        CatalogueState = TCatalogueState {};
        CatalogueState.CurrentGroup = 2;
        CatalogueState.CurrentPicture = 3;
        CatalogueState.AppliedGroup = 9;
        CatalogueState.AppliedPicture = 9;
        pictures = parlune::test::freshFolder("apply-pictures");
        converterLog = (pictures / "requests.log").string();
        setenv("FAKE_CONVERT_LOG", converterLog.c_str(), 1);
        unsetenv("FAKE_CONVERT_MODE");
        parlune::test::useFakeConverter();
        converted = (parlune::platform::windowsFolder() / kConvertedWallpaperName).string();
        fs::remove(converted);
        WriteRegString(kDesktop, "WallPaper", "earlier");
        WriteRegString(kDesktop, "WallPaperStyle", "x");
        WriteRegString(kDesktop, "TileWallPaper", "y");
    }
    void TearDown() override {
        Settings = TSettings {};
        CatalogueState = TCatalogueState {};
        unsetenv("PARLUNE_SCREEN");
        SettingsTest::TearDown();
    }

    // A bitmap (or any file) in the pictures folder, as picture 3 of group 2.
    std::string picture(const std::string& name, TDisplayMethod method) {
        const std::string path = (pictures / name).string();
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(3, 2);
        const auto bytes = writeBmpFile(bitmap);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        PutCatalogueField(cfInfo, 1, 2, Variant(3));
        PutCatalogueField(cfName, 4, 2, Variant(path));
        PutCatalogueField(cfFlags, 4, 2, Variant(method));
        return path;
    }

    std::vector<std::string> requests() const {
        std::ifstream in(converterLog);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static std::string desktop(const char* name) { return ReadRegString(kDesktop, name); }

    fs::path pictures;
    std::string converterLog;
    std::string converted;
};

// Each placement and effect: the desktop values, the file named, and the request (if any)
// as "from|to|effect|width|height|filter|keep".
TEST_F(ApplyWallpaperTest, PlacementsAndEffectsGiveTheirDesktopValuesAndRequests) {
    struct Case {
        const char* name;
        TDisplayMethod method;
        const char* style;
        const char* tile;
        bool convertedFile;
        const char* effect;  // nullptr: no request
    };
    const std::vector<Case> cases = {
        {"plain.bmp", dmStretch, "2", "0", false, nullptr},
        {"plain.bmp", dmCentre, "0", "0", false, nullptr},
        {"plain.bmp", dmTile, "0", "1", false, nullptr},
        {"plain.BmP", dmTile, "0", "1", false, nullptr},
        {"fav.bmp", dmFavourite | dmStretch, "2", "0", false, nullptr},
        {"unused-bit.bmp", dmUnused | dmCentre, "0", "0", false, nullptr},
        {"ratio.bmp", dmRatioStretch, "0", "0", true, "1"},
        {"grey.bmp", dmGreyScale | dmTile, "0", "1", true, "32"},
        {"sharp.bmp", dmSharpen | dmStretch, "2", "0", true, "8"},
        {"all.bmp", dmSharpen | dmSoften | dmGreyScale | dmRatioStretch | dmFavourite, "0", "0", true, "57"},
        {"photo.jpg", dmCentre, "0", "0", true, "0"},
        {"photo.jpeg", dmCentre, "0", "0", true, "0"},
        {"anim.gif", dmTile, "0", "1", true, "0"},
        {"folder.bmp.d-pic.pcx", dmStretch, "2", "0", true, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(converterLog);
        fs::remove(converted);
        const std::string file = picture(c.name, c.method);
        ASSERT_TRUE(ApplyWallpaper(file));
        EXPECT_EQ(desktop("WallPaperStyle"), c.style);
        EXPECT_EQ(desktop("TileWallPaper"), c.tile);
        const std::string expectedFile = c.convertedFile ? converted : file;
        EXPECT_EQ(desktop("WallPaper"), expectedFile);
        ASSERT_TRUE(lastWallpaperCall());
        EXPECT_EQ(lastWallpaperCall()->file, expectedFile);
        if (c.effect) {
            EXPECT_EQ(requests(), (std::vector<std::string> {file + "|" + converted + "|" + c.effect + "|800|600|" +
                                                              std::to_string(Settings.ResampleFilterType) + "|1"}));
        } else {
            EXPECT_TRUE(requests().empty());
        }
    }
}

TEST_F(ApplyWallpaperTest, PlacementsFourToSevenWriteNoStyleValues) {
    for (TDisplayMethod placement = 4; placement <= 7; ++placement) {
        SCOPED_TRACE(placement);
        WriteRegString(kDesktop, "WallPaperStyle", "x");
        WriteRegString(kDesktop, "TileWallPaper", "y");
        const std::string file = picture("odd.bmp", placement);
        ASSERT_TRUE(ApplyWallpaper(file));
        EXPECT_EQ(desktop("WallPaperStyle"), "x");
        EXPECT_EQ(desktop("TileWallPaper"), "y");
        EXPECT_EQ(desktop("WallPaper"), file);
    }
}

TEST_F(ApplyWallpaperTest, FastChangeDecidesTheUpdateFlags) {
    const std::string file = picture("plain.bmp", dmCentre);
    Settings.FastWallpaperChange = true;
    ASSERT_TRUE(ApplyWallpaper(file));
    EXPECT_EQ(lastWallpaperCall()->flags, 2u);
    Settings.FastWallpaperChange = false;
    ASSERT_TRUE(ApplyWallpaper(file));
    EXPECT_EQ(lastWallpaperCall()->flags, 3u);
}

TEST_F(ApplyWallpaperTest, TheFilterFollowsTheResampleSettings) {
    const std::string file = picture("ratio.bmp", dmRatioStretch);
    Settings.ResampleImage = true;
    Settings.ResampleFilterType = 5;
    ASSERT_TRUE(ApplyWallpaper(file));
    Settings.ResampleImage = false;
    ASSERT_TRUE(ApplyWallpaper(file));
    const auto lines = requests();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("|800|600|5|1"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("|800|600|0|1"), std::string::npos) << lines[1];
}

TEST_F(ApplyWallpaperTest, SuccessRecordsTheAppliedPictureAndSetsTheCaptionColours) {
    parlune::test::StandInDesktop icons;
    const std::string file = picture("photo.jpg", dmStretch);
    ASSERT_TRUE(ApplyWallpaper(file));
    EXPECT_EQ(CatalogueState.AppliedGroup, 2);
    EXPECT_EQ(CatalogueState.AppliedPicture, 3);
    // The caption colours went out twice, each ending with the redraw of items 0..255.
    int redraws = 0;
    for (const auto& m : parlune::test::StandInDesktop::received())
        if (m.message == LVM_REDRAWITEMS && m.lParam == 255) ++redraws;
    EXPECT_EQ(redraws, 2);
}

// Nothing of the desktop, the applied numbers or the caption colours may change.
class NothingChanges : public ApplyWallpaperTest {
protected:
    void expectUnchanged(unsigned callsBefore) {
        EXPECT_EQ(desktop("WallPaper"), "earlier");
        EXPECT_EQ(desktop("WallPaperStyle"), "x");
        EXPECT_EQ(desktop("TileWallPaper"), "y");
        EXPECT_EQ(CatalogueState.AppliedGroup, 9);
        EXPECT_EQ(CatalogueState.AppliedPicture, 9);
        EXPECT_EQ(wallpaperCallCount(), callsBefore);
        EXPECT_TRUE(parlune::test::StandInDesktop::received().empty());
    }
};

TEST_F(NothingChanges, WhenTheFileDoesNotExist) {
    parlune::test::StandInDesktop icons;
    const unsigned calls = wallpaperCallCount();
    picture("gone.bmp", dmCentre);
    EXPECT_FALSE(ApplyWallpaper((pictures / "missing.bmp").string()));
    EXPECT_FALSE(ApplyWallpaper(""));
    expectUnchanged(calls);
    EXPECT_TRUE(requests().empty());
}

// A picture that was deleted or cannot be read is not applied, and the log says why, as
// the player's does for the same file; no picture at all is not worth a line.
TEST_F(NothingChanges, WhenTheFileIsGoneOrCannotBeReadAndTheLogSaysWhy) {
    parlune::test::StandInDesktop icons;
    const unsigned calls = wallpaperCallCount();
    const std::string deleted = picture("deleted.bmp", dmCentre);
    fs::remove(deleted);
    fs::create_directories(pictures / "folder.jpg");
    const std::string locked = picture("locked.jpg", dmStretch);
    fs::permissions(locked, fs::perms::none);
    const struct {
        std::string file;
        std::string why;
    } cases[] = {
        {deleted, "there is no such file"},
        {picture("plain.bmp", dmCentre) + "/below", "there is no such file"},
        {(pictures / "folder.jpg").string(), "it is not a file"},
        {locked, "it cannot be read: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const parlune::test::FileModesBind asAUser;
        EXPECT_FALSE(ApplyWallpaper(c.file));
        expectUnchanged(calls);
        EXPECT_EQ(parlune::test::logLinesWith("warning: Cannot show \"" + c.file + "\": " + c.why).size(), 1u);
    }
    EXPECT_TRUE(requests().empty());
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(ApplyWallpaper(""));
    EXPECT_TRUE(parlune::test::logLinesWith("Cannot show \"\"").empty());
}

TEST_F(NothingChanges, WhenTheConverterWritesNothingNew) {
    parlune::test::StandInDesktop icons;
    // An earlier conversion's output stays where it is and must not be taken for this one.
    std::ofstream(converted, std::ios::binary) << "BM earlier conversion";
    for (const char* mode : {"none", "empty"}) {
        SCOPED_TRACE(mode);
        setenv("FAKE_CONVERT_MODE", mode, 1);
        if (std::string(mode) == "empty") fs::remove(converted);
        const unsigned calls = wallpaperCallCount();
        EXPECT_FALSE(ApplyWallpaper(picture("photo.jpg", dmCentre)));
        expectUnchanged(calls);
    }
    EXPECT_EQ(requests().size(), 2u);
}

TEST_F(NothingChanges, WhenTheConverterCannotBeStarted) {
    parlune::test::StandInDesktop icons;
    parlune::test::useMissingConverter();
    const unsigned calls = wallpaperCallCount();
    EXPECT_FALSE(ApplyWallpaper(picture("ratio.bmp", dmRatioStretch)));
    expectUnchanged(calls);
    EXPECT_FALSE(fs::exists(converted));
}

// An empty or damaged BMP: the desktop keeps its picture, so its values keep naming it,
// also a value that was absent; the applied numbers stay and the log says why.
TEST_F(NothingChanges, WhenTheDesktopRefusesThePicture) {
    parlune::test::StandInDesktop icons;
    SettingsRegistry->OpenKey(kDesktop, false);
    SettingsRegistry->DeleteValue("TileWallPaper");
    for (const std::string& bytes : {std::string(), std::string("BM but nothing of a bitmap after it")}) {
        SCOPED_TRACE(bytes.size());
        const std::string file = picture("broken.bmp", dmTile);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const auto logged = parlune::test::logLinesWith("Cannot show \"" + file + "\" as the wallpaper").size();
        EXPECT_FALSE(ApplyWallpaper(file));
        EXPECT_EQ(desktop("WallPaper"), "earlier");
        EXPECT_EQ(desktop("WallPaperStyle"), "x");
        ASSERT_TRUE(SettingsRegistry->OpenKey(kDesktop, false));
        EXPECT_FALSE(SettingsRegistry->ValueExists("TileWallPaper"));
        EXPECT_EQ(CatalogueState.AppliedGroup, 9);
        EXPECT_EQ(CatalogueState.AppliedPicture, 9);
        EXPECT_TRUE(parlune::test::StandInDesktop::received().empty());
        EXPECT_EQ(parlune::test::logLinesWith("Cannot show \"" + file + "\" as the wallpaper").size(), logged + 1);
    }
    EXPECT_TRUE(requests().empty());
}

TEST_F(NothingChanges, WhenTheConverterEndsWithoutAnswering) {
    parlune::test::StandInDesktop icons;
    setenv("FAKE_CONVERT_MODE", "silent", 1);
    const unsigned calls = wallpaperCallCount();
    EXPECT_FALSE(ApplyWallpaper(picture("photo.jpg", dmCentre)));
    expectUnchanged(calls);
}

}  // namespace

namespace {

// The hour-glass shows while the wallpaper is made and the default cursor comes back,
// whether the picture was applied or the conversion failed.
TEST_F(ApplyWallpaperTest, TheHourGlassShowsMeanwhileAndGoesAgain) {
    std::vector<TCursor> cursors;
    Screen->OnCursorChange = [&](TCursor c) { cursors.push_back(c); };
    ASSERT_TRUE(ApplyWallpaper(picture("photo.jpg", dmCentre)));
    EXPECT_EQ(cursors, (std::vector<TCursor> {crHourGlass, crDefault}));
    cursors.clear();
    setenv("FAKE_CONVERT_MODE", "none", 1);
    fs::remove(converted);
    EXPECT_FALSE(ApplyWallpaper(picture("photo.jpg", dmCentre)));
    EXPECT_EQ(cursors, (std::vector<TCursor> {crHourGlass, crDefault}));
    Screen->OnCursorChange = nullptr;
    EXPECT_EQ(Screen->Cursor(), crDefault);
}

}  // namespace

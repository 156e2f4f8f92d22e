// The main window offscreen over a test catalogue: the window other programs find, where
// it opens (the applied picture, or the first group when the desktop shows a wallpaper
// from elsewhere), switching groups by a click, the group switch, the placement and
// favourite commands, and closing, which saves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <thread>

#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/Preview.h"
#include "catalogue/WindowNames.h"
#include "catalogue/Settings.h"
#include "catalogue/SystemFolders.h"
#include "catalogue/Wallpaper.h"
#include "catalogue/tests/CatalogueUiFixture.h"
#include "catalogue/tests/ConverterFolder.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/MainForm.h"
#include "configui/main/ProgramState.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/tests/TestPicture.h"
#include "tests/support/GuiTestApplication.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/app/Application.h"
#include "toolkit/controls/tests/ShowsWhole.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

// Each test resets the globals the main window reads (Settings, CatalogueState, the previewed
// file, the closing flag and the two list-ready flags), then writes three 1024 x 768 pictures and
// a catalogue of three groups before any window exists. A test sets the applied numbers and the
// desktop wallpaper in the registry first, because `open()` reads both while `TMainForm` is built.
// `open()` also builds the favourites window and publishes it through the `FavouritesForm` global,
// which the favourite command updates. `click` sends real mouse clicks, so the selection follows
// the same path a user's click takes.
constexpr TColor kGreen = RGB(30, 200, 60);

// A 1024 x 768 BMP of one colour.
std::string writeBmp(const fs::path& path, TColor colour) {
    // Packs the colour as 0x00RRGGBB for `writeSolidBmp`; RGB(220, 20, 20) becomes 0xDC1414.
    const std::uint32_t rgb = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    return writeSolidBmp(path, 1024, 768, rgb);
}

class MainFormTest : public SettingsTest {
protected:
    // The catalogue sorts its groups by caption, so "Apes" lists before "Zebras" although it is
    // group 2; "Empty" has flag "0" and no pictures.
    void SetUp() override {
        SettingsTest::SetUp();
        guiTestApplication();
        unsetenv("DISPLAY");
        setenv("PARLUNE_SCREEN", "1024x768", 1);
        Settings = TSettings {};
        CatalogueState = TCatalogueState {};
        PreviewedFileName.clear();
        ClosingDown = false;
        GroupsListReady = PicturesListReady = true;
        folder = freshFolder("main-form");
        red = writeBmp(folder / "red.bmp", RGB(220, 20, 20));
        blue = writeBmp(folder / "blue.bmp", RGB(20, 40, 220));
        green = writeBmp(folder / "green.bmp", kGreen);
        writeTestCatalogue({{"Zebras", "1", {{red, "Red", dmCentre}, {blue, "Blue", dmStretch}}},
                            {"Apes", "1", {{green, "Green", dmTile}}},
                            {"Empty", "0", {}}});
    }
    // The favourites window goes before the main window, and the global pointer to it is cleared,
    // so that no later test reaches a destroyed form.
    void TearDown() override {
        favourites.reset();
        form.reset();
        FavouritesForm = nullptr;
        unsetenv("PARLUNE_SCREEN");
        Settings = TSettings {};
        CatalogueState = TCatalogueState {};
        SettingsRegistry = std::make_unique<TRegistry>();   // closing frees it
        SettingsTest::TearDown();
    }

    // The order matters: anything read while `TMainForm` is built (applied numbers, wallpaper)
    // must already be set.
    void open() {
        form = std::make_unique<TMainForm>();
        favourites = std::make_unique<TFavouritesForm>(nullptr);
        FavouritesForm = favourites.get();
    }
    void setDesktopWallpaper(const std::string& path) {
        WriteRegString(std::string("\\") + kDesktopKey, kWallPaperValue, path);
    }
    // The list is shown first so that `visualRect` gives a real position. The `ASSERT_NE` only
    // returns from this helper, and the calling test goes on.
    void click(TListView& list, const std::string& caption) {
        list.show();
        const TListItem* item = list.FindCaption(0, caption, false, true, false);
        ASSERT_NE(item, nullptr) << caption;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.visualRect(list.model()->index(item->Index(), 0)).center());
    }
    std::string selectedCaption(const TListView& list) const {
        return list.Selected() ? list.Selected()->Caption() : "<none>";
    }

    fs::path folder;
    std::string red, blue, green;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TFavouritesForm> favourites;
};

TEST_F(MainFormTest, OtherProgramsFindTheWindowByItsClassAndTitle) {
    open();
    EXPECT_NE(form->Handle(), 0u);
    EXPECT_EQ(FindWindow("TMainForm", "Parlune Configuration"), form->Handle());
    EXPECT_EQ(form->windowTitle(), QString("Parlune Configuration"));
    form.reset();
    EXPECT_EQ(FindWindow(parlune::names::kConfigurationClass, nullptr), 0u);
}

// Applied picture 2 of group 1 is Blue in catalogue order (Red, Blue). The stretch button reflects
// Blue's `dmStretch`, and pixel (57, 43) checks that the preview drew Blue's colour.
TEST_F(MainFormTest, OpensOnTheAppliedPictureWhenTheDesktopShowsIt) {
    CatalogueState.AppliedGroup = 1;
    CatalogueState.AppliedPicture = 2;
    CatalogueState.NumberOfGroups = 3;
    setDesktopWallpaper(blue);
    open();
    EXPECT_EQ(CatalogueState.CurrentGroup, 1);
    EXPECT_EQ(CatalogueState.CurrentPicture, 2);
    EXPECT_EQ(selectedCaption(*form->GroupsList), "Zebras");
    EXPECT_EQ(selectedCaption(*form->PicturesList), "Blue");
    EXPECT_EQ(PreviewedFileName, blue);
    EXPECT_EQ(form->StatusBar1->Panel(0).Text(), "Filename: " + blue);
    EXPECT_TRUE(form->StretchToolButton->Down());
    EXPECT_EQ(form->WallPaperPicture->Canvas().Pixels(57, 43), RGB(20, 40, 220));
}

// CurrentGroup 2 is "Apes" by catalogue number, and CurrentPicture 0 means no picture is selected.
// This status text has a space before the colon, unlike the "Filename: " of the applied case.
TEST_F(MainFormTest, WithAWallpaperFromElsewhereItOpensOnTheFirstGroupAndShowsThatWallpaper) {
    CatalogueState.AppliedGroup = 1;
    CatalogueState.AppliedPicture = 2;
    CatalogueState.NumberOfGroups = 3;
    const std::string foreign = writeBmp(folder / "Foreign.BMP", RGB(200, 200, 0));
    setDesktopWallpaper(foreign);
    open();
    EXPECT_EQ(CatalogueState.CurrentGroup, 2);   // "Apes" stands first in caption order
    EXPECT_EQ(CatalogueState.CurrentPicture, 0);
    EXPECT_EQ(selectedCaption(*form->GroupsList), "Apes");
    EXPECT_EQ(selectedCaption(*form->PicturesList), "<none>");
    EXPECT_EQ(form->StatusBar1->Panel(0).Text(), "Filename : " + foreign);   // the path as it is
    EXPECT_EQ(form->WallPaperPicture->Canvas().Pixels(57, 43), RGB(200, 200, 0));
    EXPECT_EQ(CatalogueState.AppliedGroup, 1);   // the applied numbers stay
}

// The converted wallpaper's path is upper-cased letter by letter, so only a comparison that
// ignores case can match it to group 2, picture 1 (Green).
TEST_F(MainFormTest, TheConvertedWallpaperCountsAsOursInAnyLetterCase) {
    CatalogueState.AppliedGroup = 2;
    CatalogueState.AppliedPicture = 1;
    CatalogueState.NumberOfGroups = 3;
    std::string converted = WindowsDirectory() + kConvertedWallpaperName;
    for (char& c : converted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    setDesktopWallpaper(converted);
    open();
    EXPECT_EQ(CatalogueState.CurrentGroup, 2);
    EXPECT_EQ(selectedCaption(*form->PicturesList), "Green");
}

// With an applied group of 9 and only 3 groups, both applied numbers fall back to 1, which selects
// Red.
TEST_F(MainFormTest, AnAppliedGroupBeyondTheCatalogueStartsFromTheFirstGroup) {
    CatalogueState.AppliedGroup = 9;
    CatalogueState.AppliedPicture = 4;
    CatalogueState.NumberOfGroups = 3;
    setDesktopWallpaper(red);
    open();
    EXPECT_EQ(CatalogueState.AppliedGroup, 1);
    EXPECT_EQ(CatalogueState.AppliedPicture, 1);
    EXPECT_EQ(selectedCaption(*form->PicturesList), "Red");
}

// The pictures list sorts by caption (Blue, Red), so the first row selected is Blue, although Blue
// is catalogue picture 2; clicking Red then gives CurrentPicture 1 and its `dmCentre` button.
TEST_F(MainFormTest, ClickingAGroupShowsItsPicturesAndTheFirstPicture) {
    CatalogueState.NumberOfGroups = 3;
    open();
    click(*form->GroupsList, "Zebras");
    EXPECT_EQ(CatalogueState.CurrentGroup, 1);
    EXPECT_EQ(listCaptions(*form->PicturesList), (std::vector<std::string> {"Blue", "Red"}));
    EXPECT_EQ(selectedCaption(*form->PicturesList), "Blue");
    EXPECT_EQ(PreviewedFileName, blue);
    click(*form->PicturesList, "Red");
    EXPECT_EQ(CatalogueState.CurrentPicture, 1);
    EXPECT_EQ(PreviewedFileName, red);
    EXPECT_TRUE(form->CentreToolButton->Down());

    // An empty group leaves nothing to apply or preview: Button2 is disabled and the preview is
    // hidden.
    click(*form->GroupsList, "Empty");
    EXPECT_EQ(form->PicturesList->Items().Count(), 0);
    EXPECT_FALSE(form->Button2->isEnabled());
    EXPECT_FALSE(form->WallPaperPicture->Visible());
}

// A group filled to `MaxPicturesPerGroup` gives the status bar its longest picture count. The same
// checks run at the user's font and at 1.5 times its point size.
TEST_F(MainFormTest, TheStatusBarShowsAFullGroupsCountWholeInTheUsersFontAndALargerOne) {
    std::vector<CataloguePicture> pictures;
    for (int m = 1; m <= MaxPicturesPerGroup; ++m) pictures.push_back({red, "Picture " + std::to_string(m), dmCentre});
    writeTestCatalogue({{"Full", "1", pictures}});
    CatalogueState.NumberOfGroups = 1;
    setDesktopWallpaper(red);   // the window opens on the applied picture and previews it
    const QFont usual = QApplication::font();
    // The destructor puts the application font back even when an `ASSERT` leaves the loop early.
    struct FontBack {
        QFont font;
        ~FontBack() { QApplication::setFont(font); }
    } fontBack {usual};
    QFont larger = usual;
    larger.setPointSizeF(usual.pointSizeF() * 1.5);
    for (const QFont& font : {usual, larger}) {
        SCOPED_TRACE(font.pointSizeF());
        QApplication::setFont(font);
        // Reset on each pass so that both windows open on the same applied picture and preview it
        // again.
        CatalogueState.AppliedGroup = CatalogueState.AppliedPicture = 1;
        PreviewedFileName.clear();
        open();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(form->StatusBar1->Panel(1).Text(), "Size : 1024x768");
        EXPECT_EQ(form->StatusBar1->Panel(2).Text(), "No. of pics : 400");
        const auto panels = form->StatusBar1->findChildren<QLabel*>();
        ASSERT_EQ(panels.size(), 3);
        EXPECT_EQ(panels[2]->font().pointSizeF(), font.pointSizeF());
        EXPECT_TRUE(showsWhole(*panels[1]));
        EXPECT_TRUE(showsWhole(*panels[2]));
        EXPECT_LE(panels[2]->mapTo(form.get(), panels[2]->rect().bottomRight()).x(), form->rect().right());
        // Same teardown order as in `TearDown`, so the next pass builds fresh windows.
        favourites.reset();
        form.reset();
        FavouritesForm = nullptr;
    }
}

// Each double click writes the group's flag ("1" to "0", then back again) and swaps the group's
// icon; the pictures shown stay the same.
TEST_F(MainFormTest, DoubleClickingAGroupFlipsItsEnabledStateOnly) {
    CatalogueState.NumberOfGroups = 3;
    open();
    click(*form->GroupsList, "Zebras");
    const auto before = listCaptions(*form->PicturesList);
    form->GroupsListDblClick();
    EXPECT_EQ(CatalogueText(cfFlags, 1, 1), "0");
    EXPECT_EQ(form->GroupsList->Selected()->ImageIndex(), kImageDisabledGroup);
    form->GroupsListDblClick();
    EXPECT_EQ(CatalogueText(cfFlags, 1, 1), "1");
    EXPECT_EQ(form->GroupsList->Selected()->ImageIndex(), kImageEnabledGroup);
    EXPECT_EQ(listCaptions(*form->PicturesList), before);
}

// The display-mode buttons are exclusive: Tile replaces Centre. Grey scale and favourite are OR'd
// onto the mode, so the stored flags accumulate to `dmTile | dmGreyScale | dmFavourite`.
TEST_F(MainFormTest, ToolButtonsChangeTheSelectedPicturesAndTheFavouriteIcon) {
    CatalogueState.NumberOfGroups = 3;
    open();
    click(*form->GroupsList, "Zebras");
    click(*form->PicturesList, "Red");
    form->TileToolButton->click();
    EXPECT_EQ(CatalogueInteger(cfFlags, 2, 1), dmTile);
    EXPECT_TRUE(form->TileToolButton->Down());
    EXPECT_FALSE(form->CentreToolButton->Down());
    form->GreyScaleToolButton->click();
    EXPECT_EQ(CatalogueInteger(cfFlags, 2, 1), dmTile | dmGreyScale);
    // The favourite command also changes the picture's icon and adds one entry to the favourites
    // window set up by `open()`.
    form->ToolButton14->click();
    EXPECT_EQ(CatalogueInteger(cfFlags, 2, 1), dmTile | dmGreyScale | dmFavourite);
    EXPECT_EQ(form->PicturesList->Selected()->ImageIndex(), kImageFavourite);
    EXPECT_EQ(favourites->PicturesList->Items().Count(), 1);
}

// The fake conversion is delayed by 300 ms, and the timer presses Apply 50 ms into it, while
// `RenderPreview` is still waiting. The wallpaper then has to become the converted file within 200
// polls of 10 ms each, which is about two seconds.
TEST_F(MainFormTest, ApplyPressedWhileAPreviewWaitsForTheConverterIsAppliedAfterIt) {
    CatalogueState.NumberOfGroups = 3;
    open();
    click(*form->GroupsList, "Zebras");
    click(*form->PicturesList, "Red");
    useFakeConverter();
    form->GreyScaleToolButton->click();   // applying it now takes the converter too
    setenv("FAKE_CONVERT_DELAY_MS", "300", 1);
    const std::string gif = (folder / "other.gif").string();
    std::ofstream(gif) << "a picture for the converter";
    UINT_PTR timer = 0;
    // The timer stops itself before clicking, so it fires only once.
    timer = parlune::platform::startCallbackTimer(50, [&] {
        parlune::platform::stopCallbackTimer(timer);
        form->Button2->click();   // inside the preview's wait
    });
    RenderPreview(dmCentre, gif, *form->WallPaperPicture, *form->StatusBar1);
    unsetenv("FAKE_CONVERT_DELAY_MS");
    // Reads the wallpaper value that `setDesktopWallpaper` writes.
    auto wallpaper = [] { return ReadRegString(std::string("\\") + kDesktopKey, kWallPaperValue); };
    const std::string converted = WindowsDirectory() + kConvertedWallpaperName;
    for (int i = 0; i < 200 && wallpaper() != converted; ++i) {
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(wallpaper(), converted);
    EXPECT_EQ(CatalogueState.AppliedPicture, 1);
}

// Button1 closes the window. The test then checks the closing flag, the list flag, the freed
// registry and the values written under "Properties" and "WallPaper".
TEST_F(MainFormTest, ClosingSavesTheSettingsAndEndsTheLoop) {
    // Ending the loop ends the application object for good: in a process of its own.
    if (!inProcessOfItsOwn()) return;
    CatalogueState.NumberOfGroups = 3;
    open();
    click(*form->GroupsList, "Zebras");
    form->ToolButton14->click();   // sets the applied numbers to 1
    Settings.ChangeInterval = 17;
    form->Button1->click();
    EXPECT_TRUE(ClosingDown);
    EXPECT_FALSE(PicturesListReady);
    EXPECT_EQ(SettingsRegistry, nullptr);
    EXPECT_EQ(rawRead("Properties", "ChangeInterval"), "17");
    EXPECT_EQ(rawRead("WallPaper", "AppliedGroup"), "1");
    EXPECT_TRUE(Application->Terminated());
    // The quit message it posted is taken here: left in the queue, it would end the next
    // test's waits (a conversion's among them) at their first look.
    bool quitPosted = false;
    // Messages are drained until WM_QUIT is found or the queue is empty, so the check fails if
    // closing never posted one.
    for (MSG message; !quitPosted && PeekMessage(&message, 0, 0, 0, PM_REMOVE);)
        quitPosted = message.message == WM_QUIT;
    EXPECT_TRUE(quitPosted);
}

}  // namespace
}  // namespace parlune::test

// The favourites window offscreen beside the main window: its design, the list refilled
// on activation, "&Remove" taking only the mark off the selected favourites (never off
// another picture), selecting a favourite moving the main window to it, a double click
// applying it, and the ways it closes.
#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>

#include "catalogue/Favourites.h"
#include "catalogue/GroupOperations.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/Wallpaper.h"
#include "platform/desktop/Desktop.h"
#include "configui/main/tests/MainWindowFixture.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "toolkit/app/Application.h"

namespace parlune::test {
namespace {

class FavouritesFormTest : public MainWindowTest {
protected:
    // "Beach": Sand (favourite, stretched, sharpened, grey), Shells; "City": Lights
    // (favourite), Roofs (favourite).
    void openFavourites() {
        openWindow({{"Beach", "1", {{path("a.bmp"), "Sand", dmFavourite | dmStretch | dmSharpen | dmGreyScale},
                                    {path("b.bmp"), "Shells"}}},
                    {"City", "0", {{path("c.bmp"), "Lights", dmFavourite}, {path("a.bmp"), "Roofs", dmFavourite}}}});
        favouritesWindow->FormActivate();
    }
    TListView& list() { return *favouritesWindow->PicturesList; }
    void selectFavourites(const std::vector<std::string>& captions) {
        list().ClearSelection();
        for (const std::string& caption : captions) list().FindCaption(0, caption, false, true, false)->SetSelected(true);
    }
};

TEST_F(FavouritesFormTest, LooksAsDesigned) {
    openWindow();
    TFavouritesForm& form = *favouritesWindow;
    EXPECT_EQ(form.windowTitle(), "Favourite Pictures");
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_GE(form.width(), 278);
    EXPECT_GE(form.height(), 176);
    EXPECT_TRUE(form.PicturesList->MultiSelect());
    EXPECT_TRUE(form.PicturesList->ReadOnly());
    EXPECT_EQ(form.RemoveButton->text(), "&Remove");
    EXPECT_EQ(form.CloseButton->text(), "&Close");
}

TEST_F(FavouritesFormTest, ActivationListsEveryFavouriteOfEveryGroup) {
    openFavourites();
    EXPECT_EQ(captions(list()), (std::vector<std::string> {"Lights", "Roofs", "Sand"}));
    // A mark set elsewhere shows at the next activation.
    PutCatalogueField(cfFlags, 3, 1, Variant(dmFavourite));
    favouritesWindow->show();
    favouritesWindow->activateWindow();
    QTRY_COMPARE(list().Items().Count(), 4);
}

TEST_F(FavouritesFormTest, RemoveTakesOnlyTheMarkOffTheSelectedFavourites) {
    openFavourites();
    CatalogueState.AppliedGroup = CatalogueState.AppliedPicture = 2;
    selectFavourites({"Sand", "Roofs"});
    favouritesWindow->RemoveButton->click();
    EXPECT_EQ(storedPictures(1)[0].method, dmStretch | dmSharpen | dmGreyScale);
    EXPECT_EQ(storedPictures(2)[1].method, 0);
    EXPECT_EQ(storedPictures(2)[0].method, dmFavourite);
    EXPECT_EQ(captions(list()), std::vector<std::string> {"Lights"});
    EXPECT_EQ(CatalogueState.AppliedGroup, 1);
    // The main window (moved to the last favourite selected) shows the new icons.
    ASSERT_EQ(CatalogueState.CurrentGroup, 2);
    EXPECT_EQ(window->PicturesList->FindCaption(0, "Roofs", false, true, false)->ImageIndex(), kImagePicture);
    EXPECT_EQ(window->PicturesList->FindCaption(0, "Lights", false, true, false)->ImageIndex(), kImageFavourite);
    EXPECT_EQ(list().ColumnWidth(), list().Width() - 5);

    // Eight or more left: the column leaves room for the scroll bar.
    std::vector<CataloguePicture> many;
    for (int k = 1; k <= 9; ++k) many.push_back({path("a.bmp"), "Star " + std::to_string(k), dmFavourite});
    window.reset();
    openWindow({{"Stars", "1", many}});
    favouritesWindow->FormActivate();
    selectFavourites({"Star 1"});
    favouritesWindow->RemoveButton->click();
    EXPECT_EQ(list().Items().Count(), 8);
    EXPECT_EQ(list().ColumnWidth(), list().Width() - 22);
}

TEST_F(FavouritesFormTest, AnItemThatNoLongerNamesItsFavouriteChangesNothing) {
    openFavourites();
    // Behind the window, "Roofs" lost its mark and "Lights" was renamed.
    PutCatalogueField(cfFlags, 3, 2, Variant(0));
    PutCatalogueField(cfInfo, 2, 2, Variant("Neon"));
    selectFavourites({"Roofs", "Lights"});
    CatalogueState.CurrentGroup = 1;
    favouritesWindow->RemoveButton->click();
    EXPECT_EQ(storedPictures(2)[0].method, dmFavourite);
    EXPECT_EQ(storedPictures(2)[1].method, 0);
}

TEST_F(FavouritesFormTest, AnOpenWindowFollowsTheRenumberingOfGroups) {
    openFavourites();
    favouritesWindow->show();
    // "Beach" goes: "City" becomes group 1, and the open list says so at once.
    TListItem* beach = window->GroupsList->FindCaption(0, "Beach", false, true, false);
    beach->SetSelected(true);
    MessageBoxAnswers boxes {{true}};
    RemoveGroup();
    EXPECT_EQ(captions(list()), (std::vector<std::string> {"Lights", "Roofs"}));
    selectFavourites({"Roofs"});
    favouritesWindow->RemoveButton->click();
    EXPECT_EQ(storedPictures(1)[1].method, 0);
    EXPECT_EQ(storedPictures(1)[0].method, dmFavourite);
}

TEST_F(FavouritesFormTest, SelectingAFavouriteMovesTheMainWindowToIt) {
    openFavourites();
    selectFavourites({"Roofs"});
    EXPECT_EQ(CatalogueState.CurrentGroup, 2);
    EXPECT_EQ(CatalogueState.CurrentPicture, 2);
    ASSERT_NE(window->GroupsList->Selected(), nullptr);
    EXPECT_EQ(window->GroupsList->Selected()->Caption(), "City");
    EXPECT_EQ(captions(*window->PicturesList), (std::vector<std::string> {"Lights", "Roofs"}));
    ASSERT_NE(window->PicturesList->Selected(), nullptr);
    EXPECT_EQ(window->PicturesList->Selected()->Caption(), "Roofs");
    EXPECT_TRUE(GroupsListReady);

    // A group whose name no groups-list item carries (renamed behind the window's back)
    // is selected by its number.
    PutCatalogueField(cfName, 1, 1, Variant("Seaside"));
    selectFavourites({"Sand"});
    EXPECT_EQ(CatalogueState.CurrentGroup, 1);
    ASSERT_NE(window->GroupsList->Selected(), nullptr);
    EXPECT_EQ(window->GroupsList->Selected()->Caption(), "Beach");
}

TEST_F(FavouritesFormTest, ADoubleClickAppliesTheFavourite) {
    writeBmp(folder / "c.bmp", 32, 24);
    openFavourites();
    selectFavourites({"Lights"});
    favouritesWindow->show();
    QTest::mouseDClick(list().viewport(), Qt::LeftButton, Qt::NoModifier,
                       list().visualRect(list().model()->index(list().Selected()->Index(), 0)).center());
    EXPECT_EQ(ReadRegString(std::string("\\") + kDesktopKey, kWallPaperValue), path("c.bmp"));
}

TEST_F(FavouritesFormTest, CloseAndEscapeCloseIt) {
    openWindow();
    for (const bool escape : {false, true}) {
        favouritesWindow->show();
        ASSERT_TRUE(favouritesWindow->isVisible());
        if (escape)
            QTest::keyClick(favouritesWindow.get(), Qt::Key_Escape);
        else
            favouritesWindow->CloseButton->click();
        EXPECT_FALSE(favouritesWindow->isVisible());
    }
}

// Above the main window that owns it, as the program shows it, the favourites window
// answers F1 with its own topic alone; back in the main window, F1 gives the main
// window's.
TEST_F(FavouritesFormTest, F1OpensTheHelpAtTheActiveWindowsTopic) {
    openFavourites();
    favouritesWindow->setParent(window.get(), favouritesWindow->windowFlags());
    const std::filesystem::path help = folder / "parlune-help.html";
    std::ofstream(help) << "<html></html>";
    Application->HelpFile = help.string();
    const std::string page = DesktopOpenerRecorder::uri(help);
    favouritesWindow->show();
    favouritesWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(favouritesWindow.get()));
    {
        DesktopOpenerRecorder browser;
        QTest::keyClick(favouritesWindow->PicturesList, Qt::Key_F1);
        EXPECT_EQ(browser.waitForRun(), std::vector<std::string>{page + "#context-1006"});
        EXPECT_EQ(browser.runs().size(), 1u);
    }
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    {
        DesktopOpenerRecorder browser;
        QTest::keyClick(window->GroupsList, Qt::Key_F1);
        EXPECT_EQ(browser.waitForRun(), std::vector<std::string>{page + "#context-1008"});
        EXPECT_EQ(browser.runs().size(), 1u);
    }
    Application->HelpFile.clear();
}

}  // namespace
}  // namespace parlune::test

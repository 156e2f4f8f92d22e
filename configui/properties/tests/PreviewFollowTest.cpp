// The main window's preview follows the "Preview" option as soon as the dialog stores it:
// hidden when it is switched off, shown again with the current picture drawn when it is
// switched back on.
#include <QApplication>
#include <QPushButton>

#include "catalogue/CatalogueState.h"
#include "catalogue/Preview.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/CatalogueUiFixture.h"
#include "configui/properties/ProgramArguments.h"
#include "configui/properties/PropertiesForm.h"
#include "platform/desktop/tests/TestPicture.h"
#include "tests/support/TestEnvironment.h"

namespace {

class PreviewFollows : public parlune::test::CatalogueUiTest {
protected:
    void SetUp() override {
        CatalogueUiTest::SetUp();
        SetProgramArguments({});
        picture = (parlune::test::freshFolder("pictures") / "pattern.bmp").string();
        parlune::test::writePicture(parlune::test::patternPicture(8, 6), picture);
        writeCatalogue({{"group", "1", {{picture, "pattern", 0}}}});
        CatalogueState.CurrentGroup = 1;
        CatalogueState.CurrentPicture = 1;
        CatalogueState.NumberOfPictures = 1;
        dialog = std::make_unique<TPropertiesForm>();
    }
    void TearDown() override {
        dialog.reset();
        SetProgramArguments({});
        CatalogueUiTest::TearDown();
    }
    // Opens the dialog, sets the option's item and presses "&OK".
    void storePreview(bool on) {
        dialog->show();
        QApplication::processEvents();
        dialog->GeneralListView->SetOn(0, on);
        dialog->Button1->click();
        QApplication::processEvents();
    }

    std::string picture;
    std::unique_ptr<TPropertiesForm> dialog;
};

TEST_F(PreviewFollows, OffHidesThePreviewAndOnShowsTheCurrentPicture) {
    form.WallPaperPicture->SetVisible(true);
    storePreview(false);
    EXPECT_FALSE(form.WallPaperPicture->Visible());
    EXPECT_TRUE(PreviewedFileName.empty());

    storePreview(true);
    EXPECT_TRUE(form.WallPaperPicture->Visible());
    EXPECT_EQ(PreviewedFileName, picture);
    EXPECT_EQ(form.StatusBar1->Panel(0).Text(), "Filename: " + picture);
    EXPECT_EQ(form.StatusBar1->Panel(1).Text(), "Size : 8x6");

    // Already shown: nothing is drawn again.
    PreviewedFileName = "kept";
    storePreview(true);
    EXPECT_EQ(PreviewedFileName, "kept");
}

TEST_F(PreviewFollows, AnEmptyGroupShowsTheBoxWithoutDrawing) {
    CatalogueState.NumberOfPictures = 0;
    form.WallPaperPicture->SetVisible(false);
    storePreview(true);
    EXPECT_TRUE(form.WallPaperPicture->Visible());
    EXPECT_TRUE(PreviewedFileName.empty());
}

TEST_F(PreviewFollows, NotInScreenSaverSettingsMode) {
    SetProgramArguments({"/screensaver"});
    form.WallPaperPicture->SetVisible(true);
    storePreview(false);
    EXPECT_TRUE(form.WallPaperPicture->Visible());
    EXPECT_FALSE(Settings.Preview);
}

}  // namespace

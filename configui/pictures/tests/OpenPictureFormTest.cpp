// The picture chooser offscreen: its design, the folder it opens in, the eight filters
// and the caret they leave, the preview of the file under the caret, moving between
// folders, and the answer every way of closing it leaves.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "catalogue/DialogFlags.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/CatalogueUiFixture.h"
#include "configui/pictures/OpenPictureForm.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/BmpFile.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

void writeBmp(const fs::path& path, int width, int height) {
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(width, height);
    const std::vector<std::uint8_t> bytes = writeBmpFile(picture);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> listed(const TFileListBox& files) {
    std::vector<std::string> names;
    for (int i = 0; i < files.Count(); ++i) names.push_back(files.Item(i));
    return names;
}

std::vector<std::string> selected(const TFileListBox& files) {
    std::vector<std::string> names;
    for (int i = 0; i < files.Count(); ++i)
        if (files.Selected(i)) names.push_back(files.Item(i));
    return names;
}

class OpenPictureFormTest : public CatalogueUiTest {
protected:
    void SetUp() override {
        CatalogueUiTest::SetUp();
        unsetenv("DISPLAY");
        setenv("PARLUNE_SCREEN", "1024x768", 1);
        folder = freshFolder("chooser");
        writeBmp(folder / "beach.bmp", 64, 48);
        writeBmp(folder / "Cliffs.BMP", 32, 32);
        for (const char* name : {"dawn.jpg", "fog.tif", "moon.gif", "old.pcx", "plan.wmf", "shape.emf", "notes.txt",
                                 "scan.tiff", "photo.jpeg"})
            std::ofstream(folder / name) << "x";
        fs::create_directories(folder / "Summer");
        fs::create_directories(folder / ".hidden");
        writeBmp(folder / "Summer" / "sun.bmp", 8, 8);
        Settings.PictureLoadPath = folder.string() + "/";
        DialogCancelled = false;
        chooser = std::make_unique<TOpenPictureForm>();
    }
    void TearDown() override {
        chooser.reset();
        unsetenv("PARLUNE_SCREEN");
        CatalogueUiTest::TearDown();
    }
    // The folder list's entries, as shown, without the indentation.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < chooser->DirectoryListBox1->count(); ++i)
            entries.push_back(chooser->DirectoryListBox1->item(i)->text().trimmed().toStdString());
        return entries;
    }

    fs::path folder;
    std::unique_ptr<TOpenPictureForm> chooser;
};

TEST_F(OpenPictureFormTest, LooksAsDesigned) {
    EXPECT_EQ(chooser->windowTitle(), "Open picture(s)");
    EXPECT_GE(chooser->width(), 553);
    EXPECT_GE(chooser->height(), 255);
    EXPECT_EQ(chooser->minimumSize(), chooser->maximumSize());
    EXPECT_FALSE(chooser->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(chooser->Label2->text(), "File &name:");
    EXPECT_EQ(chooser->Label3->text(), "Files of &type:");
    EXPECT_EQ(chooser->FileNameText->text(), "*.*");
    EXPECT_EQ(chooser->Button1->text(), "&Open");
    EXPECT_TRUE(chooser->Button1->isDefault());
    EXPECT_EQ(chooser->Button2->text(), "&Cancel");
    EXPECT_EQ(chooser->GroupBox1->title(), "Picture Preview");
    EXPECT_EQ(chooser->Panel1->text(), "(None)");
    EXPECT_EQ(chooser->PreviewCheck->text(), "Preview Enabled");
    EXPECT_TRUE(chooser->PreviewCheck->isChecked());
    ASSERT_EQ(chooser->StatusBar1->PanelCount(), 2);
    EXPECT_EQ(chooser->StatusBar1->Panel(0).Text(), "To select more than one picture, hold down the mouse button and drag.");
    EXPECT_EQ(chooser->StatusBar1->Panel(1).Text(), "Size :");
    EXPECT_EQ(chooser->FileListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QStringList filters {"All picture formats",  "Windows Bitmap (*.bmp)", "Tiff (*.tif)", "Gif (*.gif)",
                               "Jpeg (*.jpg)", "PaintBrush (*.pcx)", "Windows Metafile", "Windows E-Metafile"};
    ASSERT_EQ(chooser->FilterComboBox1->count(), filters.size());
    for (int i = 0; i < filters.size(); ++i) EXPECT_EQ(chooser->FilterComboBox1->itemText(i), filters[i]);
}

TEST_F(OpenPictureFormTest, EachFilterListsItsKindAndPutsTheCaretOnTheSecondFile) {
    chooser->show();
    struct Case {
        int filter;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        // Letter case is ignored; four-letter extensions are not among the kinds.
        {1, {"Cliffs.BMP", "beach.bmp"}},
        {2, {"fog.tif"}},
        {3, {"moon.gif"}},
        {4, {"dawn.jpg"}},
        {5, {"old.pcx"}},
        {6, {"plan.wmf"}},
        {7, {"shape.emf"}},
        {0, {"Cliffs.BMP", "beach.bmp", "dawn.jpg", "fog.tif", "moon.gif", "old.pcx", "plan.wmf", "shape.emf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        chooser->FilterComboBox1->setCurrentIndex(c.filter);
        EXPECT_EQ(listed(chooser->FileListBox1), c.files);
        EXPECT_EQ(chooser->FileListView->count(), static_cast<int>(c.files.size()));
        EXPECT_EQ(chooser->ItemIndex(), c.files.size() > 1 ? 1 : -1);
        EXPECT_TRUE(selected(chooser->FileListBox1).empty());
    }
}

TEST_F(OpenPictureFormTest, OpensInTheSavedFolderOrTheHomeFolder) {
    chooser->show();
    EXPECT_EQ(chooser->Directory(), folder.string());
    EXPECT_EQ(chooser->FolderLabel->toolTip().toStdString(), folder.string());
    // The first file is selected and under the caret; hidden folders are not listed.
    EXPECT_EQ(selected(chooser->FileListBox1), std::vector<std::string> {"Cliffs.BMP"});
    EXPECT_EQ(chooser->ItemIndex(), 0);
    EXPECT_EQ(chooser->FileNameText->text(), "Cliffs.BMP");
    EXPECT_EQ(folderEntries().back(), "Summer");
    EXPECT_EQ(folderEntries().front(), "/");
    // The places: the home folder first, and "/".
    ASSERT_GE(chooser->DriveComboBox1->count(), 2);
    EXPECT_EQ(chooser->DriveComboBox1->itemText(1), "File system (/)");
    chooser->hide();

    Settings.PictureLoadPath = (folder / "gone").string();
    chooser->show();
    const std::string home = defaultPictureLoadPath();
    EXPECT_EQ(chooser->Directory() + "/", home);
    EXPECT_EQ(Settings.PictureLoadPath + "/", home);
    EXPECT_EQ(chooser->DriveComboBox1->currentIndex(), 0);
}

TEST_F(OpenPictureFormTest, TheFileUnderTheCaretIsPreviewedWhileTheBoxIsTicked) {
    chooser->show();
    EXPECT_TRUE(chooser->WallPaperPicture->Visible());
    EXPECT_EQ(chooser->StatusBar1->Panel(1).Text(), "Size : 32x32");
    chooser->FileListView->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(chooser->StatusBar1->Panel(1).Text(), "Size : 64x48");
    EXPECT_EQ(chooser->FileNameText->text(), "beach.bmp");

    // Unticked: the image goes and nothing is drawn; ticked again, it is drawn at once.
    QTest::mouseClick(chooser->PreviewCheck, Qt::LeftButton);
    EXPECT_FALSE(chooser->WallPaperPicture->Visible());
    chooser->FileListView->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(chooser->StatusBar1->Panel(1).Text(), "Size : 64x48");
    QTest::mouseClick(chooser->PreviewCheck, Qt::LeftButton);
    EXPECT_TRUE(chooser->WallPaperPicture->Visible());
    EXPECT_EQ(chooser->StatusBar1->Panel(1).Text(), "Size : 32x32");

    // A file that is no picture: "Size : NA", and "(None)" shows where the image was.
    std::ofstream(folder / "broken.bmp") << "not a bitmap";
    chooser->SetDirectory(folder.string());
    chooser->FileListView->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(chooser->FileListBox1.Item(1), "beach.bmp");
    chooser->FileListView->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(chooser->FileListBox1.Item(2), "broken.bmp");
    EXPECT_EQ(chooser->StatusBar1->Panel(1).Text(), "Size : NA");
    EXPECT_FALSE(chooser->WallPaperPicture->Visible());
}

TEST_F(OpenPictureFormTest, FoldersAreEnteredFromTheFolderListThePlacesAndTheNameBox) {
    chooser->show();
    // A subfolder, opened from the folder list.
    QListWidgetItem* summer = chooser->DirectoryListBox1->item(chooser->DirectoryListBox1->count() - 1);
    emit chooser->DirectoryListBox1->itemActivated(summer);
    EXPECT_EQ(chooser->Directory(), (folder / "Summer").string());
    EXPECT_EQ(listed(chooser->FileListBox1), std::vector<std::string> {"sun.bmp"});
    // Back up to the parent, its entry above.
    const int parentRow = chooser->DirectoryListBox1->count() - 2;
    emit chooser->DirectoryListBox1->itemActivated(chooser->DirectoryListBox1->item(parentRow));
    EXPECT_EQ(chooser->Directory(), folder.string());
    // The root place.
    emit chooser->DriveComboBox1->activated(1);
    EXPECT_EQ(chooser->Directory(), "/");
    EXPECT_EQ(folderEntries().front(), "/");
    // A folder typed into the name box, then "&Open": the chooser goes there and stays open.
    chooser->FileNameText->setText(QString::fromStdString((folder / "Summer").string()));
    chooser->Button1->click();
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->Directory(), (folder / "Summer").string());
    // A folder that cannot be read is not entered.
    chooser->SetDirectory((folder / "missing").string());
    EXPECT_EQ(chooser->Directory(), (folder / "Summer").string());
}

TEST_F(OpenPictureFormTest, OpenTakesTheSelectedFilesAndRemembersTheFolder) {
    // (No previews: most of these files are no pictures.)
    chooser->PreviewCheck->setChecked(false);
    chooser->show();
    chooser->FileListView->selectAll();
    DialogCancelled = true;
    chooser->Button1->click();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_FALSE(DialogCancelled);
    EXPECT_EQ(Settings.PictureLoadPath, folder.string());
    EXPECT_EQ(selected(chooser->FileListBox1).size(), 8u);

    // A file's name typed into the name box is chosen alone.
    chooser->show();
    chooser->FileNameText->setText("moon.gif");
    chooser->Button1->click();
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(selected(chooser->FileListBox1), std::vector<std::string> {"moon.gif"});

    // No file under the caret (an empty folder): "&Open" does nothing.
    Settings.PictureLoadPath = freshFolder("chooser-empty").string();
    chooser->show();
    DialogCancelled = true;
    chooser->Button1->click();
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(DialogCancelled);
}

TEST_F(OpenPictureFormTest, EveryOtherWayOutIsCancel) {
    using Action = std::function<void(TOpenPictureForm&)>;
    const std::pair<const char*, Action> ways[] = {
        {"Cancel", [](TOpenPictureForm& f) { f.Button2->click(); }},
        {"Escape", [](TOpenPictureForm& f) { QTest::keyClick(f.FileListView, Qt::Key_Escape); }},
        {"closed by the window manager", [](TOpenPictureForm& f) { f.close(); }},
    };
    for (const auto& [name, act] : ways) {
        SCOPED_TRACE(name);
        Settings.PictureLoadPath = folder.string();
        chooser->show();
        emit chooser->DirectoryListBox1->itemActivated(
            chooser->DirectoryListBox1->item(chooser->DirectoryListBox1->count() - 1));
        DialogCancelled = false;
        act(*chooser);
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_TRUE(DialogCancelled);
        // The folder reached is remembered all the same.
        EXPECT_EQ(Settings.PictureLoadPath, (folder / "Summer").string());
    }
}

}  // namespace
}  // namespace parlune::test

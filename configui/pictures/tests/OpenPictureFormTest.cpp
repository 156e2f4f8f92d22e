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
#include <sstream>
#include <tuple>

#include "catalogue/DialogFlags.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/CatalogueEditFixture.h"
#include "catalogue/tests/ConverterFolder.h"
#include "configui/pictures/OpenPictureForm.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/app/Application.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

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

class OpenPictureFormTest : public CatalogueEditTest {
protected:
    void SetUp() override {
        CatalogueEditTest::SetUp();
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
        dialog = std::make_unique<TOpenPictureForm>();
    }
    void TearDown() override {
        dialog.reset();
        unsetenv("PARLUNE_SCREEN");
        unsetenv("FAKE_CONVERT_LOG");
        ProgramFolder.clear();
        CatalogueEditTest::TearDown();
    }
    // The folder list's entries, as shown, without the indentation.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> entries;
        for (int i = 0; i < dialog->DirectoryListBox1->count(); ++i)
            entries.push_back(dialog->DirectoryListBox1->item(i)->text().trimmed().toStdString());
        return entries;
    }

    fs::path folder;
    std::unique_ptr<TOpenPictureForm> dialog;
};

TEST_F(OpenPictureFormTest, LooksAsDesigned) {
    EXPECT_EQ(dialog->windowTitle(), "Open picture(s)");
    EXPECT_GE(dialog->width(), 553);
    EXPECT_GE(dialog->height(), 255);
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->Label2->text(), "File &name:");
    EXPECT_EQ(dialog->Label3->text(), "Files of &type:");
    EXPECT_EQ(dialog->FileNameText->text(), "*.*");
    EXPECT_EQ(dialog->Button1->text(), "&Open");
    EXPECT_TRUE(dialog->Button1->isDefault());
    EXPECT_EQ(dialog->Button2->text(), "&Cancel");
    EXPECT_EQ(dialog->GroupBox1->title(), "Picture Preview");
    EXPECT_EQ(dialog->Panel1->text(), "(None)");
    EXPECT_EQ(dialog->PreviewCheck->text(), "Preview Enabled");
    EXPECT_TRUE(dialog->PreviewCheck->isChecked());
    ASSERT_EQ(dialog->StatusBar1->PanelCount(), 2);
    EXPECT_EQ(dialog->StatusBar1->Panel(0).Text(), "To select more than one picture, hold down the mouse button and drag.");
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size :");
    // The hint shows whole in the user's font.
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const auto panels = dialog->StatusBar1->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_GE(panels[0]->width(), panels[0]->sizeHint().width());
    dialog->hide();
    EXPECT_EQ(dialog->FileListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QStringList filters {"All picture formats",  "Windows Bitmap (*.bmp)", "Tiff (*.tif)", "Gif (*.gif)",
                               "Jpeg (*.jpg)", "PaintBrush (*.pcx)", "Windows Metafile", "Windows E-Metafile"};
    ASSERT_EQ(dialog->FilterComboBox1->count(), filters.size());
    for (int i = 0; i < filters.size(); ++i) EXPECT_EQ(dialog->FilterComboBox1->itemText(i), filters[i]);
}

TEST_F(OpenPictureFormTest, EachFilterListsItsKindAndPutsTheCaretOnTheSecondFile) {
    dialog->show();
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
        dialog->FilterComboBox1->setCurrentIndex(c.filter);
        EXPECT_EQ(listed(dialog->FileListBox1), c.files);
        EXPECT_EQ(dialog->FileListView->count(), static_cast<int>(c.files.size()));
        EXPECT_EQ(dialog->ItemIndex(), c.files.size() > 1 ? 1 : -1);
        EXPECT_TRUE(selected(dialog->FileListBox1).empty());
    }
}

TEST_F(OpenPictureFormTest, OpensInTheSavedFolderOrTheHomeFolder) {
    dialog->show();
    EXPECT_EQ(dialog->Directory(), folder.string());
    EXPECT_EQ(dialog->FolderLabel->toolTip().toStdString(), folder.string());
    // The first file is selected and under the caret; hidden folders are not listed.
    EXPECT_EQ(selected(dialog->FileListBox1), std::vector<std::string> {"Cliffs.BMP"});
    EXPECT_EQ(dialog->ItemIndex(), 0);
    EXPECT_EQ(dialog->FileNameText->text(), "Cliffs.BMP");
    EXPECT_EQ(folderEntries().back(), "Summer");
    EXPECT_EQ(folderEntries().front(), "/");
    // The places: the home folder first, and "/".
    ASSERT_GE(dialog->DriveComboBox1->count(), 2);
    EXPECT_EQ(dialog->DriveComboBox1->itemText(1), "File system (/)");
    dialog->hide();

    Settings.PictureLoadPath = (folder / "gone").string();
    dialog->show();
    const std::string home = defaultPictureLoadPath();
    EXPECT_EQ(dialog->Directory() + "/", home);
    EXPECT_EQ(Settings.PictureLoadPath + "/", home);
    EXPECT_EQ(dialog->DriveComboBox1->currentIndex(), 0);
}

TEST_F(OpenPictureFormTest, TheFileUnderTheCaretIsPreviewedWhileTheBoxIsTicked) {
    dialog->show();
    EXPECT_TRUE(dialog->WallPaperPicture->Visible());
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 32x32");
    dialog->FileListView->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 64x48");
    EXPECT_EQ(dialog->FileNameText->text(), "beach.bmp");

    // Unticked: the image goes and nothing is drawn; ticked again, it is drawn at once.
    QTest::mouseClick(dialog->PreviewCheck, Qt::LeftButton);
    EXPECT_FALSE(dialog->WallPaperPicture->Visible());
    dialog->FileListView->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 64x48");
    QTest::mouseClick(dialog->PreviewCheck, Qt::LeftButton);
    EXPECT_TRUE(dialog->WallPaperPicture->Visible());
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 32x32");

    // A file that is no picture: "Size : NA", and "(None)" shows where the image was.
    std::ofstream(folder / "broken.bmp") << "not a bitmap";
    dialog->SetDirectory(folder.string());
    dialog->FileListView->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dialog->FileListBox1.Item(1), "beach.bmp");
    dialog->FileListView->setCurrentRow(2, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(dialog->FileListBox1.Item(2), "broken.bmp");
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : NA");
    EXPECT_FALSE(dialog->WallPaperPicture->Visible());
    // The log says why, once, however often the box is ticked again on it.
    const std::string why = "Cannot show \"" + (folder / "broken.bmp").string() + "\": it is an empty or damaged picture";
    EXPECT_EQ(logLinesWith(why).size(), 1u);
    QTest::mouseClick(dialog->PreviewCheck, Qt::LeftButton);
    QTest::mouseClick(dialog->PreviewCheck, Qt::LeftButton);
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : NA");
    EXPECT_EQ(logLinesWith(why).size(), 1u);
}

TEST_F(OpenPictureFormTest, AFolderOrAFilterWithoutPicturesClearsThePreview) {
    dialog->show();
    ASSERT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 32x32");
    ASSERT_TRUE(dialog->WallPaperPicture->Visible());
    // A folder without pictures: "(None)" in place of the last picture, and no size; the
    // box ticked off and on again draws nothing there either.
    dialog->SetDirectory(freshFolder("chooser-none").string());
    EXPECT_EQ(dialog->FileListBox1.Count(), 0);
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size :");
    EXPECT_FALSE(dialog->WallPaperPicture->Visible());
    EXPECT_TRUE(dialog->Panel1->isVisible());
    QTest::mouseClick(dialog->PreviewCheck, Qt::LeftButton);
    QTest::mouseClick(dialog->PreviewCheck, Qt::LeftButton);
    EXPECT_FALSE(dialog->WallPaperPicture->Visible());
    // Back among pictures, the first is shown again.
    dialog->SetDirectory((folder / "Summer").string());
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 8x8");
    EXPECT_TRUE(dialog->WallPaperPicture->Visible());
    // A filter that lists none of the folder's files.
    dialog->FilterComboBox1->setCurrentIndex(3);
    EXPECT_EQ(dialog->FileListBox1.Count(), 0);
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size :");
    EXPECT_FALSE(dialog->WallPaperPicture->Visible());
}

TEST_F(OpenPictureFormTest, EachStepPreviewsThroughTheConverterOnce) {
    // GIF pictures are previewed through the converter; the stand-in logs each request.
    const fs::path gifs = freshFolder("chooser-gifs");
    for (const char* name : {"a.gif", "b.gif"}) std::ofstream(gifs / name) << "x";
    const std::string log = (freshFolder("chooser-converter") / "requests.log").string();
    setenv("FAKE_CONVERT_LOG", log.c_str(), 1);
    useFakeConverter();
    // The pictures asked for, in order.
    const auto converted = [&] {
        std::vector<std::string> files;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) files.push_back(line.substr(0, line.find('|')));
        return files;
    };
    const std::string a = (gifs / "a.gif").string(), b = (gifs / "b.gif").string();

    // Opening the folder selects and previews its first file.
    Settings.PictureLoadPath = gifs.string();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(converted(), std::vector<std::string> {a});
    EXPECT_EQ(dialog->StatusBar1->Panel(1).Text(), "Size : 4x2");
    // A click on the other file, then the arrow key back.
    QListWidget& files = *dialog->FileListView;
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::NoModifier, files.visualItemRect(files.item(1)).center());
    EXPECT_EQ(dialog->FileNameText->text(), "b.gif");
    EXPECT_EQ(converted(), (std::vector<std::string> {a, b}));
    QTest::keyClick(&files, Qt::Key_Up);
    EXPECT_EQ(dialog->FileNameText->text(), "a.gif");
    EXPECT_EQ(converted(), (std::vector<std::string> {a, b, a}));
}

TEST_F(OpenPictureFormTest, APlaceTooLongForItsBoxEndsInAnEllipsis) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    TPlaceBox& places = *dialog->DriveComboBox1;
    const QString deep = "Volume (/media/someone/" + QString(80, 'x') + ")";
    places.addItem(deep);
    places.setCurrentIndex(places.count() - 1);
    const QString shown = places.DisplayedText();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_TRUE(deep.startsWith(shown.chopped(1)));
    EXPECT_LT(places.fontMetrics().horizontalAdvance(shown), places.width());
    // Painted as a box holding just that text is.
    QComboBox plain(dialog.get());
    plain.addItem(shown);
    plain.setGeometry(places.geometry());
    plain.show();
    EXPECT_EQ(places.grab().toImage(), plain.grab().toImage());
    // A place that fits shows whole.
    places.setCurrentIndex(1);
    EXPECT_EQ(places.DisplayedText(), places.currentText());
}

TEST_F(OpenPictureFormTest, FoldersAreEnteredFromTheFolderListThePlacesAndTheNameBox) {
    dialog->show();
    // A subfolder, opened from the folder list.
    QListWidgetItem* summer = dialog->DirectoryListBox1->item(dialog->DirectoryListBox1->count() - 1);
    emit dialog->DirectoryListBox1->itemActivated(summer);
    EXPECT_EQ(dialog->Directory(), (folder / "Summer").string());
    EXPECT_EQ(listed(dialog->FileListBox1), std::vector<std::string> {"sun.bmp"});
    // Back up to the parent, its entry above.
    const int parentRow = dialog->DirectoryListBox1->count() - 2;
    emit dialog->DirectoryListBox1->itemActivated(dialog->DirectoryListBox1->item(parentRow));
    EXPECT_EQ(dialog->Directory(), folder.string());
    // The root place.
    emit dialog->DriveComboBox1->activated(1);
    EXPECT_EQ(dialog->Directory(), "/");
    EXPECT_EQ(folderEntries().front(), "/");
    // A folder typed into the name box, then "&Open": the chooser goes there and stays open.
    dialog->FileNameText->setText(QString::fromStdString((folder / "Summer").string()));
    dialog->Button1->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Directory(), (folder / "Summer").string());
    // A folder that cannot be read is not entered.
    dialog->SetDirectory((folder / "missing").string());
    EXPECT_EQ(dialog->Directory(), (folder / "Summer").string());
}

// Return or Enter on a folder of the folder list opens that folder and nothing more: the
// chooser stays open on it, with nothing chosen and the folder not yet remembered.
TEST_F(OpenPictureFormTest, ReturnOnAFolderOnlyOpensIt) {
    const std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"Enter", Qt::Key_Enter, Qt::KeypadModifier},
    };
    for (const auto& [name, key, modifiers] : keys) {
        SCOPED_TRACE(name);
        Settings.PictureLoadPath = folder.string();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QListWidget& folders = *dialog->DirectoryListBox1;
        folders.setFocus();
        folders.setCurrentRow(folders.count() - 1);
        ASSERT_EQ(folders.currentItem()->text().trimmed(), "Summer");
        DialogCancelled = true;
        QTest::keyClick(&folders, key, modifiers);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(DialogCancelled);
        EXPECT_EQ(Settings.PictureLoadPath, folder.string());
        EXPECT_EQ(dialog->Directory(), (folder / "Summer").string());
        EXPECT_EQ(selected(dialog->FileListBox1), std::vector<std::string> {"sun.bmp"});
        // Back up to the parent the same way.
        folders.setCurrentRow(folders.count() - 2);
        QTest::keyClick(&folders, key, modifiers);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(DialogCancelled);
        EXPECT_EQ(dialog->Directory(), folder.string());
        dialog->Button2->click();
    }
}

// Return on a place picked from the places box's list opens that place and nothing more.
TEST_F(OpenPictureFormTest, ReturnOnAPlaceOnlyOpensIt) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    TPlaceBox& places = *dialog->DriveComboBox1;
    places.setFocus();
    places.showPopup();
    ASSERT_TRUE(places.view()->isVisible());
    places.view()->setCurrentIndex(places.model()->index(1, 0));
    DialogCancelled = true;
    QTest::keyClick(places.view(), Qt::Key_Return);
    EXPECT_FALSE(places.view()->isVisible());
    EXPECT_EQ(dialog->Directory(), "/");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(DialogCancelled);
    dialog->Button2->click();
}

// Return in the file list or the name box is "&Open": the selected files are chosen.
TEST_F(OpenPictureFormTest, ReturnAmongTheFilesOpensThem) {
    dialog->PreviewCheck->setChecked(false);
    for (const bool inNameBox : {false, true}) {
        SCOPED_TRACE(inNameBox ? "name box" : "file list");
        Settings.PictureLoadPath = (folder / "Summer").string();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QWidget* focus = inNameBox ? static_cast<QWidget*>(dialog->FileNameText) : dialog->FileListView;
        focus->setFocus();
        DialogCancelled = true;
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(DialogCancelled);
        EXPECT_EQ(selected(dialog->FileListBox1), std::vector<std::string> {"sun.bmp"});
    }
}

TEST_F(OpenPictureFormTest, OpenTakesTheSelectedFilesAndRemembersTheFolder) {
    // (No previews: most of these files are no pictures.)
    dialog->PreviewCheck->setChecked(false);
    dialog->show();
    dialog->FileListView->selectAll();
    DialogCancelled = true;
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(DialogCancelled);
    EXPECT_EQ(Settings.PictureLoadPath, folder.string());
    EXPECT_EQ(selected(dialog->FileListBox1).size(), 8u);

    // A file's name typed into the name box is chosen alone.
    dialog->show();
    dialog->FileNameText->setText("moon.gif");
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(selected(dialog->FileListBox1), std::vector<std::string> {"moon.gif"});

    // No file under the caret (an empty folder): "&Open" does nothing.
    Settings.PictureLoadPath = freshFolder("chooser-empty").string();
    dialog->show();
    DialogCancelled = true;
    dialog->Button1->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(DialogCancelled);
}

// A name typed into the name box over a highlighted file: one that names a picture (in
// the folder shown or another, by its name or its whole path, whatever the filter) is
// chosen alone; one that names nothing is answered, and the highlighted file is never
// taken in its place.
TEST_F(OpenPictureFormTest, ATypedNameIsChosenOrAnsweredNeverReplaced) {
    const std::string shown = folder.string(), summer = (folder / "Summer").string();
    struct Case {
        const char* name;
        bool highlighted;          // beach.bmp clicked first, else nothing selected
        int filter;
        std::string typed;
        std::string message;       // the box shown; none when the file is chosen
        std::string chosenFolder;  // where the chosen file is listed
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"a path in another folder", true, 0, summer + "/sun.bmp", "", summer, {"sun.bmp"}},
        {"a whole path in the folder shown", true, 0, shown + "/dawn.jpg", "", shown, {"dawn.jpg"}},
        {"a name in a subfolder", true, 0, "Summer/sun.bmp", "", summer, {"sun.bmp"}},
        {"a path up and down again", true, 0, summer + "/../Cliffs.BMP", "", shown, {"Cliffs.BMP"}},
        {"a picture the filter leaves out", true, 1, "dawn.jpg", "", shown, {"dawn.jpg"}},
        {"a typo", true, 0, "beech.bmp",
         "\"" + shown + "/beech.bmp\" cannot be added: there is no such file.", shown, {"beach.bmp"}},
        {"a typo, nothing highlighted", false, 0, "beech.bmp",
         "\"" + shown + "/beech.bmp\" cannot be added: there is no such file.", shown, {}},
        {"a path in a folder that is not there", true, 0, shown + "/Winter/snow.bmp",
         "\"" + shown + "/Winter/snow.bmp\" cannot be added: there is no such file.", shown, {"beach.bmp"}},
        {"a file that is no picture", true, 0, "notes.txt",
         "\"" + shown + "/notes.txt\" cannot be added: it is not a picture (BMP, JPEG, TIFF, GIF, PCX, WMF or EMF "
         "file).", shown, {"beach.bmp"}},
    };
    dialog->PreviewCheck->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.PictureLoadPath = shown;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        dialog->FilterComboBox1->setCurrentIndex(c.filter);
        QListWidget& files = *dialog->FileListView;
        const auto beach = files.findItems("beach.bmp", Qt::MatchExactly);
        ASSERT_EQ(beach.size(), 1);
        QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::NoModifier, files.visualItemRect(beach[0]).center());
        if (!c.highlighted)
            QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier,
                              files.visualItemRect(beach[0]).center());
        ASSERT_EQ(selected(dialog->FileListBox1),
                  c.highlighted ? std::vector<std::string> {"beach.bmp"} : std::vector<std::string> {});
        dialog->FileNameText->selectAll();
        QTest::keyClicks(dialog->FileNameText, QString::fromStdString(c.typed));
        DialogCancelled = true;
        MessageBoxAnswers boxes;
        dialog->Button1->click();
        EXPECT_EQ(dialog->FileListBox1.Directory(), c.chosenFolder);
        EXPECT_EQ(selected(dialog->FileListBox1), c.chosen);
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_FALSE(DialogCancelled);
            EXPECT_EQ(Settings.PictureLoadPath, c.chosenFolder);
        } else {
            EXPECT_EQ(boxes.shown, std::vector<std::string> {c.message});
            // Still open, the name ready to be corrected.
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_TRUE(DialogCancelled);
            EXPECT_EQ(dialog->FileNameText->selectedText().toStdString(), c.typed);
            dialog->Button2->click();
        }
    }
}

// The name the dialog itself shows, that of the file under the caret, is chosen when no
// file is selected, rather than nothing.
TEST_F(OpenPictureFormTest, OpenWithNothingSelectedTakesTheFileNamed) {
    dialog->PreviewCheck->setChecked(false);
    dialog->show();
    QListWidget& files = *dialog->FileListView;
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier, files.visualItemRect(files.item(0)).center());
    ASSERT_TRUE(selected(dialog->FileListBox1).empty());
    ASSERT_EQ(dialog->FileNameText->text(), "Cliffs.BMP");
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(DialogCancelled);
    EXPECT_EQ(selected(dialog->FileListBox1), std::vector<std::string> {"Cliffs.BMP"});
}

// A typed picture is chosen without a preview: the main window previews it as it is
// added, and one conversion is enough.
TEST_F(OpenPictureFormTest, ATypedNameIsNotPreviewedAsTheChooserCloses) {
    const fs::path gifs = freshFolder("chooser-typed-gifs");
    for (const char* name : {"a.gif", "b.gif"}) std::ofstream(gifs / name) << "x";
    const fs::path other = freshFolder("chooser-typed-other");
    std::ofstream(other / "c.gif") << "x";
    const std::string log = (freshFolder("chooser-typed-converter") / "requests.log").string();
    setenv("FAKE_CONVERT_LOG", log.c_str(), 1);
    useFakeConverter();
    const auto converted = [&] {
        std::vector<std::string> files;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) files.push_back(line.substr(0, line.find('|')));
        return files;
    };
    const std::string a = (gifs / "a.gif").string();
    for (const std::string& typed : {std::string("b.gif"), (other / "c.gif").string()}) {
        SCOPED_TRACE(typed);
        fs::remove(log);
        Settings.PictureLoadPath = gifs.string();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        ASSERT_EQ(converted(), std::vector<std::string> {a});
        dialog->FileNameText->setText(QString::fromStdString(typed));
        dialog->Button1->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(selected(dialog->FileListBox1), std::vector<std::string> {fs::path(typed).filename().string()});
        EXPECT_EQ(converted(), std::vector<std::string> {a});
    }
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
        dialog->show();
        emit dialog->DirectoryListBox1->itemActivated(
            dialog->DirectoryListBox1->item(dialog->DirectoryListBox1->count() - 1));
        DialogCancelled = false;
        act(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(DialogCancelled);
        // The folder reached is remembered all the same.
        EXPECT_EQ(Settings.PictureLoadPath, (folder / "Summer").string());
    }
}

// F1 in the chooser, from the file list or the name box, opens the help at the chooser's
// topic and leaves the chooser as it was.
TEST_F(OpenPictureFormTest, F1OpensTheHelpAtItsTopic) {
    const fs::path help = freshFolder("chooser-help") / "parlune-help.html";
    std::ofstream(help) << "<html></html>";
    Application->HelpFile = help.string();
    dialog->show();
    for (QWidget* focus : std::initializer_list<QWidget*>{dialog->FileListView, dialog->FileNameText}) {
        DesktopOpenerRecorder browser;
        const QString name = dialog->FileNameText->text();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(browser.waitForRun(), std::vector<std::string>{DesktopOpenerRecorder::uri(help) + "#context-1003"});
        EXPECT_EQ(browser.runs().size(), 1u);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->FileNameText->text(), name);
    }
    dialog->Button2->click();
    Application->HelpFile.clear();
}

}  // namespace
}  // namespace parlune::test

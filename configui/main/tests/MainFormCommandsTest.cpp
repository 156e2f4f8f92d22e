// The main window's commands offscreen, through Qt's test API over a test catalogue: the
// Delete keys of both lists, renaming in place with its refusals, select all and invert,
// the default viewer, the menus reaching their commands, and files and folders dropped
// as a file manager drops them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "catalogue/ConvertRequest.h"
#include "catalogue/PictureOperations.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/tests/ConverterFolder.h"
#include "configui/main/tests/MainWindowFixture.h"
#include "configui/pictures/OpenPictureForm.h"
#include "tests/support/DesktopOpenerRecorder.h"
#include "toolkit/app/Application.h"

namespace parlune::test {
namespace {

namespace fs = std::filesystem;

class MainFormCommandsTest : public MainWindowTest {};

TEST_F(MainFormCommandsTest, TheDeleteKeyOfEachList) {
    const fs::path trash = fs::path(std::getenv("XDG_DATA_HOME")) / "Trash" / "files";
    struct Case {
        const char* name;
        bool groups;                        // the groups list, else the pictures list
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> beachAfter;
        bool fileTrashed;
    };
    const Case cases[] = {
        {"Delete removes the selected group", true, Qt::NoModifier, {}, false},
        {"Delete removes the selected pictures", false, Qt::NoModifier, {"Sand", "Waves"}, false},
        {"Shift+Delete also deletes their files", false, Qt::ShiftModifier, {"Sand", "Waves"}, true},
        {"Ctrl+Shift+Delete keeps the files", false, Qt::ShiftModifier | Qt::ControlModifier, {"Sand", "Waves"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(trash.parent_path());
        folder = writeFiles("commands", {"a.bmp", "b.bmp", "c.bmp"});
        openWindow();
        selectPictures({"Shells"});
        MessageBoxAnswers boxes {{true}};
        key(c.groups ? *window->GroupsList : *window->PicturesList, Qt::Key_Delete, c.modifiers);
        EXPECT_EQ(boxes.questions.size(), 1u);
        if (c.groups) {
            EXPECT_EQ(storedGroupNames(), std::vector<std::string> {"City"});
        } else {
            EXPECT_EQ(storedDescs(1), c.beachAfter);
        }
        EXPECT_EQ(fs::exists(folder / "b.bmp"), !c.fileTrashed);
        EXPECT_EQ(fs::exists(trash / "b.bmp"), c.fileTrashed);
        window.reset();
    }
}

TEST_F(MainFormCommandsTest, DeleteWhileACaptionIsEditedEditsTheText) {
    openWindow();
    selectPictures({"Shells"});
    TListView& list = *window->PicturesList;
    list.EditCaption(*list.Selected());
    ASSERT_NE(editor(list), nullptr);
    EXPECT_TRUE(EditingCaption);
    MessageBoxAnswers boxes;
    QTest::keyClick(editor(list), Qt::Key_Delete);
    EXPECT_TRUE(boxes.shown.empty());
    // Escape leaves the caption as it was, and Delete works again at once.
    QTest::keyClick(editor(list), Qt::Key_Escape);
    QTRY_VERIFY(!list.IsEditing());
    EXPECT_FALSE(EditingCaption);
    EXPECT_EQ(storedDescs(1), (std::vector<std::string> {"Sand", "Shells", "Waves"}));
    selectPictures({"Shells"});
    key(list, Qt::Key_Delete);
    EXPECT_EQ(boxes.questions.size(), 1u);
    EXPECT_EQ(storedDescs(1), (std::vector<std::string> {"Sand", "Waves"}));
}

TEST_F(MainFormCommandsTest, RenamingInPlaceStoresTheEditedItemsNewNameOrRefusesIt) {
    struct Case {
        const char* name;
        bool groups;
        std::string caption, text;
        std::vector<std::string> messages;
        std::vector<std::string> stored;   // Beach's pictures, or the group names
    };
    const std::string long60(60, 'w');
    const std::vector<Case> cases = {
        {"a picture", false, "Shells", "Pebbles", {}, {"Sand", "Pebbles", "Waves"}},
        {"its own name in another letter case", false, "Shells", "SHELLS", {}, {"Sand", "SHELLS", "Waves"}},
        {"another picture's name, letter case ignored", false, "Shells", "waves",
         {"A picture with that name already exists"}, {"Sand", "Shells", "Waves"}},
        {"nothing", false, "Shells", "", {"You must enter a name."}, {"Sand", "Shells", "Waves"}},
        {"the editor takes 50 characters", false, "Shells", long60, {}, {"Sand", std::string(50, 'w'), "Waves"}},
        {"a group", true, "City", "Town", {}, {"Beach", "Town"}},
        {"another group's name", true, "City", "BEACH", {"A group with that name already exists"}, {"Beach", "City"}},
        {"a group, nothing", true, "City", "", {"You must enter a name."}, {"Beach", "City"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWindow();
        // The edited item is not the selected one: its own number is stored.
        selectPictures({"Sand"});
        TListView& list = c.groups ? *window->GroupsList : *window->PicturesList;
        MessageBoxAnswers boxes;
        rename(list, c.caption, c.text);
        EXPECT_EQ(boxes.shown, c.messages);
        EXPECT_EQ(c.groups ? storedGroupNames() : storedDescs(1), c.stored);
        EXPECT_FALSE(EditingCaption);
        // The list shows what is stored, in caption order, with the new name selected.
        std::vector<std::string> shown = captions(list);
        std::vector<std::string> sorted = c.stored;
        std::sort(sorted.begin(), sorted.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, sorted);
        if (c.messages.empty()) {
            ASSERT_NE(list.Selected(), nullptr);
            EXPECT_EQ(list.Selected()->Caption(), c.text.substr(0, 50));
        }
        window.reset();
    }
}

TEST_F(MainFormCommandsTest, SelectAllAndInvertSelection) {
    openWindow();
    TListView& list = *window->PicturesList;
    selectPictures({"Shells"});
    window->SelectAll1->trigger();
    EXPECT_EQ(list.SelCount(), 3);
    EXPECT_TRUE(list.hasFocus() || QApplication::focusWidget() == &list);
    window->GroupsList->setFocus();
    selectPictures({"Shells"});
    window->InvertSelectionPopUpItem->trigger();
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_FALSE(list.FindCaption(0, "Shells", false, true, false)->Selected());
    // A click on the column header inverts.
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, list.header()->height() / 2));
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_TRUE(list.FindCaption(0, "Shells", false, true, false)->Selected());
    // An empty list: only the focus moves.
    window.reset();
    openWindow({{"Empty", "1", {}}});
    window->SelectAllPopUpItem->trigger();
    EXPECT_EQ(window->PicturesList->SelCount(), 0);
}

TEST_F(MainFormCommandsTest, TheDefaultViewerOpensTheCurrentPictureOnly) {
    openWindow();
    {
        // No current picture yet: nothing is handed to the desktop.
        DesktopOpenerRecorder opener;
        CatalogueState.CurrentPicture = 0;
        window->OpenPictureinDefaultViewer1->trigger();
        QTest::qWait(200);
        EXPECT_FALSE(opener.ran());
    }
    DesktopOpenerRecorder opener;
    selectPictures({"Waves"});
    CatalogueState.CurrentPicture = 3;
    // Pictures on FAT or NTFS media and network shares carry the execute bit: the picture
    // is opened all the same, not run.
    fs::permissions(path("c.bmp"), fs::perms::owner_exec, fs::perm_options::add);
    window->OpenPictureinDefaultViewer1->trigger();
    EXPECT_EQ(opener.waitForRun(), std::vector<std::string>{path("c.bmp")});
}

TEST_F(MainFormCommandsTest, MenusAndButtonsReachTheirCommands) {
    openWindow();
    struct Case {
        const char* name;
        std::function<void()> command;
        std::string promptCaption;   // the prompt the command opens, if any
        int chooserShown;
        int moveShown;
    };
    const std::vector<Case> cases = {
        {"Edit > Group > Add", [&] { window->AddGroupMenuItem->trigger(); }, "New Group", 0, 0},
        {"the groups pop-up's Add", [&] { window->AddGroup1->trigger(); }, "New Group", 0, 0},
        {"the add-group button", [&] { window->ToolButton1->click(); }, "New Group", 0, 0},
        {"Edit > Picture > Add", [&] { window->AddPictureMenuItem->trigger(); }, "", 1, 0},
        {"the add-pictures button", [&] { window->AddPictureButton->click(); }, "", 1, 0},
        {"Edit > Picture > Move", [&] { window->MovePictureMenuItem->trigger(); }, "", 0, 1},
        {"the pictures pop-up's Move", [&] { window->MovePicturePopUpItem->trigger(); }, "", 0, 1},
        {"the move button", [&] { window->MovePictureToolButton->click(); }, "", 0, 1},
    };
    // The add-pictures commands use the chooser's own list.
    TOpenPictureForm chooserForm;
    CatalogueDialogs.OpenPictureForm = &chooser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.shown.clear();
        prompt.answers = {{std::nullopt, PromptButton::Cancel}};
        chooser.shownCount = 0;
        chooser.onShow = [] { DialogCancelled = true; };
        moveDialog.shownCount = 0;
        selectPictures({"Sand"});
        SkipPrompts = true;   // cleared by the add-pictures commands
        c.command();
        EXPECT_EQ(prompt.shown.empty() ? "" : prompt.shown[0].caption, c.promptCaption);
        EXPECT_EQ(chooser.shownCount, c.chooserShown);
        EXPECT_EQ(moveDialog.shownCount, c.moveShown);
    }
    // With a single group there is nowhere to move to: the command does nothing.
    window.reset();
    openWindow({{"Only", "1", {{path("a.bmp"), "Sand"}}}});
    selectPictures({"Sand"});
    moveDialog.shownCount = 0;
    MessageBoxAnswers boxes;
    window->MovePictureToolButton->click();
    EXPECT_EQ(moveDialog.shownCount, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

// A picture named in the real chooser's name box joins the group and is converted once
// for its preview, by the main window as it is selected, not also as the chooser closes.
TEST_F(MainFormCommandsTest, ATypedPictureIsAddedAndConvertedOnceForItsPreview) {
    const fs::path gifs = writeFiles("typed", {"a.gif", "b.gif"});
    const std::string log = (freshFolder("typed-converter") / "requests.log").string();
    setenv("FAKE_CONVERT_LOG", log.c_str(), 1);
    useFakeConverter();
    openWindow();
    Settings.Preview = true;
    Settings.PictureLoadPath = gifs.string();
    TOpenPictureForm chooserForm(window.get());
    prompt.answers = {{std::nullopt, PromptButton::OK}};
    // Once the chooser shows and has previewed its first file: "b.gif" typed, then Open.
    bool typed = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (typed || !chooserForm.isVisible() || ConversionPending()) return;
        typed = true;
        chooserForm.FileNameText->setText("b.gif");
        chooserForm.Button1->click();
    });
    user.start();
    window->AddPictureButton->click();
    user.stop();
    EXPECT_TRUE(typed);
    EXPECT_EQ(storedDescs(1), (std::vector<std::string> {"Sand", "Shells", "Waves", "b"}));
    std::vector<std::string> converted;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) converted.push_back(line.substr(0, line.find('|')));
    const std::string a = (gifs / "a.gif").string(), b = (gifs / "b.gif").string();
    EXPECT_EQ(converted, (std::vector<std::string> {a, b}));
    unsetenv("FAKE_CONVERT_LOG");
    ProgramFolder.clear();
}

TEST_F(MainFormCommandsTest, HelpOpensTheHelpFile) {
    openWindow();
    const fs::path help = folder / "parlune-help.html";
    std::ofstream(help) << "<html></html>";
    Application->HelpFile = help.string();
    DesktopOpenerRecorder opener;
    window->ParluneHelp1->trigger();
    EXPECT_EQ(opener.waitForRun(), std::vector<std::string>{help.string()});
    Application->HelpFile.clear();
}

// F1 anywhere in the window (a list, the preview's buttons) opens the help at the main
// window's topic, once.
TEST_F(MainFormCommandsTest, F1OpensTheHelpAtTheWindowsTopic) {
    openWindow();
    const fs::path help = folder / "parlune-help.html";
    std::ofstream(help) << "<html></html>";
    Application->HelpFile = help.string();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const std::string topic = DesktopOpenerRecorder::uri(help) + "#context-1008";
    for (QWidget* focus : std::initializer_list<QWidget*>{window->PicturesList, window->Button2}) {
        DesktopOpenerRecorder browser;
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_EQ(browser.waitForRun(), std::vector<std::string>{topic});
        EXPECT_EQ(browser.runs().size(), 1u);
    }
    Application->HelpFile.clear();
}

TEST_F(MainFormCommandsTest, DroppedFoldersAndFilesAreAddedInTheOrderDropped) {
    const fs::path holiday = writeFiles("Sommer am M\xC3\xBCggelsee", {"boot.jpg", "Ufer.BMP", "liste.txt"});
    const fs::path loose = writeFiles("loose files", {"sun set.gif", "\xC3\xA9t\xC3\xA9.pcx", "skip.tiff"});
    openWindow();
    MessageBoxAnswers boxes;
    drop("# from the file manager\r\n" + uri(holiday) + "/\r\n" + uri(loose / "sun set.gif") + "\r\n" +
         uri(loose / "\xC3\xA9t\xC3\xA9.pcx") + "\r\n" + uri(loose / "skip.tiff") + "\r\n" +
         uri(loose / "gone.bmp") + "\r\nfile:///\r\nhttp://example.org/x.jpg\r\n" +
         uri(fs::path("/") / std::string(300, 'x')) + "\r\n");
    EXPECT_TRUE(boxes.shown.empty());
    // The folder became a group, and the files went into it, the group current by then.
    EXPECT_EQ(storedGroupNames(), (std::vector<std::string> {"Beach", "City", "Sommer am M\xC3\xBCggelsee"}));
    EXPECT_EQ(storedDescs(3), (std::vector<std::string> {"Ufer", "boot", "sun set", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_EQ(storedPictures(3)[2].path, (loose / "sun set.gif").string());
    EXPECT_EQ(CatalogueState.CurrentGroup, 3);
    EXPECT_EQ(captions(*window->PicturesList).size(), 4u);
    ASSERT_NE(window->PicturesList->Selected(), nullptr);
    EXPECT_EQ(window->PicturesList->Selected()->Caption(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(MainFormCommandsTest, DroppedFilesWithoutAGroupOrIntoAFullOne) {
    const fs::path loose = writeFiles("loose", {"one.bmp", "two.bmp"});
    // No group: files are ignored without a word.
    openWindow(std::vector<CatalogueGroup> {});
    {
        MessageBoxAnswers quiet;
        drop(uri(loose / "one.bmp") + "\r\n");
        EXPECT_TRUE(quiet.shown.empty());
        EXPECT_TRUE(storedGroupNames().empty());
    }
    window.reset();

    // A full group stops the drop at the first file.
    std::vector<CataloguePicture> full;
    for (int k = 1; k <= 400; ++k) full.push_back({"/p/" + std::to_string(k) + ".bmp", "Picture " + std::to_string(k)});
    openWindow({{"Full", "1", full}});
    MessageBoxAnswers boxes;
    drop(uri(loose / "one.bmp") + "\r\n" + uri(loose) + "\r\n");
    EXPECT_EQ(boxes.shown, std::vector<std::string> {"Maximum of 400 pictures per group has been exceeded."});
    EXPECT_EQ(storedGroupNames(), std::vector<std::string> {"Full"});
}

}  // namespace
}  // namespace parlune::test

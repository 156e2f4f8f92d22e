// The three setup windows and the uninstaller's questions, offscreen: texts and states,
// the licence's answers, the folder chooser's accepted and refused folders, the OK press
// that installs and starts the player, the one that stops at a missing document or a full
// disk, the one that refuses a folder holding the user's files, and a long folder that
// keeps the setup window on the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include "platform/root/DataRoot.h"
#include "platform/system/ProgramNames.h"
#include "setup/BrowseForm.h"
#include "setup/InstallEngine.h"
#include "setup/LicenseForm.h"
#include "setup/SetupForm.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/Uninstaller.h"
#include "setup/tests/EngineTestFixture.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetsTestApplication.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/QtApplicationHooks.h"

// Fontconfig keeps caches for the process that it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;

// The QApplication is made, and the hooks and title are set, once per process: the static local
// runs its initialiser only on the first call. Error boxes later show this title as their caption.
QApplication& application() {
    static QApplication& app = [] () -> QApplication& {
        QApplication& created = parlune::test::widgetsTestApplication();
        installQtApplicationHooks();
        Application->Title = "Kestrum Setup Program";
        return created;
    }();
    return app;
}

// What a message box showed.
struct Box {
    // The caption and text are copied when the box comes up, so they can still be checked after
    // the box has closed.
    QString caption, text;
};

// Answers every message box that comes up with the button whose text is given (in
// order; the last answer repeats) and records them.
class BoxAnswerer {
public:
    // A message box runs its own nested event loop, so this timer keeps firing while a box waits
    // for input, and each box gets answered from inside that loop.
    explicit BoxAnswerer(std::vector<QString> answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    const std::vector<Box>& boxes() const { return m_boxes; }

private:
    // Each tick does nothing unless the active modal widget is a message box. That is why licence,
    // browse and setup dialogs pass through untouched.
    void answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        m_boxes.push_back({box->windowTitle(), box->text()});
        // The index is clamped to the last answer, so with {"&Yes", "OK"} the first box gets
        // "&Yes" and every later box gets "OK".
        const QString wanted = m_answers[std::min(m_next++, m_answers.size() - 1)];
        for (QAbstractButton* button : box->buttons())
            if (button->text() == wanted) return button->click();
        ADD_FAILURE() << "no button " << wanted.toStdString() << " on " << box->text().toStdString();
        // With no matching button the failure is recorded and the box is closed anyway, so the
        // test does not hang in the box's loop.
        box->done(0);
    }

    std::vector<QString> m_answers;
    std::size_t m_next = 0;
    std::vector<Box> m_boxes;
    QTimer m_timer;
};

// Polls up to 500 times, 10 ms apart (about five seconds), and pumps events between checks so
// timers and dialogs can progress. It returns the condition's last value, which is false on
// timeout.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500 && !condition(); ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class SetupFormsTest : public EngineTest {
protected:
    // application() comes first so the QApplication exists before the fixture and any widget are
    // made.
    void SetUp() override {
        application();
        EngineTest::SetUp();
        // Writes the agreement text the licence window loads, which TheSetupWindowAtCreation then
        // expects word for word in the memo.
        std::ofstream(dist / kLicenseFile, std::ios::binary) << "MIT License\n\nPermission is hereby granted";
    }
    // The file the started player writes into, under the data root, holding the folder it ran in.
    fs::path playerStarted() const { return parlune::platform::dataRoot() / "player-started"; }
    // Shows the setup window as the program does, which brings up the licence first, and
    // accepts the licence; true once the setup window stands alone.
    static bool shownWithTheLicenceAccepted(TSetupForm& form, TLicenseForm& license) {
        // The click is queued before show() because show() brings up the licence modally and only
        // returns once it is answered. The timer fires from within that modal loop.
        QTimer::singleShot(20, [&license] { license.YesButton->click(); });
        form.show();
        return waitFor([&] { return !license.isVisible(); });
    }
};

// Checks the state right after construction: the restart and desktop options are disabled and
// unchecked, the shortcut option is checked, and the folder label shows InstallDir as it stands.
TEST_F(SetupFormsTest, TheSetupWindowAtCreation) {
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    EXPECT_EQ(form.windowTitle(), "Parlune Wallpaper Manager Setup");
    EXPECT_EQ(form.TitleLabel->text(), "Parlune Wallpaper Manager Version 3.60");
    EXPECT_EQ(form.DescLabel->text(),
              "Please choose a directory to install Parlune Wallpaper Manager to. Then select the options you require "
              "and click OK to finish setup.");
    EXPECT_FALSE(form.RestartCheck->isEnabled());
    EXPECT_FALSE(form.RestartCheck->isChecked());
    EXPECT_TRUE(form.ShortCutCheck->isChecked());
    EXPECT_FALSE(form.DeskTopCheck->isEnabled());
    EXPECT_FALSE(form.DeskTopCheck->isChecked());
    EXPECT_EQ(form.InstallDirLabel->text().toStdString(), InstallDir);
    EXPECT_EQ(license.windowTitle(), "Parlune Wallpaper Manager Software License Agreement");
    EXPECT_EQ(license.LicenseMemo->toPlainText(), "MIT License\n\nPermission is hereby granted");
    EXPECT_TRUE(license.LicenseMemo->isReadOnly());
    EXPECT_EQ(browse.windowTitle(), "Choose Directory");
}

// Without the agreement file the memo is empty rather than the construction failing.
TEST_F(SetupFormsTest, AMissingAgreementShowsAnEmptyOne) {
    fs::remove(dist / kLicenseFile);
    TLicenseForm license;
    EXPECT_EQ(license.LicenseMemo->toPlainText(), "");
}

TEST_F(SetupFormsTest, TheAgreementComesFirstAndNoEndsSetup) {
    for (const bool accept : {true, false}) {
        TLicenseForm license;
        TBrowseForm browse;
        TSetupForm form(license, browse);
        bool shown = false;
        // Records whether the licence was the active modal widget when the timer fired, which
        // shows it came up before the setup window stood alone. Then Yes or No is pressed.
        QTimer::singleShot(50, [&] {
            shown = QApplication::activeModalWidget() == &license;
            (accept ? license.YesButton : license.NoButton)->click();
        });
        form.show();
        EXPECT_TRUE(waitFor([&] { return shown && !license.isVisible(); }));
        // Only Yes leaves the setup window showing; No ends setup.
        EXPECT_EQ(form.isVisible(), accept);
    }
}

TEST_F(SetupFormsTest, TheFolderChooserAcceptsMakesOrRefuses) {
    TBrowseForm browse;
    struct Case {
        std::string typed;
        std::optional<std::string> chosen;
    };
    const auto typedFolder = parlune::test::testRoot() / "scratch" / "typed" / "new folder";
    // The cases run as follows. A trailing separator is dropped and the missing folder is made. A
    // relative path is refused, and so is an existing file. "/" gets the default folder name
    // appended. "~" becomes the home folder.
    const Case cases[] = {
        {typedFolder.string() + "/", typedFolder.string()},
        {"relative/folder", std::nullopt},
        {(dist / kLicenseFile).string(), std::nullopt},
        {"/", "/Parlune Wallpaper Manager"},
        {"~/Programs/Parlune", (parlune::platform::homeFolder() / "Programs" / "Parlune").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case resets InstallDir so a refused path can be told by the value staying
        // "/before".
        InstallDir = "/before";
        // A fresh answerer per case, so only the boxes of this case are counted.
        BoxAnswerer answerer({"OK"});
        QTimer::singleShot(50, [&] {
            browse.PathEdit->setText(QString::fromStdString(c.typed));
            browse.OKButton->click();
            // A refused path leaves the chooser open, so Cancel ends exec() and the result becomes
            // Rejected.
            if (browse.isVisible()) browse.CancelButton->click();
        });
        const int result = browse.exec();
        EXPECT_EQ(result == QDialog::Accepted, c.chosen.has_value());
        EXPECT_EQ(InstallDir, c.chosen.value_or("/before"));
        if (c.chosen) {
            EXPECT_TRUE(answerer.boxes().empty());
        } else {
            ASSERT_EQ(answerer.boxes().size(), 1u);
            EXPECT_EQ(answerer.boxes()[0].text, "Path entered is invalid.");
            EXPECT_EQ(answerer.boxes()[0].caption, "Error");
        }
    }
    // The accepted first case created its folder, including the missing parents.
    EXPECT_TRUE(fs::is_directory(typedFolder));
    // The list's own folder needs nothing typed.
    QTimer::singleShot(50, [&] {
        browse.DirectoryListBox1->SetDirectory(dist.string());
        browse.OKButton->click();
    });
    EXPECT_EQ(browse.exec(), QDialog::Accepted);
    EXPECT_EQ(InstallDir, dist.string());
}

// A full install through the OK button: one completion box, the window hides, the folder is
// recorded, and the player starts with the install folder as its working folder.
TEST_F(SetupFormsTest, OkInstallsReportsStartsThePlayerAndCloses) {
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    BoxAnswerer answerer({"OK"});
    // The click returns only after the box has been answered in its nested loop, so the boxes can
    // be checked straight away.
    form.OKButton->click();
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Parlune Wallpaper Manager Setup");
    EXPECT_EQ(answerer.boxes()[0].text, "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.");
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(installedDir(), install.string());
    // The stand-in player makes its file, then writes its line.
    ASSERT_TRUE(waitFor([&] { return !linesOf(playerStarted()).empty(); }));
    // The player runs in the install folder.
    EXPECT_EQ(linesOf(playerStarted()), std::vector<std::string>{install.string()});
}

TEST_F(SetupFormsTest, TheCompletionMessageNamesTheEntriesThatCouldNotBeMade) {
    // The menu's folder of entries cannot be made: something else stands in its place.
    fs::create_directories(applications);
    // A regular file where the menu folder belongs keeps every menu entry from being made, while
    // the install itself still completes.
    std::ofstream(menu) << "not a folder";
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    BoxAnswerer answerer({"OK"});
    form.OKButton->click();
    ASSERT_EQ(answerer.boxes().size(), 1u);
    std::string expected = "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.\n\nThese menu and login "
                           "entries could not be made:";
    // All five menu entries are listed in this order, each as a .desktop file in the menu folder.
    for (const char* name : {kPlayerLink, kHelpLink, kProductPageLink, kMakerPageLink, kUninstallLink})
        expected += "\n" + (menu / (std::string(name) + ".desktop")).string();
    EXPECT_EQ(answerer.boxes()[0].text.toStdString(), expected);
    EXPECT_FALSE(form.isVisible());
    // The stand-in player makes its file, then writes its line.
    ASSERT_TRUE(waitFor([&] { return !linesOf(playerStarted()).empty(); }));
}

// A document missing from the distribution stops the install. The caption is the application
// title, the window stays, and no folder is recorded.
TEST_F(SetupFormsTest, AMissingDocumentStopsWithTheErrorAndStartsNothing) {
    fs::remove(dist / kProductPage);
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    BoxAnswerer answerer({"OK"});
    form.OKButton->click();
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Kestrum Setup Program");
    // The page did not arrive in the install folder either, nor the menu's entry for it.
    EXPECT_EQ(answerer.boxes()[0].text.toStdString(),
              "Cannot open file " + (install / kProductPage).string() + ".\n\nThese files could not be copied:\n" +
                  (install / kProductPage).string() + "\n\nThese menu and login entries could not be made:\n" +
                  (menu / "Parlune Home Page.desktop").string() +
                  "\n\nSetup stopped there: the installation is not complete.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(installedDir(), std::nullopt);
    // Gives a player that had been started time to write its file, so the absence of that file
    // shows none ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(playerStarted()));
    form.close();
}

// A folder holding the user's own entries under the install's file names is refused before
// anything is written: a folder under the whats-new name and a script under the player's name.
TEST_F(SetupFormsTest, AFolderHoldingTheUsersFilesIsRefusedWithTheirNames) {
    // The user's own script and notes under the install's names in ~/bin.
    const fs::path bin = parlune::platform::homeFolder() / "bin";
    fs::create_directories(bin / kWhatsNewFile);
    std::ofstream(bin / parlune::names::kPlayerProgram) << "#!/bin/sh\necho mine\n";
    InstallDir = bin.string();
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    // Taken after the licence was accepted, so the tree compares only what the OK press could
    // change.
    const auto before = testRootTreeButTheLogFile();
    BoxAnswerer answerer({"OK"});
    form.OKButton->click();
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Kestrum Setup Program");
    EXPECT_EQ(answerer.boxes()[0].text.toStdString(),
              "Setup will not install into " + bin.string() +
                  ".\nIt holds these under the names of Parlune's own files, and no earlier install into it made them:\n"
                  "parlune-player\nWhats New.txt (a folder)\nMove them elsewhere or choose another folder.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(testRootTreeButTheLogFile(), before);
    EXPECT_EQ(installedDir(), std::nullopt);
    form.close();
    // The home folder stays between tests, so the user's bin is removed here.
    fs::remove_all(bin);
}

TEST_F(SetupFormsTest, AFullDiskStopsWithEverythingThatDidNotArriveNamed) {
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    // The player does not fit, and then the screen saver does not either.
    const FullDiskFor full({install / parlune::names::kPlayerProgram, system / parlune::names::kScreenSaverFile});
    BoxAnswerer answerer({"OK"});
    form.OKButton->click();
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Kestrum Setup Program");
    EXPECT_EQ(answerer.boxes()[0].text.toStdString(),
              "Cannot create file " + (system / parlune::names::kScreenSaverFile).string() +
                  ".\n\nThese files could not be copied:\n" + (install / parlune::names::kPlayerProgram).string() +
                  "\n\nThese menu and login entries could not be made:\n" + (menu / "Parlune Player.desktop").string() +
                  "\n" + (autostart / "Parlune Player.desktop").string() +
                  "\n\nSetup stopped there: the installation is not complete.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(fs::exists(menu / "Parlune Player.desktop"));
    EXPECT_FALSE(fs::exists(autostart / "Parlune Player.desktop"));
    // The setup program, copied ahead of the rest, stays in the install folder after the stop.
    EXPECT_TRUE(fs::is_regular_file(install / parlune::names::kSetupProgram));
    EXPECT_EQ(installedDir(), std::nullopt);
    form.close();
}

// /proc exists but takes no new file, which holds whether or not the test runs as root. The test
// skips where it is missing.
TEST_F(SetupFormsTest, AFolderThatCannotBeWrittenIsNamedAndNothingIsMade) {
    // A folder that exists and takes no file, root or not.
    if (!fs::is_directory("/proc")) GTEST_SKIP() << "no /proc";
    InstallDir = "/proc";
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    // The data tree must be unchanged, and neither autostart nor the maker page may appear: the
    // write check comes before anything is made.
    const auto before = treeOf(parlune::test::testRoot() / "data");
    BoxAnswerer answerer({"OK"});
    form.OKButton->click();
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].caption, "Kestrum Setup Program");
    EXPECT_EQ(answerer.boxes()[0].text.toStdString(), "Cannot write to the folder /proc.");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(treeOf(parlune::test::testRoot() / "data"), before);
    EXPECT_FALSE(fs::exists(autostart));
    EXPECT_FALSE(fs::exists(windows / kMakerPage));
    EXPECT_EQ(installedDir(), std::nullopt);
    form.close();
}

TEST_F(SetupFormsTest, FoldersTheChooserMadeForTheInstallGoWithIt) {
    const auto chosen = parlune::test::testRoot() / "scratch" / "chosen";
    // Leftovers of earlier runs are removed so all three levels are new and the chooser has to
    // make each of them.
    fs::remove_all(chosen);
    const auto folder = chosen / "deep" / "Parlune";
    TLicenseForm license;
    TBrowseForm browse;
    TSetupForm form(license, browse);
    ASSERT_TRUE(shownWithTheLicenceAccepted(form, license));
    QTimer::singleShot(50, [&] {
        browse.PathEdit->setText(QString::fromStdString(folder.string()));
        browse.OKButton->click();
    });
    // The Browse press runs the chooser modally; the queued timer fills in the path and presses
    // its OK.
    form.BrowseButton->click();
    ASSERT_EQ(InstallDir, folder.string());
    {
        BoxAnswerer answerer({"OK"});
        form.OKButton->click();
        ASSERT_EQ(answerer.boxes().size(), 1u);
    }
    const auto lines = linesOf(folder / kUninstallLog);
    ASSERT_GE(lines.size(), 3u);
    // The first three log lines name each folder the chooser made, outermost first and each with a
    // trailing separator, so the uninstall can remove all three.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"Dir=" + chosen.string() + "/", "Dir=" + (chosen / "deep").string() + "/",
                                        "Dir=" + folder.string() + "/"}));
    // The uninstaller looks for its log in SourceDir, given here with a trailing separator.
    SourceDir = folder.string() + "/";
    // "&Yes" answers the confirmation and "OK" the result box.
    BoxAnswerer answerer({"&Yes", "OK"});
    RunUninstall();
    ASSERT_EQ(answerer.boxes().size(), 2u);
    EXPECT_EQ(answerer.boxes()[1].text, "Uninstallation complete.");
    // The outermost folder the chooser made went as well.
    EXPECT_FALSE(fs::exists(chosen));
}

// Eighty wide characters: a folder name a user may well give.
std::string wideFolderName() {
    std::string name;
    for (int i = 0; i < 40; ++i) name += "\xe5\xa3\x81\xe7\xba\xb8";  // two wide characters
    return name;
}

TEST_F(SetupFormsTest, ALongFolderKeepsTheSetupWindowOnTheScreen) {
    // A folder of 103 characters, and one of two names of wide characters, each far wider
    // than the screen: as the window comes up and as chosen with Browse.
    const fs::path root = parlune::test::testRoot() / "scratch" / "long";
    std::string latin = (root / "a-long-folder-name").string();
    // Pads the path to 103 characters when it is shorter than 100: a 60-character path gets 43
    // x's. A path of 100 or more gets only 3 x's.
    latin += std::string(103 - std::min<std::size_t>(latin.size(), 100), 'x');
    const std::string wide = (root / wideFolderName() / wideFolderName()).string();
    for (const std::string& folder : {latin, wide}) {
        for (const bool browsed : {false, true}) {
            SCOPED_TRACE(folder + (browsed ? " chosen" : " at first"));
            // Browsed runs first show the short install folder and receive the long one through
            // Browse. The other runs show the long folder from the start.
            InstallDir = browsed ? install.string() : folder;
            TLicenseForm license;
            TBrowseForm browse;
            TSetupForm form(license, browse);
            QTimer::singleShot(20, [&] { license.YesButton->click(); });
            form.show();
            ASSERT_TRUE(waitFor([&] { return !license.isVisible(); }));
            if (browsed) {
                QTimer::singleShot(50, [&] {
                    browse.PathEdit->setText(QString::fromStdString(folder));
                    browse.OKButton->click();
                });
                form.BrowseButton->click();
                ASSERT_EQ(InstallDir, folder);
            }
            // Lets the relayout after the new folder happen before the geometry is read.
            QApplication::processEvents();
            // The window and its buttons lie on the screen.
            const QRect screen = form.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(form.frameGeometry()))
                << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.width() << "x"
                << form.height();
            for (const QPushButton* button : {form.BrowseButton, form.OKButton, form.CancelButton})
                EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    << button->text().toStdString();
            // The folder shows shortened in its middle to the label's width, whole in its tooltip.
            const QLabel* label = form.InstallDirLabel;
            // The tooltip holds the whole folder, while the text is shortened with an ellipsis
            // (U+2026) so it fits the label's content width.
            EXPECT_EQ(label->toolTip().toStdString(), folder);
            EXPECT_NE(label->text().toStdString(), folder);
            EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
            form.close();
        }
    }
}

// A log of 30 lines, each about 20000 characters long, none of which the uninstaller accepts.
TEST_F(SetupFormsTest, TheUninstallersMessageStaysSmallAndTheLogFileHasEveryLine) {
    // A log of many very long lines, each refused.
    fs::create_directories(install);
    // The process id in the marker keeps lines from other runs in the shared log file from
    // matching.
    const std::string marker = "refused-" + std::to_string(::getpid()) + "-";
    {
        std::ofstream log(install / kUninstallLog, std::ios::binary);
        for (int i = 0; i < 30; ++i)
            log << "File=/" << marker << i << std::string(20000, 'x') << "\r\n";
    }
    SourceDir = install.string() + "/";
    BoxAnswerer answerer({"&Yes", "OK"});
    RunUninstall();
    ASSERT_EQ(answerer.boxes().size(), 2u);
    const QString text = answerer.boxes()[1].text;
    EXPECT_TRUE(text.startsWith("Uninstallation failed. Nothing was removed:\n")) << text.toStdString();
    // The box stays small: 12 line breaks, fewer than 12 × 121 characters, with the 10 lines not
    // covered by "and 20 more" shown.
    EXPECT_EQ(text.count('\n'), 12);
    EXPECT_LT(text.size(), 12 * 121);
    EXPECT_TRUE(text.contains("and 20 more, listed in ")) << text.toStdString();
    // One line of the log file for each line of the log; the log stays.
    EXPECT_EQ(parlune::test::logLinesWith(marker).size(), 30u);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(parlune::test::logLinesWith("Refused the line \"File=/" + marker + std::to_string(i) + "x").size(), 1u);
    EXPECT_TRUE(fs::exists(install / kUninstallLog));
}

// Three runs in a row. "&No" leaves everything in place. "&Yes" removes the install folder. A
// third "&Yes" finds no log and reports failure.
TEST_F(SetupFormsTest, TheUninstallerAsksFirst) {
    runInstallSequence(false);
    SourceDir = install.string() + "/";
    {
        BoxAnswerer answerer({"&No"});
        RunUninstall();
        ASSERT_EQ(answerer.boxes().size(), 1u);
        EXPECT_EQ(answerer.boxes()[0].text,
                  "Are you sure you want to remove Parlune Wallpaper Manager and all of its components?");
        EXPECT_EQ(answerer.boxes()[0].caption, "Parlune Wallpaper Manager Setup");
        EXPECT_TRUE(fs::exists(install / kUninstallLog));
    }
    {
        BoxAnswerer answerer({"&Yes", "OK"});
        RunUninstall();
        ASSERT_EQ(answerer.boxes().size(), 2u);
        EXPECT_EQ(answerer.boxes()[1].text, "Uninstallation complete.");
        EXPECT_FALSE(fs::exists(install));
    }
    {
        BoxAnswerer answerer({"&Yes", "OK"});
        RunUninstall();
        ASSERT_EQ(answerer.boxes().size(), 2u);
        // Nothing removed is no success.
        EXPECT_EQ(answerer.boxes()[1].text.toStdString(),
                  "Uninstallation failed. Nothing was removed:\nUnable to open file " + install.string() +
                      "/uninstall.log.\n");
    }
}

}  // namespace
}  // namespace parlune::setup::test

// Installs that a full disk or a kill interrupts: what did not arrive is named, no entry is
// made for a program that is not there, an installation is never left without its
// uninstaller, the log lists everything there is to remove however the install stopped,
// and the hidden files of copies killed midway go with the next install or uninstall,
// which says "complete" only when the installation's folder went too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/system/ProgramNames.h"
#include "setup/InstallEngine.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/Uninstaller.h"
#include "setup/tests/EngineTestFixture.h"
#include "setup/tests/SetupTestSupport.h"
#include "toolkit/sysutils/Exceptions.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;
using parlune::names::kPlayerProgram;
using parlune::names::kScreenSaverFile;
using parlune::names::kSetupProgram;

// The menu's and the login's folders go only when the file system tells they were made
// during the install: the tests that expect them to go skip without.
constexpr char kNoBirthTimes[] = "the file system of the test root keeps no birth times";

class InterruptedInstall : public EngineTest {
protected:
    UninstallResult uninstall() {
        return uninstallFromLog((install / kUninstallLog).string(),
                                [&] { return installationFolders(install.string()); });
    }
    std::vector<std::string> playerEntries() const {
        return {(menu / "Parlune Player.desktop").string(), (autostart / "Parlune Player.desktop").string()};
    }
    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
};

TEST_F(InterruptedInstall, AProgramThatDidNotArriveGetsNoEntryAndIsNamed) {
    const FullDiskFor full({install / kPlayerProgram});
    const auto report = runInstallSequence(true);
    EXPECT_EQ(report.notCopied, std::vector<std::string>{(install / kPlayerProgram).string()});
    EXPECT_EQ(report.notMade, playerEntries());
    for (const auto& entry : playerEntries()) EXPECT_FALSE(fs::exists(entry)) << entry;
    EXPECT_TRUE(fs::exists(menu / "Uninstall Parlune.desktop"));
    EXPECT_TRUE(fs::is_regular_file(install / kSetupProgram));
    EXPECT_EQ(completionMessage(report), "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.\r\r"
                                         "These files could not be copied:\r" + (install / kPlayerProgram).string() +
                                             "\r\rThese menu and login entries could not be made:\r" +
                                             playerEntries()[0] + "\r" + playerEntries()[1]);
    // The log lists no entry that was not made.
    const auto lines = logLines();
    for (const auto& entry : playerEntries())
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "File=" + entry), 0) << entry;
}

TEST_F(InterruptedInstall, WithoutItsUninstallerNothingIsInstalled) {
    const auto before = testRootTreeButTheLogFile();
    {
        const FullDiskFor full({install / kSetupProgram});
        try {
            runInstallSequence(true);
            ADD_FAILURE() << "installed";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.Message(), "Cannot create file " + (install / kSetupProgram).string() +
                                           ". Setup stopped before it copied anything else: without it there, Parlune "
                                           "could not be removed again");
        }
    }
    EXPECT_EQ(testRootTreeButTheLogFile(), before);
    EXPECT_EQ(installedDir(), std::nullopt);

    // A reinstall keeps the uninstaller the first install put there, and goes on.
    runInstallSequence(true);
    const FullDiskFor full({install / kSetupProgram});
    const auto report = runInstallSequence(true);
    EXPECT_EQ(report.notCopied, std::vector<std::string>{(install / kSetupProgram).string()});
    EXPECT_EQ(report.notMade, std::vector<std::string>{});
    EXPECT_TRUE(fs::is_regular_file(install / kSetupProgram));
}

TEST_F(InterruptedInstall, AnInstallThatStopsNamesWhatDidNotArriveAndLogsAllThereIsToRemove) {
    // The first install made everything, but its player has gone since; the second stops
    // at the screen saver (the copy into the system folder), with the player not copied
    // either.
    runInstallSequence(true);
    fs::remove(install / kPlayerProgram);
    const FullDiskFor full({install / kPlayerProgram, system / kScreenSaverFile});
    InstallReport soFar;
    std::string message;
    try {
        runInstallSequence(true, {}, &soFar);
        ADD_FAILURE() << "installed";
    } catch (const EFCreateError& error) {
        message = stoppedMessage(error.what(), soFar);
    }
    const std::string saver = (system / kScreenSaverFile).string();
    EXPECT_EQ(soFar.notCopied, std::vector<std::string>{(install / kPlayerProgram).string()});
    EXPECT_EQ(soFar.notMade, playerEntries());
    EXPECT_EQ(message, "Cannot create file " + saver + ".\n\nThese files could not be copied:\n" +
                           (install / kPlayerProgram).string() +
                           "\n\nThese menu and login entries could not be made:\n" + playerEntries()[0] + "\n" +
                           playerEntries()[1] + "\n\nSetup stopped there: the installation is not complete.");
    EXPECT_EQ(stoppedMessage("Cannot open file /a", {}), "Cannot open file /a");

    // The first install's screen saver and player entries are still there, and listed.
    const auto lines = logLines();
    for (const auto& file : {saver, playerEntries()[0], playerEntries()[1]}) {
        EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "File=" + file), 1) << file;
    }
    const auto result = uninstall();
    for (const auto& file : {saver, playerEntries()[0], playerEntries()[1]}) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(install));
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_GT(result.removed, 0);
}

TEST_F(InterruptedInstall, WhatKilledCopiesLeftGoesWithTheNextInstall) {
    runInstallSequence(true);
    // Hidden files of copies killed midway, beside what they were to replace; and the
    // user's own hidden files of other names.
    const std::vector<fs::path> leftovers{install / ".parlune.Ab12Cd", install / ".uninstall.log.x1Y2z3",
                                          menu / ".Parlune Player.desktop.QWERTY", autostart / ".Parlune Player.desktop.a1b2c3",
                                          windows / ".Kestrum.htm.000000", system / ".Parlune.scr.zzzzzz"};
    const std::vector<fs::path> theirs{install / ".parlune.notes", install / ".parlune-player.Ab12Cd7",
                                       install / ".my-file.Ab12Cd", menu / ".Parlune Help.desktop.Ab1",
                                       system / ".Kestrum.htm.Ab12Cd"};
    for (const auto& file : leftovers) write(file, std::string(4096, 'x'));
    for (const auto& file : theirs) write(file, "mine");
    runInstallSequence(true);
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : theirs) EXPECT_TRUE(fs::exists(file)) << file;
}

TEST_F(InterruptedInstall, WhatAKilledCopyLeftGoesWithTheUninstallAndTheFolderWithIt) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    runInstallSequence(true);
    const std::vector<fs::path> leftovers{install / ".parlune.Ab12Cd", install / ".parlune-setup.QQQQQQ",
                                          system / ".Parlune.scr.zzzzzz"};
    for (const auto& file : leftovers) write(file, std::string(4096, 'x'));
    const auto result = uninstall();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.");
    for (const auto& file : leftovers) EXPECT_FALSE(fs::exists(file)) << file;
    EXPECT_FALSE(fs::exists(install));
}

TEST_F(InterruptedInstall, AnInstallFolderThatStaysIsNoCompleteUninstall) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    runInstallSequence(true);
    // A file the user put there since, which no uninstall removes.
    write(install / "my notes.txt", "mine");
    const auto result = uninstall();
    EXPECT_EQ(result.errors, std::vector<std::string>{"Unable to remove folder " + install.string() + "."});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete. One or more errors occured during uninstallation:\r"
                                        "Unable to remove folder " + install.string() + ".\r");
    EXPECT_TRUE(fs::exists(install / "my notes.txt"));
    EXPECT_FALSE(fs::exists(install / kPlayerProgram));
}

}  // namespace
}  // namespace parlune::setup::test

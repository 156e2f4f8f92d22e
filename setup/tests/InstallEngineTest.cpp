// The install sequence on temporary folders with the menu, start-up and data folders
// moved into the test's private home: what the log records and in which order, the
// entries the desktop reads, and the sequence stopping at a missing document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/SettingsNames.h"
#include "platform/registry/Registry.h"
#include "platform/registry/Seeds.h"
#include "platform/system/ProgramNames.h"
#include "setup/InstallEngine.h"
#include "toolkit/sysutils/Exceptions.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/ShellLink.h"
#include "setup/tests/EngineTestFixture.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;
using parlune::names::kPlayerProgram;
using parlune::names::kSetupProgram;

std::vector<std::string> installedFileLines(const fs::path& install) {
    std::vector<std::string> lines;
    for (const auto& name : distNames()) lines.push_back("File=" + (install / name).string());
    return lines;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST_F(EngineTest, ACompleteInstallLogsEverythingItMadeInOrder) {
    const auto failed = runInstallSequence(true);
    EXPECT_TRUE(failed.empty());

    std::vector<std::string> expected{"Dir=" + install.string() + "/"};
    append(expected, installedFileLines(install));
    append(expected, {
        "File=" + (menu / "Parlune Player.desktop").string(),
        "Dir=" + applications.string() + "/",
        "Dir=" + menu.string() + "/",
        "File=" + (autostart / "Parlune Player.desktop").string(),
        "Dir=" + autostart.string() + "/",
        "File=" + (menu / "Parlune Help.desktop").string(),
        "File=" + (menu / "Parlune Home Page.desktop").string(),
        "File=" + (menu / "Kestrum Home Page.desktop").string(),
        "File=" + (menu / "Uninstall Parlune.desktop").string(),
        "File=" + (windows / kMakerPage).string(),
        "File=" + (windows / kProductPage).string(),
        "File=" + (system / parlune::names::kScreenSaverFile).string(),
    });
    EXPECT_EQ(logLines(), expected);
    EXPECT_EQ(installedDir(), install.string());

    // The log's lines end in CR LF.
    std::ifstream raw(install / kUninstallLog, std::ios::binary);
    std::string first;
    std::getline(raw, first);
    EXPECT_EQ(first.back(), '\r');

    // What was copied, with its permission bits.
    EXPECT_EQ(fs::status(install / kPlayerProgram).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_TRUE(fs::is_regular_file(windows / kMakerPage));
    EXPECT_EQ(fs::status(system / parlune::names::kScreenSaverFile).permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
}

TEST_F(EngineTest, EveryEntryRunsOrOpensItsTargetAndIsValid) {
    runInstallSequence(true);
    const std::string dir = install.string() + "/";
    struct Link {
        fs::path file;
        std::string name;
        std::vector<std::string> exec;
    };
    const Link links[] = {
        {menu / "Parlune Player.desktop", kPlayerLink, {dir + kPlayerProgram}},
        {autostart / "Parlune Player.desktop", kPlayerLink, {dir + kPlayerProgram}},
        {menu / "Parlune Help.desktop", kHelpLink, {"xdg-open", dir + parlune::names::kHelpFile}},
        {menu / "Parlune Home Page.desktop", kProductPageLink, {"xdg-open", dir + kProductPage}},
        {menu / "Kestrum Home Page.desktop", kMakerPageLink, {"xdg-open", dir + kMakerPage}},
        {menu / "Uninstall Parlune.desktop", kUninstallLink, {dir + kSetupProgram}},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.file.string());
        const auto keys = readDesktopEntry(link.file);
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys->at("Name"), link.name);
        EXPECT_EQ(execArguments(keys->at("Exec")), link.exec);
        EXPECT_EQ(keys->at("Path"), dir);
        if (const auto complaints = validateDesktopEntry(link.file)) {
            EXPECT_EQ(*complaints, "");
        }
    }
    EXPECT_EQ(treeOf(menu).size(), 5u);
}

TEST_F(EngineTest, AMenuFolderThatWasThereIsLoggedAfterItsLinks) {
    fs::create_directories(menu);
    fs::create_directories(autostart);
    runInstallSequence(true);
    const auto lines = logLines();
    const auto dirLine = std::find(lines.begin(), lines.end(), "Dir=" + menu.string() + "/");
    ASSERT_NE(dirLine, lines.end());
    EXPECT_EQ(*(dirLine - 1), "File=" + (menu / "Uninstall Parlune.desktop").string());
    EXPECT_EQ(*(dirLine + 1), "File=" + (windows / kMakerPage).string());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Dir=", 0) == 0; }),
              2);  // the install folder and the menu folder
}

TEST_F(EngineTest, AMissingDocumentStopsTheSequenceBeforeInstalledDir) {
    fs::remove(dist / kMakerPage);
    try {
        runInstallSequence(true);
        ADD_FAILURE() << "the sequence went on";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + (install / kMakerPage).string());
    }
    EXPECT_EQ(installedDir(), std::nullopt);
    const auto lines = logLines();
    EXPECT_EQ(lines.back(), "File=" + (menu / "Uninstall Parlune.desktop").string());
    EXPECT_FALSE(fs::exists(windows / kProductPage));
    EXPECT_FALSE(fs::exists(system / parlune::names::kScreenSaverFile));
}

TEST_F(EngineTest, WithoutShortcutsNothingGoesOutsideTheInstallFolder) {
    runInstallSequence(false);
    std::vector<std::string> expected{"Dir=" + install.string() + "/"};
    append(expected, installedFileLines(install));
    EXPECT_EQ(logLines(), expected);
    EXPECT_FALSE(fs::exists(applications));
    EXPECT_FALSE(fs::exists(autostart));
    EXPECT_FALSE(fs::exists(windows / kMakerPage));
    EXPECT_FALSE(fs::exists(system / parlune::names::kScreenSaverFile));
    EXPECT_EQ(installedDir(), install.string());
}

TEST_F(EngineTest, InstallingIntoTheSourceFolderTruncatesNothing) {
    InstallDir = dist.string();
    std::ofstream(dist / kUninstallLog, std::ios::binary) << "File=/from/an/earlier/install\r\n";
    runInstallSequence(false);
    for (const auto& name : distNames()) EXPECT_GT(fs::file_size(dist / name), 0u) << name;
    EXPECT_EQ(linesOf(dist / kUninstallLog), installedFileLines(dist));
}

TEST_F(EngineTest, TheSourcesOwnLogIsNeitherCopiedNorListed) {
    std::ofstream(dist / kUninstallLog, std::ios::binary) << "File=/from/an/earlier/install\r\n";
    runInstallSequence(false);
    const auto lines = logLines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "File=/from/an/earlier/install"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "File=" + (install / kUninstallLog).string()), lines.end());
}

TEST_F(EngineTest, FilesThatCannotBeCopiedAreNamedFoldersPassedOver) {
    fs::create_directory(dist / "extras");
    fs::create_symlink(dist / "nowhere", dist / "broken");
    const auto failed = runInstallSequence(false);
    EXPECT_EQ(failed, std::vector<std::string>{(install / "broken").string()});
    const auto lines = logLines();
    for (const char* name : {"broken", "extras"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), "File=" + (install / name).string()), lines.end()) << name;
    EXPECT_FALSE(fs::exists(install / "extras"));
    EXPECT_EQ(completionMessage(failed),
              "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.\r\rThese files could not be "
              "copied:\r" + (install / "broken").string());
    EXPECT_EQ(completionMessage({}), "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.");
}

TEST(Links, FileNamesAndFolders) {
    EXPECT_EQ(linkFileName("Parlune Player"), "Parlune Player.desktop");
    EXPECT_EQ(linkFileName("Read.me"), "Read.me.desktop");
    EXPECT_EQ(linkFileName("Own.desktop"), "Own.desktop");
    EXPECT_EQ(linkFolder(kStartUpFolder), startUpFolder());
    EXPECT_EQ(linkFolder(""), programsFolder());
    EXPECT_EQ(linkFolder(kMenuFolder), programsFolder() + "/" + kMenuFolder);
}

TEST(Links, AMissingOrRelativeMenuFolderValueMeansTheUsualFolder) {
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, parlune::registry::kShellFoldersKey, &key), ERROR_SUCCESS);
    for (const std::string value : {"", "relative/applications"}) {
        RegSetValueEx(key, parlune::registry::kProgramsFolderValue, REG_SZ,
                      reinterpret_cast<const std::uint8_t*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
        EXPECT_EQ(programsFolder(), parlune::registry::defaultProgramsFolder()) << value;
    }
    RegDeleteValue(key, parlune::registry::kProgramsFolderValue);
    EXPECT_EQ(programsFolder(), parlune::registry::defaultProgramsFolder());
    const std::string moved = (parlune::test::testRoot() / "moved menu/").string();
    RegSetValueEx(key, parlune::registry::kProgramsFolderValue, REG_SZ, reinterpret_cast<const std::uint8_t*>(moved.c_str()),
                  static_cast<DWORD>(moved.size() + 1));
    EXPECT_EQ(programsFolder(), (parlune::test::testRoot() / "moved menu").string());
    RegSetValueEx(key, parlune::registry::kProgramsFolderValue, REG_SZ,
                  reinterpret_cast<const std::uint8_t*>(parlune::registry::defaultProgramsFolder().c_str()),
                  static_cast<DWORD>(parlune::registry::defaultProgramsFolder().size() + 1));
    RegCloseKey(key);
}

}  // namespace
}  // namespace parlune::setup::test

// Removing an installation from its log: the round trip leaves the folders as they were,
// and a log that names anything outside the installation removes nothing of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/root/DataRoot.h"
#include "platform/system/ProgramNames.h"
#include "setup/InstallEngine.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/Uninstaller.h"
#include "setup/tests/EngineTestFixture.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;

class UninstallTest : public EngineTest {
protected:
    std::string uninstall() {
        return uninstallFromLog((install / kUninstallLog).string(), [&] { return installationFolders(install.string()); });
    }

    // Writes a log of the given lines with the given line end, into a fresh install folder.
    void writeLog(const std::vector<std::string>& lines, const std::string& ending = "\r\n") {
        fs::create_directories(install);
        std::ofstream log(install / kUninstallLog, std::ios::binary);
        for (const auto& line : lines) log << line << ending;
    }

    static void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "kept";
    }
};

TEST_F(UninstallTest, RemovesEverythingTheInstallMadeAndNothingElse) {
    const auto root = parlune::test::testRoot();
    // The data root's own files (the settings store keeping "InstalledDir", the log) are
    // not the installation's; its Windows and system folders are.
    const auto dataRoot = parlune::platform::dataRoot().lexically_relative(root).string() + "/";
    const auto withoutDataRootFiles = [&](std::set<std::string> tree) {
        for (auto it = tree.begin(); it != tree.end();) {
            const bool own = it->rfind(dataRoot, 0) == 0 && it->rfind(dataRoot + "windows", 0) != 0;
            it = own ? tree.erase(it) : std::next(it);
        }
        return tree;
    };
    const auto before = withoutDataRootFiles(treeOf(root));
    runInstallSequence(true);
    EXPECT_EQ(uninstall(), "");
    EXPECT_EQ(withoutDataRootFiles(treeOf(root)), before);
}

TEST_F(UninstallTest, TheSameWithEitherLineEnding) {
    runInstallSequence(true);
    auto lines = logLines();
    writeLog(lines, "\n");
    EXPECT_EQ(uninstall(), "");
    EXPECT_FALSE(fs::exists(install));
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_FALSE(fs::exists(system / "Parlune.scr"));
}

TEST_F(UninstallTest, AMissingLogIsReported) {
    fs::create_directories(install);
    EXPECT_EQ(uninstall(), "Unable to open file " + (install / kUninstallLog).string() + ".\r");
    EXPECT_TRUE(fs::exists(install));
}

TEST_F(UninstallTest, AUsersFileInTheMenuFolderKeepsIt) {
    runInstallSequence(true);
    touch(menu / "my own link.desktop");
    touch(autostart / "another program.desktop");
    EXPECT_EQ(uninstall(), "Unable to remove folder " + menu.string() + ".\r");
    EXPECT_EQ(treeOf(menu), std::set<std::string>{"my own link.desktop"});
    // The start-up folder is shared: it stays quietly with the other program's entry.
    EXPECT_EQ(treeOf(autostart), std::set<std::string>{"another program.desktop"});
    EXPECT_FALSE(fs::exists(install));
}

TEST_F(UninstallTest, PathsOutsideTheInstallationAreRefused) {
    const auto home = parlune::platform::homeFolder();
    const auto outside = parlune::test::freshFolder("outside");
    touch(home / "Documents" / "report.txt");
    touch(outside / "secret");
    fs::create_directories(home / "Empty Folder");
    fs::create_directories(install);
    fs::create_directory_symlink(outside, install / "way-out");
    fs::create_symlink(outside / "secret", install / "link-to-secret");
    fs::create_directories(install / "sub");
    touch(install / "sub" / "inner");

    struct Case {
        std::string line, error;
    };
    const std::string doc = (home / "Documents" / "report.txt").string();
    const std::string dotted = install.string() + "/../outside-file";
    const std::string through = (install / "way-out" / "secret").string();
    const std::string empty = (home / "Empty Folder").string();
    const std::string sub = (install / "sub").string();
    const Case cases[] = {
        {"File=" + doc, "Refused to remove file " + doc + ".\r"},
        {"File=relative/file", "Refused to remove file relative/file.\r"},
        {"File=" + dotted, "Refused to remove file " + dotted + ".\r"},
        {"File=" + through, "Refused to remove file " + through + ".\r"},
        {"File=" + install.string() + "/", "Refused to remove file " + install.string() + "/.\r"},
        {"File=", "Refused to remove file .\r"},
        {"File=" + sub, "Unable to remove file " + sub + ".\r"},
        {"Dir=" + empty + "/", "Refused to remove folder " + empty + ".\r"},
        {"Dir=" + sub + "/", "Refused to remove folder " + sub + ".\r"},
        {"Dir=/", "Refused to remove folder /.\r"},
        {"Dir=", "Refused to remove folder .\r"},
    };
    std::vector<std::string> lines;
    std::string errors;
    for (const auto& c : cases) {
        lines.push_back(c.line);
        if (c.line.rfind("File", 0) == 0) errors += c.error;
    }
    // Folders come after the files, newest first.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
        if (it->line.rfind("Dir", 0) == 0) errors += it->error;
    lines.push_back("File=" + (install / "link-to-secret").string());
    writeLog(lines);

    EXPECT_EQ(uninstall(), errors);
    EXPECT_TRUE(fs::exists(home / "Documents" / "report.txt"));
    EXPECT_TRUE(fs::exists(outside / "secret"));
    EXPECT_TRUE(fs::exists(home / "Empty Folder"));
    EXPECT_TRUE(fs::exists(install / "sub" / "inner"));
    // A link inside the installation goes; what it pointed at stays.
    EXPECT_FALSE(fs::exists(fs::symlink_status(install / "link-to-secret")));
}

TEST_F(UninstallTest, TheSetupProgramIsPassedOverSilently) {
    // None of the three exists: only the one that is not the setup program is reported.
    writeLog({"File=" + (install / parlune::names::kSetupProgram).string(), "File=" + (install / "PARLUNE-SETUP").string(),
              "File=" + (install / "other").string()});
    EXPECT_EQ(uninstall(), "Unable to remove file " + (install / "other").string() + ".\r");
}

}  // namespace
}  // namespace parlune::setup::test

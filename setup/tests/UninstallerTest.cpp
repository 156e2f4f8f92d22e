// Removing an installation from its log: the round trip leaves the folders as they were
// (after a reinstall too), a log that names anything the install did not make removes
// nothing of it and names each such line (a folder the user had before the install too,
// however the log names it), a log that removes nothing is no success, and the closing
// message stays a screenful however long the log's lines.
#include <gtest/gtest.h>

#include <time.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log/Log.h"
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

// The refusal of a log line, as the uninstaller words it.
std::string refused(const std::string& line) { return "Refused the line \"" + line + "\": Setup did not make it."; }

// The start-up folder and the folders above the install's go only when the file system
// tells they were made during the install: the tests that expect them to go skip without.
constexpr char kNoBirthTimes[] = "the file system of the test root keeps no birth times";

class UninstallTest : public EngineTest {
protected:
    UninstallResult uninstallResult() { return uninstallResultWith([](InstallationFolders&) {}); }
    // The uninstall with the installation's folders as found, then changed.
    UninstallResult uninstallResultWith(const std::function<void(InstallationFolders&)>& change) {
        return uninstallFromLog((install / kUninstallLog).string(), [&] {
            auto folders = installationFolders(install.string());
            change(folders);
            return folders;
        });
    }
    // The errors, each ending in CR.
    std::string uninstall() {
        std::string errors;
        for (const auto& error : uninstallResult().errors) errors += error + "\r";
        return errors;
    }
    // Every file and folder below the test root, less the data root's own files (the
    // settings store keeping "InstalledDir", the log); its Windows and system folders are
    // the installation's.
    static std::set<std::string> testRootTree() {
        const auto root = parlune::test::testRoot();
        const auto dataRoot = parlune::platform::dataRoot().lexically_relative(root).string() + "/";
        auto tree = treeOf(root);
        for (auto it = tree.begin(); it != tree.end();) {
            const bool own = it->rfind(dataRoot, 0) == 0 && it->rfind(dataRoot + "windows", 0) != 0;
            it = own ? tree.erase(it) : std::next(it);
        }
        return tree;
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
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const auto before = testRootTree();
    runInstallSequence(true);
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_GT(result.removed, 0);
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.");
    EXPECT_EQ(testRootTree(), before);
}

TEST_F(UninstallTest, AReinstallKeepsTheFoldersTheFirstMade) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // The install folder below a folder that is not there yet; the menu's and the login's
    // folders are not there either.
    install = install.parent_path() / "new" / "Parlune Programs";
    InstallDir = install.string();
    const auto before = testRootTree();
    runInstallSequence(true);
    const auto first = logLines();
    runInstallSequence(true);
    const auto second = logLines();
    // The second log begins with the folders the first made, in the order it made them.
    std::vector<std::string> folders;
    for (const auto& line : first)
        if (line.rfind("Dir=", 0) == 0) folders.push_back(line);
    ASSERT_EQ(folders.size(), 5u);  // new, the install folder, applications, the menu, autostart
    ASSERT_GE(second.size(), folders.size());
    EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + static_cast<long>(folders.size())), folders);
    EXPECT_EQ(uninstall(), "");
    EXPECT_EQ(testRootTree(), before);
}

TEST_F(UninstallTest, TheSameWithEitherLineEnding) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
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
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{"Unable to open file " + (install / kUninstallLog).string() + "."});
    EXPECT_EQ(result.removed, 0);
    EXPECT_TRUE(fs::exists(install));
}

TEST_F(UninstallTest, ALogThatRemovesNothingIsNoSuccessAndStays) {
    const std::string log = (install / kUninstallLog).string();
    const std::string nothing = "Nothing listed in " + log + " could be removed.";
    const std::string gone = (install / parlune::names::kPlayerProgram).string();
    const std::string elsewhere = (parlune::platform::homeFolder() / "notes.txt").string();
    touch(elsewhere);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"empty", {}, {nothing}},
        {"only other lines", {"; a comment", std::string("\x01\xff\0junk", 7), "Files=" + elsewhere}, {nothing}},
        {"every line refused", {"File=" + elsewhere, "Dir=/"}, {refused("File=" + elsewhere), refused("Dir=/")}},
        {"everything gone already", {"File=" + gone}, {"Unable to remove file " + gone + "."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLog(c.lines);
        const auto before = testRootTree();
        const auto result = uninstallResult();
        EXPECT_EQ(result.removed, 0);
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(testRootTree(), before);  // the log stays too
        std::string message = "Uninstallation failed. Nothing was removed:\r";
        for (const auto& error : c.errors) message += error + "\r";
        EXPECT_EQ(uninstallMessage(result), message);
    }
    EXPECT_TRUE(fs::exists(elsewhere));
}

TEST_F(UninstallTest, AUsersFileInTheMenuFolderKeepsIt) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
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
        {"File=" + doc, refused("File=" + doc)},
        {"File=relative/file", refused("File=relative/file")},
        {"File=" + dotted, refused("File=" + dotted)},
        {"File=" + through, refused("File=" + through)},
        {"File=" + install.string() + "/", refused("File=" + install.string() + "/")},
        {"File=" + install.string() + "/./inner", refused("File=" + install.string() + "/./inner")},
        {"File=", refused("File=")},
        {"File=" + sub, "Unable to remove file " + sub + "."},
        // The install puts nothing in a folder of its own folder.
        {"File=" + sub + "/inner", refused("File=" + sub + "/inner")},
        {"Dir=" + empty + "/", refused("Dir=" + empty + "/")},
        {"Dir=" + sub + "/", refused("Dir=" + sub + "/")},
        {"Dir=/", refused("Dir=/")},
        {"Dir=", refused("Dir=")},
    };
    std::vector<std::string> lines;
    std::string errors;
    for (const auto& c : cases) {
        lines.push_back(c.line);
        if (c.line.rfind("File", 0) == 0) errors += c.error + "\r";
    }
    // Folders come after the files, newest first.
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
        if (it->line.rfind("Dir", 0) == 0) errors += it->error + "\r";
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

TEST_F(UninstallTest, OutsideTheInstallFolderOnlyTheInstallsOwnFilesGo) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    runInstallSequence(true);
    // Files of the user's and of other programs beside the installation's, named by lines
    // added to its log.
    const fs::path theirs[] = {
        autostart / "other-app.desktop",     // another program's login entry
        autostart / "Parlune Help.desktop",  // a name the install uses only in the menu
        menu / "my own link.desktop",
        menu / "sub" / "Parlune Player.desktop",
        applications / "other-app.desktop",
        windows / "parlune.bmp",
        windows / parlune::names::kScreenSaverFile,
        system / "Other.scr",
    };
    std::vector<std::string> lines = logLines();
    std::string errors;
    for (const auto& file : theirs) {
        touch(file);
        lines.push_back("File=" + file.string());
        errors += refused(lines.back()) + "\r";
    }
    writeLog(lines);
    // The menu folder stays for the user's own entry.
    errors += "Unable to remove folder " + menu.string() + ".\r";
    EXPECT_EQ(uninstall(), errors);
    for (const auto& file : theirs) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(treeOf(menu), (std::set<std::string>{"my own link.desktop", "sub", "sub/Parlune Player.desktop"}));
    EXPECT_EQ(treeOf(autostart), (std::set<std::string>{"other-app.desktop", "Parlune Help.desktop"}));
    EXPECT_FALSE(fs::exists(install));
    EXPECT_FALSE(fs::exists(windows / kMakerPage));
    EXPECT_FALSE(fs::exists(system / parlune::names::kScreenSaverFile));
}

TEST_F(UninstallTest, OnlyFoldersTheInstallMadeGo) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // The user's folder above the install folder, the home, the folder of temporary files
    // and an empty folder of the user's, named by lines added to the log; each stays and
    // is named, while the folders the install made go.
    const auto users = install.parent_path() / "users";
    install = users / "Parlune Programs";
    InstallDir = install.string();
    fs::create_directories(users);
    const auto home = parlune::platform::homeFolder();
    fs::create_directories(home / "Empty Folder");
    runInstallSequence(true);
    std::vector<std::string> lines = logLines();
    const std::vector<std::string> added{
        "Dir=" + users.string() + "/",
        "Dir=" + home.string() + "/",
        "Dir=" + home.string(),
        "Dir=" + fs::temp_directory_path().string() + "/",
        "Dir=" + (home / "Empty Folder").string() + "/",
        "Dir=" + applications.parent_path().string() + "/",
        // The line of the folder above the install folder, not followed by the line of the
        // folder below it as an install writes them.
        "Dir=" + users.string() + "/",
        "File=" + (install / "last").string(),
    };
    lines.insert(lines.end(), added.begin(), added.end());
    writeLog(lines);
    std::string errors = "Unable to remove file " + (install / "last").string() + ".\r";
    // Newest first; the home's two lines name one folder.
    for (const std::size_t k : {5, 4, 3, 1, 0}) errors += refused(added[k]) + "\r";
    EXPECT_EQ(uninstall(), errors);
    EXPECT_TRUE(fs::is_directory(users));
    EXPECT_TRUE(fs::is_directory(home / "Empty Folder"));
    EXPECT_TRUE(fs::is_directory(applications.parent_path()));
    EXPECT_FALSE(fs::exists(install));
    EXPECT_FALSE(fs::exists(applications));
    EXPECT_FALSE(fs::exists(autostart));
}

// The line that names folder as an install writes it.
std::string dirLine(const fs::path& folder) { return "Dir=" + folder.string() + "/"; }

TEST_F(UninstallTest, FoldersTheUserHadBeforeTheInstallStayHoweverTheLogNamesThem) {
    // Empty folders of the user's: the one the install folder goes into, the menu's folder
    // of entries and the login's folder. The install makes only its own folder and the menu.
    const auto users = install.parent_path() / "users";
    install = users / "Parlune Programs";
    InstallDir = install.string();
    for (const auto& folder : {users, applications, autostart}) fs::create_directories(folder);
    const auto before = testRootTree();
    runInstallSequence(true);
    // Each named where an install that made it would have: right before the line of the
    // folder below it, and the login's folder right after its entry.
    auto lines = logLines();
    const auto at = [&](const std::string& line) {
        const auto found = std::find(lines.begin(), lines.end(), line);
        EXPECT_NE(found, lines.end()) << line;
        return found;
    };
    lines.insert(at(dirLine(install)), dirLine(users));
    lines.insert(at(dirLine(menu)), dirLine(applications));
    lines.insert(at("File=" + (autostart / "Parlune Player.desktop").string()) + 1, dirLine(autostart));
    writeLog(lines);

    // As seen had the install come a minute after the user made the folders.
    timespec now {};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    const std::int64_t minuteLater = (static_cast<std::int64_t>(now.tv_sec) + 60) * 1000000000;
    const auto result = uninstallResultWith([&](InstallationFolders& folders) { folders.installBorn = minuteLater; });
    // Newest first.
    EXPECT_EQ(result.errors, (std::vector<std::string>{refused(dirLine(autostart)), refused(dirLine(applications)),
                                                       refused(dirLine(users))}));
    EXPECT_GT(result.removed, 0);
    EXPECT_EQ(testRootTree(), before);
}

TEST_F(UninstallTest, AfterAnInstallIntoAFolderTheUserHadTheFoldersTheUserMadeSinceStay) {
    // The user made the install folder long before, then the menu's folder of entries and
    // the login's folder, empty; the install makes only the menu folder.
    for (const auto& folder : {install, applications, autostart}) fs::create_directories(folder);
    const auto before = testRootTree();
    runInstallSequence(true);
    auto lines = logLines();
    const auto at = [&](const std::string& line) {
        const auto found = std::find(lines.begin(), lines.end(), line);
        EXPECT_NE(found, lines.end()) << line;
        return found;
    };
    lines.insert(at(dirLine(menu)), dirLine(applications));
    lines.insert(at("File=" + (autostart / "Parlune Player.desktop").string()) + 1, dirLine(autostart));
    writeLog(lines);

    // As seen had the install folder been made an hour before the others, and the install
    // come a minute after them.
    timespec now {};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    const auto result = uninstallResultWith([&](InstallationFolders& folders) {
        folders.installBorn = (static_cast<std::int64_t>(now.tv_sec) - 3600) * 1000000000;
        folders.menuBorn = (static_cast<std::int64_t>(now.tv_sec) + 60) * 1000000000;
    });
    EXPECT_EQ(result.errors, (std::vector<std::string>{refused(dirLine(autostart)), refused(dirLine(applications))}));
    EXPECT_GT(result.removed, 0);
    // The install folder stays too: no line of the install's names it.
    EXPECT_EQ(testRootTree(), before);
}

TEST_F(UninstallTest, WithoutBirthTimesOnlyTheInstallAndMenuFoldersGo) {
    // A fresh account: the install makes the folder above its own, the menu's folder of
    // entries and the login's folder too; the file system does not tell when.
    const auto made = install.parent_path() / "new";
    install = made / "Parlune Programs";
    InstallDir = install.string();
    auto expected = testRootTree();
    runInstallSequence(true);
    const auto result = uninstallResultWith([](InstallationFolders& folders) { folders.installBorn.reset(); });
    EXPECT_EQ(result.errors, (std::vector<std::string>{refused(dirLine(autostart)), refused(dirLine(applications)),
                                                       refused(dirLine(made))}));
    EXPECT_GT(result.removed, 0);
    // They stay, empty.
    const auto root = parlune::test::testRoot();
    for (const auto& folder : {made, applications, autostart}) expected.insert(folder.lexically_relative(root).string());
    EXPECT_EQ(testRootTree(), expected);
}

TEST(UninstallMessage, ShowsAScreenfulOfShortLines) {
    UninstallResult result;
    result.removed = 1;
    // Long lines, one with line breaks and a tab in it, one of two-byte characters.
    result.errors.push_back("Refused the line \"File=/home/u/" + std::string(40000, 'x') + "/end\": Setup did not make it.");
    result.errors.push_back("Unable to remove file /a\rb\nc\td.");
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "\xc3\xa9";  // é
    result.errors.push_back("Unable to remove file /" + wide + ".");
    for (int i = 0; i < 22; ++i) result.errors.push_back("Unable to remove file /" + std::to_string(i) + ".");

    const std::string message = uninstallMessage(result);
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < message.size();) {
        const auto end = message.find('\r', from);
        ASSERT_NE(end, std::string::npos) << "every line ends in CR";
        lines.push_back(message.substr(from, end - from));
        from = end + 1;
    }
    ASSERT_EQ(lines.size(), 12u);  // the head, ten errors and how many more
    EXPECT_EQ(lines[0], "Uninstallation complete. One or more errors occured during uninstallation:");
    // At most 120 characters a line, besides the places to wrap (zero-width spaces) that
    // every run of 40 characters without a blank or "/" gets.
    const std::string wrap = "\u200B";
    for (auto line : lines) {
        for (std::size_t run = 0, i = 0; i < line.size();) {
            if (line.compare(i, wrap.size(), wrap) == 0) {
                EXPECT_EQ(run, 40u) << line;
                line.erase(i, wrap.size());
                run = 0;
                continue;
            }
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) run = line[i] == ' ' || line[i] == '/' ? 0 : run + 1;
            EXPECT_LE(run, 40u) << line;
            ++i;
        }
        std::size_t characters = 0;
        for (unsigned char c : line) {
            EXPECT_GE(c, 0x20) << line;
            if ((c & 0xC0) != 0x80) ++characters;
        }
        EXPECT_LE(characters, 120u) << line;
    }
    // A shortened line keeps its beginning and its end, and whole characters.
    EXPECT_EQ(lines[1].rfind("Refused the line \"File=/home/u/xxx", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("...x"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("x/end\": Setup did not make it.")) << lines[1];
    EXPECT_EQ(lines[2], "Unable to remove file /a?b?c?d.");
    EXPECT_EQ(lines[3].rfind("Unable to remove file /\xc3\xa9", 0), 0u);
    EXPECT_NE(lines[3].find("\xc3\xa9...\xc3\xa9"), std::string::npos) << lines[3];
    EXPECT_EQ(lines[10], "Unable to remove file /6.");
    EXPECT_EQ(lines[11], "and 15 more, listed in " + parlune::log::filePath().string() + ".");

    // Without anything removed the head says so.
    result.removed = 0;
    EXPECT_EQ(uninstallMessage(result).rfind("Uninstallation failed. Nothing was removed:\r", 0), 0u);
}

}  // namespace
}  // namespace parlune::setup::test

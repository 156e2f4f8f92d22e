// Removing an installation from its log: the round trip leaves the folders as they were
// (after a reinstall too, with or without links), a log that names anything the install
// did not make removes nothing of it and names each such line (a file of the user's in
// the folder installed into, a folder the user had before the install, however the log
// names them and whatever a reinstall carries on), the files every installation shares
// stay with the one they belong to and entries the user pointed elsewhere stay with none,
// a moved installation is removed where it stands and a copy of another's log removes
// nothing, what is gone already is no failure, a log that removes nothing (or is too
// large to be one) is no success and says why, and the closing message stays a screenful
// however long the log's lines.
#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log/Log.h"
#include "platform/root/DataRoot.h"
#include "platform/system/ProgramNames.h"
#include "setup/DesktopEntry.h"
#include "setup/InstallEngine.h"
#include "setup/InstalledDir.h"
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

TEST_F(UninstallTest, ALogTooLargeToBeOneSaysWhyItWasNotRead) {
    const std::string log = (install / kUninstallLog).string();
    const std::string player = (install / parlune::names::kPlayerProgram).string();
    struct Case {
        const char* what;
        std::size_t lines;
        std::size_t lineLength;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"more than 10000 lines", 10001, 0,
         {"Unable to open file " + log + ".",
          "It was not read: it has more lines than any list Setup writes (more than 10000)."}},
        {"more than 16 MB", 3, 9 << 20,
         {"Unable to open file " + log + ".",
          "It was not read: it is larger than any list Setup writes (more than 16 MB)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        touch(player);
        std::vector<std::string> lines(c.lines, "File=" + player + std::string(c.lineLength, 'x'));
        lines.front() = "File=" + player;
        writeLog(lines);
        const auto result = uninstallResult();
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.removed, 0);
        EXPECT_TRUE(fs::exists(player));
        EXPECT_EQ(uninstallMessage(result), "Uninstallation failed. Nothing was removed:\r" + c.errors[0] + "\r" +
                                                c.errors[1] + "\r");
    }
    // The longest log that is read.
    writeLog(std::vector<std::string>(10000, "File=" + player));
    EXPECT_EQ(uninstallResult().removed, 1);
}

TEST_F(UninstallTest, ALogThatRemovesNothingIsNoSuccessAndStays) {
    const std::string log = (install / kUninstallLog).string();
    const std::string nothing = "Nothing listed in " + log + " could be removed.";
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
        // Not one of the install's names.
        {"File=" + sub, refused("File=" + sub)},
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
    writeLog(lines);

    EXPECT_EQ(uninstall(), errors);
    EXPECT_TRUE(fs::exists(home / "Documents" / "report.txt"));
    EXPECT_TRUE(fs::exists(outside / "secret"));
    EXPECT_TRUE(fs::exists(home / "Empty Folder"));
    EXPECT_TRUE(fs::exists(install / "sub" / "inner"));
}

TEST_F(UninstallTest, ALinkInTheInstallFolderGoesAndWhatItPointsAtStays) {
    // The user put a link of the install's name in the folder: the link goes, not its target.
    const auto outside = parlune::test::freshFolder("outside");
    touch(outside / "secret");
    fs::create_directories(install);
    fs::create_symlink(outside / "secret", install / parlune::names::kHelpFile);
    writeLog({"File=" + (install / parlune::names::kHelpFile).string()});
    EXPECT_EQ(uninstall(), "");
    EXPECT_TRUE(fs::exists(outside / "secret"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(install / parlune::names::kHelpFile)));
}

TEST_F(UninstallTest, InAFolderThatHeldFilesOnlyTheInstallsOwnGo) {
    // Folders a user installs into that hold the user's files, the home itself among them
    // (the folder chooser accepts it); lines added to the log name those files.
    const auto home = parlune::platform::homeFolder();
    const fs::path folders[] = {home / "Documents", home / "bin", home};
    for (const auto& folder : folders) {
        SCOPED_TRACE(folder.string());
        install = folder;
        InstallDir = install.string();
        const std::vector<fs::path> theirs{folder / "secret.txt", folder / ".bashrc", folder / "parlune-notes",
                                           folder / "PARLUNE-SETUP", folder / (std::string(kUninstallLog) + ".old")};
        for (const auto& file : theirs) touch(file);
        const auto before = testRootTree();
        runInstallSequence(true);
        auto lines = logLines();
        std::string errors;
        for (const auto& file : theirs) {
            lines.push_back("File=" + file.string());
            errors += refused(lines.back()) + "\r";
        }
        writeLog(lines);
        EXPECT_EQ(uninstall(), errors);
        for (const auto& file : theirs) EXPECT_TRUE(fs::exists(file)) << file;
        for (const auto& name : distNames()) EXPECT_FALSE(fs::exists(folder / name)) << name;
        // The folder was the user's: it stays, with the user's files.
        if (birthTimesKept()) {
            auto after = testRootTree();
            after.erase((folder / kUninstallLog).lexically_relative(parlune::test::testRoot()).string());
            EXPECT_EQ(after, before);
        }
        for (const auto& file : theirs) fs::remove(file);
        fs::remove(folder / kUninstallLog);
    }
}

TEST_F(UninstallTest, TheSetupProgramIsPassedOverSilently) {
    // Neither can be removed (a folder stands at each name): only the one that is not the
    // setup program is reported.
    fs::create_directories(install / parlune::names::kSetupProgram);
    fs::create_directories(install / parlune::names::kPlayerProgram);
    writeLog({"File=" + (install / parlune::names::kSetupProgram).string(),
              "File=" + (install / parlune::names::kPlayerProgram).string()});
    EXPECT_EQ(uninstall(), "Unable to remove file " + (install / parlune::names::kPlayerProgram).string() + ".\r");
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

// The files every installation puts in the same places (the menu folder and its entries,
// the login entry, the pages, the screen saver), as found.
std::set<std::string> sharedFiles(const fs::path& menu, const fs::path& autostart, const fs::path& windows,
                                  const fs::path& system) {
    std::set<std::string> files;
    for (const auto& name : treeOf(menu)) files.insert((menu / name).string());
    for (const auto& name : treeOf(autostart)) files.insert((autostart / name).string());
    for (const char* name : kWindowsFolderFiles)
        if (fs::exists(windows / name)) files.insert((windows / name).string());
    for (const char* name : kSystemFolderFiles)
        if (fs::exists(system / name)) files.insert((system / name).string());
    return files;
}

TEST_F(UninstallTest, AnOlderInstallationLeavesTheSharedFilesOfANewerOne) {
    const fs::path first = install;
    const fs::path second = install.parent_path() / "alt" / "parlune";
    runInstallSequence(true);
    InstallDir = second.string();
    runInstallSequence(true);
    const auto shared = sharedFiles(menu, autostart, windows, system);
    ASSERT_EQ(shared.size(), 9u);
    const auto entriesOfSecond = readDesktopEntry(menu / "Parlune Player.desktop");

    // The first is removed: its own files go, the second keeps its menu, login entry,
    // pages and screen saver, and the message says so.
    install = first;
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(result.kept, (std::vector<std::string>{"the menu entries", "the login entry", "the pages",
                                                     "the screen saver"}));
    EXPECT_EQ(result.keptFor, second.string());
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.\rLeft in place for the installation in " +
                                            second.string() +
                                            ": the menu entries, the login entry, the pages and the screen saver.\r");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), shared);
    EXPECT_EQ(readDesktopEntry(menu / "Parlune Player.desktop"), entriesOfSecond);

    // The second then goes whole.
    install = second;
    EXPECT_EQ(uninstall(), "");
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), std::set<std::string>{});
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(UninstallTest, TheSharedFilesGoWithTheInstallationTheyBelongTo) {
    // Whose the shared files are: an entry the installation's it points into, one that
    // points into no installation (a folder that holds no player, or nowhere) nobody's, so
    // it stays and is named; the pages and the screen saver the last installation's, known
    // by the entries or by "InstalledDir". What is left for the other installation goes with
    // it, though its own log did not list it.
    const fs::path first = install;
    const fs::path second = install.parent_path() / "alt" / "parlune";
    const auto entryFiles = [&] {
        std::set<std::string> files;
        for (const auto& name : treeOf(menu)) files.insert((menu / name).string());
        for (const auto& name : treeOf(autostart)) files.insert((autostart / name).string());
        return files;
    };
    const auto documentFiles = [&] {
        std::set<std::string> files = sharedFiles(menu, autostart, windows, system);
        for (const auto& entry : entryFiles()) files.erase(entry);
        return files;
    };
    enum Stays { kNothing = 0, kEntries = 1, kDocuments = 2 };
    const std::vector<std::string> allKinds{"the menu entries", "the login entry", "the pages", "the screen saver"};
    const std::vector<std::string> documentKinds{"the pages", "the screen saver"};
    struct Case {
        const char* what;
        bool secondHasShortcuts;
        std::function<void()> change;  // after both installs
        std::vector<std::string> keptForSecond;
        bool entriesNamed;  // left in place as starting no installation, and named
        int staysAfterFirst, staysAtLast;
    };
    const Case cases[] = {
        {"the second made them", true, [] {}, allKinds, false, kEntries | kDocuments, kNothing},
        {"the second made none", false, [] {}, documentKinds, false, kDocuments, kNothing},
        {"the entries are unreadable, InstalledDir names the second", true,
         [&] {
             for (const auto& name : treeOf(menu)) std::ofstream(menu / name) << "garbage";
             std::ofstream(autostart / "Parlune Player.desktop") << "garbage";
         },
         documentKinds, true, kEntries | kDocuments, kEntries},
        {"the second's folder holds no player", true, [&] { fs::remove(second / parlune::names::kPlayerProgram); }, {},
         true, kEntries, kNothing},
        {"the entries point at another installation's program, InstalledDir names the first", true,
         [&] { ASSERT_TRUE(SaveInstalledDir(first.string())); }, allKinds, false, kEntries | kDocuments, kNothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallDir = first.string();
        runInstallSequence(true);
        InstallDir = second.string();
        runInstallSequence(c.secondHasShortcuts);
        c.change();
        const auto entries = entryFiles();
        const auto documents = documentFiles();
        ASSERT_EQ(entries.size(), 6u);
        ASSERT_EQ(documents.size(), 3u);
        install = first;
        const auto result = uninstallResult();
        EXPECT_EQ(result.errors, std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(first));
        EXPECT_EQ(result.kept, c.keptForSecond);
        EXPECT_EQ(result.keptEntries.size(), c.entriesNamed ? 6u : 0u);
        EXPECT_EQ(entryFiles(), c.staysAfterFirst & kEntries ? entries : std::set<std::string>{});
        EXPECT_EQ(documentFiles(), c.staysAfterFirst & kDocuments ? documents : std::set<std::string>{});
        // The second goes whole, and what is left of the first's entries with it.
        install = second;
        EXPECT_EQ(uninstallResult().errors, std::vector<std::string>{});
        EXPECT_EQ(entryFiles(), c.staysAtLast & kEntries ? entries : std::set<std::string>{});
        EXPECT_EQ(documentFiles(), std::set<std::string>{});
        fs::remove_all(second);
        fs::remove_all(menu);
        fs::remove_all(autostart);
    }
}

TEST_F(UninstallTest, AReinstallWithoutShortcutsStillTakesTheEntriesAway) {
    const auto before = testRootTree();
    runInstallSequence(true);
    runInstallSequence(false);
    EXPECT_EQ(uninstall(), "");
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), std::set<std::string>{});
    EXPECT_FALSE(fs::exists(menu));
    EXPECT_FALSE(fs::exists(install));
    if (birthTimesKept()) {
        EXPECT_EQ(testRootTree(), before);
    }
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
        // Removed already by the install's own line.
        "File=" + (install / parlune::names::kPlayerProgram).string(),
    };
    lines.insert(lines.end(), added.begin(), added.end());
    writeLog(lines);
    // The player's second line names what is gone: no failure.
    std::string errors;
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

    // As seen had the install come a minute after the user made the folders: the install
    // folder it made was made then too.
    timespec now {};
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &now), 0);
    const std::int64_t minuteLater = (static_cast<std::int64_t>(now.tv_sec) + 60) * 1000000000;
    for (auto& line : lines)
        if (line.rfind("Made=", 0) == 0) line = madeLine(install, minuteLater);
    writeLog(lines);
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

TEST_F(UninstallTest, WithoutBirthTimesOnlyTheMenuFolderGoes) {
    // A fresh account: the install makes its folder and the folder above it, the menu's
    // folder of entries and the login's folder too; the file system does not tell when.
    // The install folder stays too: nothing tells it from a folder of the user's that a
    // line added by hand names.
    const auto made = install.parent_path() / "new";
    install = made / "Parlune Programs";
    InstallDir = install.string();
    auto expected = testRootTree();
    runInstallSequence(true);
    const auto result = uninstallResultWith([](InstallationFolders& folders) { folders.installBorn.reset(); });
    EXPECT_EQ(result.errors, (std::vector<std::string>{refused(dirLine(autostart)), refused(dirLine(applications)),
                                                       refused(dirLine(install)), refused(dirLine(made))}));
    EXPECT_GT(result.removed, 0);
    // They stay, empty.
    const auto root = parlune::test::testRoot();
    for (const auto& folder : {made, install, applications, autostart})
        expected.insert(folder.lexically_relative(root).string());
    EXPECT_EQ(testRootTree(), expected);
}

// The desktop entry the user wrote in place of one the install made.
void writeEntry(const fs::path& file, const std::string& exec, const std::string& path = "") {
    std::ofstream entry(file, std::ios::binary);
    entry << "[Desktop Entry]\nType=Application\nName=" << file.stem().string() << "\nExec=" << exec << "\n";
    if (!path.empty()) entry << "Path=" << path << "\n";
}

TEST_F(UninstallTest, AMovedInstallationIsRemovedFromWhereItStands) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // Installed into a folder below one the install made too, then moved elsewhere whole:
    // its uninstaller runs from there, with the log that names the folder it was made in.
    const fs::path scratch = install.parent_path();
    const fs::path lib = scratch / "lib";
    const fs::path first = lib / "parlune";
    const fs::path moved = scratch / "apps" / "parlune";
    install = first;
    InstallDir = install.string();
    fs::create_directories(moved.parent_path());
    const auto before = testRootTree();
    runInstallSequence(true);
    fs::rename(first, moved);
    install = moved;
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.\rThe installation was moved here from " +
                                            first.string() + ".\r");
    // Its files, its folder, the folder above where it was made, the entries, the pages
    // and the screen saver.
    EXPECT_EQ(testRootTree(), before);
}

TEST_F(UninstallTest, AMovedInstallationLeavesWhatTheUserHadInItsFolder) {
    // The install went into a folder of the user's, which the user then moved.
    const fs::path moved = install.parent_path() / "apps" / "parlune";
    fs::create_directories(install);
    touch(install / "notes.txt");
    fs::create_directories(moved.parent_path());
    runInstallSequence(true);
    fs::rename(install, moved);
    const fs::path first = install;
    install = moved;
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.\rThe installation was moved here from " +
                                            first.string() + ".\r");
    EXPECT_EQ(treeOf(moved), std::set<std::string>{"notes.txt"});
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), std::set<std::string>{});
}

TEST_F(UninstallTest, AMovedInstallationLeavesTheOneInstalledWhereItWas) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // Moved, then installed again where it was: the entries, the pages and the screen
    // saver are the new one's.
    const fs::path first = install;
    const fs::path moved = install.parent_path() / "apps" / "parlune";
    fs::create_directories(moved.parent_path());
    runInstallSequence(true);
    fs::rename(first, moved);
    runInstallSequence(true);
    const auto shared = sharedFiles(menu, autostart, windows, system);
    install = moved;
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.\rThe installation was moved here from " +
                                            first.string() + ".\rLeft in place for the installation in " +
                                            first.string() +
                                            ": the menu entries, the login entry, the pages and the screen saver.\r");
    EXPECT_FALSE(fs::exists(moved));
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), shared);
    EXPECT_EQ(treeOf(first).count(parlune::names::kPlayerProgram), 1u);
    install = first;
    EXPECT_EQ(uninstall(), "");
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), std::set<std::string>{});
}

TEST_F(UninstallTest, TheLogOfAnotherInstallationRemovesNothing) {
    // A copy of an installation, its log among its files; and a log of files in two other
    // folders. Neither lists what the folder holds: nothing goes, the log stays and the
    // message says why.
    const fs::path first = install;
    runInstallSequence(true);
    const fs::path copy = install.parent_path() / "copy";
    fs::copy(first, copy, fs::copy_options::recursive);
    const fs::path split = install.parent_path() / "split";
    fs::create_directories(split);
    fs::copy_file(first / parlune::names::kSetupProgram, split / parlune::names::kSetupProgram);
    fs::copy_file(first / parlune::names::kPlayerProgram, split / parlune::names::kPlayerProgram);
    {
        std::ofstream log(split / kUninstallLog, std::ios::binary);
        log << "File=" << (first / parlune::names::kPlayerProgram).string() << "\r\n";
        log << "File=" << (copy / parlune::names::kSetupProgram).string() << "\r\n";
        log << "File=" << (split / "notes.txt").string() << "\r\n";
    }
    const auto before = testRootTree();
    for (const auto& folder : {copy, split}) {
        SCOPED_TRACE(folder.string());
        install = folder;
        const auto result = uninstallResult();
        const std::string why = "It lists the files of the installation in " + first.string() + ", not of this one.";
        EXPECT_EQ(result.errors, std::vector<std::string>{why});
        EXPECT_EQ(uninstallMessage(result), "Uninstallation failed. Nothing was removed:\r" + why + "\r");
        EXPECT_EQ(testRootTree(), before);
    }
}

TEST_F(UninstallTest, AFolderTheUserHadStaysWhateverLineNamesIt) {
    // An empty folder the user made, installed into; a line added to its log names it as a
    // folder the install made, or with a time it was made at that is not its own; the log
    // is kept on by a reinstall without links, or not.
    fs::create_directories(install);
    const auto before = testRootTree();
    const std::string added = dirLine(install);
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        bool reinstall;
    };
    const Case cases[] = {
        {"its line", {added}, false},
        {"its line, then a reinstall", {added}, true},
        {"its line and a time", {added, madeLine(install, 1)}, false},
        {"its line and a time, then a reinstall", {added, madeLine(install, 1)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runInstallSequence(true);
        {
            std::ofstream log(install / kUninstallLog, std::ios::binary | std::ios::app);
            for (const auto& line : c.lines) log << line << "\r\n";
        }
        if (c.reinstall) {
            runInstallSequence(false);
            // The reinstall does not carry the line on.
            const auto lines = logLines();
            EXPECT_EQ(std::count(lines.begin(), lines.end(), added), 0);
        }
        const auto result = uninstallResult();
        EXPECT_EQ(result.errors, c.reinstall ? std::vector<std::string>{} : std::vector<std::string>{refused(added)});
        EXPECT_TRUE(fs::is_directory(install));
        EXPECT_EQ(treeOf(install), std::set<std::string>{});
        if (birthTimesKept()) {
            EXPECT_EQ(testRootTree(), before);
        }
    }
}

TEST_F(UninstallTest, TheFolderTheInstallMadeGoesAfterReinstalls) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    // The folder chooser made the install folder before the OK, and two reinstalls, one
    // without links, came since.
    const auto before = testRootTree();
    fs::create_directories(install);
    runInstallSequence(true, {install.string()});
    runInstallSequence(false);
    runInstallSequence(true);
    EXPECT_EQ(uninstall(), "");
    EXPECT_EQ(testRootTree(), before);
}

TEST_F(UninstallTest, EntriesTheUserPointedElsewhereStayAndAreNamed) {
    // The login entry starts another program, the help entry opens a page of the user's:
    // they belong to no installation.
    runInstallSequence(true);
    const fs::path login = autostart / "Parlune Player.desktop";
    const fs::path help = menu / "Parlune Help.desktop";
    const fs::path notes = parlune::platform::homeFolder() / "notes.html";
    writeEntry(login, "xterm -e my-morning-script", "/usr/bin/");
    writeEntry(help, "xdg-open " + notes.string());
    const auto loginEntry = readDesktopEntry(login), helpEntry = readDesktopEntry(help);
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.\rLeft in place, as they do not start this installation:\r" +
                                            login.string() + "\r" + help.string() + "\r");
    EXPECT_EQ(readDesktopEntry(login), loginEntry);
    EXPECT_EQ(readDesktopEntry(help), helpEntry);
    // The rest went; the menu folder stays for the help entry.
    EXPECT_EQ(treeOf(menu), std::set<std::string>{"Parlune Help.desktop"});
    EXPECT_EQ(treeOf(autostart), std::set<std::string>{"Parlune Player.desktop"});
    EXPECT_FALSE(fs::exists(install));
    EXPECT_FALSE(fs::exists(windows / kMakerPage));
    EXPECT_FALSE(fs::exists(system / parlune::names::kScreenSaverFile));
}

TEST_F(UninstallTest, ThePagesAndTheSaverStayWhileAnotherInstallationIsLeft) {
    // Two installations; the user pointed the menu's player entry at the first.
    const fs::path first = install;
    const fs::path second = install.parent_path() / "alt" / "parlune";
    runInstallSequence(true);
    InstallDir = second.string();
    runInstallSequence(true);
    const fs::path player = menu / "Parlune Player.desktop";
    writeEntry(player, quoteExecArgument((first / parlune::names::kPlayerProgram).string()), first.string() + "/");
    auto shared = sharedFiles(menu, autostart, windows, system);
    ASSERT_EQ(shared.size(), 9u);

    install = first;
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.\rLeft in place for the installation in " +
                                            second.string() +
                                            ": the menu entries, the login entry, the pages and the screen saver.\r");
    shared.erase(player.string());
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), shared);

    install = second;
    EXPECT_EQ(uninstallMessage(uninstallResult()), "Uninstallation complete.");
    EXPECT_EQ(sharedFiles(menu, autostart, windows, system), std::set<std::string>{});
}

TEST_F(UninstallTest, WhatIsGoneAlreadyIsNoFailure) {
    if (!birthTimesKept()) GTEST_SKIP() << kNoBirthTimes;
    const fs::path scratch = install.parent_path();
    const fs::path first = install;
    const fs::path second = scratch / "alt" / "parlune";
    const fs::path link = scratch / "link";
    struct Case {
        const char* what;
        std::function<fs::path()> prepare;  // the folder the uninstall then runs from
        bool needsPermissions = false;      // root writes where others may not
        std::vector<std::string> errors = {};
    };
    const Case cases[] = {
        {"the newer of two installations removed first",
         [&] {
             runInstallSequence(true);
             InstallDir = second.string();
             runInstallSequence(true);
             install = second;
             EXPECT_EQ(uninstall(), "");
             return first;
         }},
        {"a reinstall through a link to the folder",
         [&] {
             runInstallSequence(true);
             fs::create_directory_symlink(first, link);
             InstallDir = link.string();
             runInstallSequence(true);
             return link;
         }},
        {"entries an unwritable menu folder kept from being made",
         [&] {
             fs::create_directories(menu);
             fs::permissions(menu, fs::perms::owner_read | fs::perms::owner_exec);
             runInstallSequence(true);
             return first;
         },
         true},
        {"entries a file in the menu folder's place kept from being made",
         [&] {
             fs::create_directories(applications);
             std::ofstream(menu) << "not a folder";
             runInstallSequence(true);
             return first;
         },
         false,
         // What stands there is no folder of the install's, and stays.
         {"Unable to remove folder " + menu.string() + "."}},
        {"an uninstall run again after one was killed",
         [&] {
             runInstallSequence(true);
             // It had removed the lines' files up to the menu's entries.
             for (const auto& line : logLines()) {
                 if (line.rfind("File=", 0) != 0) continue;
                 if (line.find(kMenuFolder) != std::string::npos) break;
                 fs::remove(line.substr(5));
             }
             return first;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions do not keep root out.
        if (c.needsPermissions && ::geteuid() == 0) continue;
        InstallDir = first.string();
        install = c.prepare();
        const auto result = uninstallResult();
        EXPECT_EQ(result.errors, c.errors);
        if (c.errors.empty()) {
            EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.");
        }
        EXPECT_FALSE(fs::exists(first));
        EXPECT_EQ(std::count_if(result.errors.begin(), result.errors.end(),
                                [](const std::string& error) { return error.rfind("Unable to remove file", 0) == 0; }),
                  0);
        EXPECT_EQ(sharedFiles(menu, autostart, windows, system), std::set<std::string>{});
        fs::remove(link);
        if (fs::exists(menu)) fs::permissions(menu, fs::perms::owner_all);
        fs::remove_all(menu);
        fs::remove_all(scratch / "alt");
    }
}

TEST_F(UninstallTest, ALogThatListsOnlyWhatIsGoneIsDone) {
    // Nothing is left to remove: the uninstall is complete, and the log goes.
    writeLog({"File=" + (install / parlune::names::kPlayerProgram).string()});
    const auto result = uninstallResult();
    EXPECT_EQ(result.errors, std::vector<std::string>{});
    EXPECT_EQ(uninstallMessage(result), "Uninstallation complete.");
    EXPECT_EQ(treeOf(install), std::set<std::string>{});
}

TEST_F(UninstallTest, TheLogStaysWhileFilesItListsStay) {
    // One of the install's files cannot be removed (a folder stands at its name): the log
    // that alone can remove it later stays, and the message says so.
    runInstallSequence(true);
    const fs::path player = install / parlune::names::kPlayerProgram;
    fs::remove(player);
    fs::create_directories(player);
    const auto result = uninstallResult();
    const std::string log = (install / kUninstallLog).string();
    EXPECT_EQ(result.errors, (std::vector<std::string>{"Unable to remove file " + player.string() + ".",
                                                       "Kept " + log + ", which lists the files that are still there.",
                                                       "Unable to remove folder " + install.string() + "."}));
    EXPECT_TRUE(fs::exists(log));
    EXPECT_TRUE(fs::is_directory(player));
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
    // At most 120 characters a line (the message box fits each line to the screen).
    for (const auto& line : lines) {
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

// The install sequence on temporary folders with the menu, start-up and data folders
// moved into the test's private home: what the log records and in which order, the
// entries the desktop reads and the packages they need, the sequence stopping at a
// missing document, nothing made when the install folder or the log cannot be written,
// only the install's own files copied, what did not arrive named, and a reinstall
// keeping the earlier install's entries in its log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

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

// The install's own files as logged: the uninstaller first, then in name order.
std::vector<std::string> installedFileLines(const fs::path& install) {
    // The setup program's line comes first. The others follow in the std::set order of distNames,
    // skipping the setup program so it is not listed twice.
    std::vector<std::string> lines{"File=" + (install / kSetupProgram).string()};
    for (const auto& name : distNames())
        if (name != kSetupProgram) lines.push_back("File=" + (install / name).string());
    return lines;
}

// Appends all of more to the end of to, keeping its order.
void append(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

TEST_F(EngineTest, ACompleteInstallLogsEverythingItMadeInOrder) {
    // true asks for the menu and start-up entries. An install where everything succeeds has
    // nothing in either list of its report.
    const auto report = runInstallSequence(true);
    EXPECT_EQ(report.notCopied, std::vector<std::string>{});
    EXPECT_EQ(report.notMade, std::vector<std::string>{});

    // The whole log is compared, so every extra, missing or reordered line fails. The lines for
    // the install folder come first, then the install's files.
    std::vector<std::string> expected = installFolderLines(install);
    append(expected, installedFileLines(install));
    // Each entry's File line comes before the Dir lines of the folders made for it: the player's
    // menu entry is followed by applications/ and the menu folder, and the start-up entry by its
    // folder. Later menu entries add no Dir line, because their folder already exists. The two
    // pages and the screen saver follow.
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

// Checks the Name, Exec and Path keys of each entry. Exec runs either an installed program
// directly or xdg-open on an installed document.
TEST_F(EngineTest, EveryEntryRunsOrOpensItsTargetAndIsValid) {
    runInstallSequence(true);
    // Path has to equal the install folder with its trailing slash.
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
        // An entry that cannot be read as a desktop entry stops the test.
        const auto keys = readDesktopEntry(link.file);
        ASSERT_TRUE(keys);
        EXPECT_EQ(keys->at("Name"), link.name);
        EXPECT_EQ(execArguments(keys->at("Exec")), link.exec);
        EXPECT_EQ(keys->at("Path"), dir);
        // When the validator yields nothing the check is skipped; when it yields text, that text
        // must be empty.
        if (const auto complaints = validateDesktopEntry(link.file)) {
            EXPECT_EQ(*complaints, "");
        }
    }
    // Five entries: player, help, two home pages and uninstall. The start-up entry is in its own
    // folder.
    EXPECT_EQ(treeOf(menu).size(), 5u);
}

// The menu and start-up folders already exist. Neither is logged when the player's entries are
// made, and applications and autostart are never logged. The menu folder is still logged once,
// right after the last menu entry and before the pages.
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
    // Without the page in the source, it is not copied to the install folder. The later step that
    // opens it there throws, so the message names the installed path.
    fs::remove(dist / kMakerPage);
    try {
        runInstallSequence(true);
        ADD_FAILURE() << "the sequence went on";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message(), "Cannot open file " + (install / kMakerPage).string());
    }
    // Nothing that follows the failing step runs: no install folder is recorded, and neither the
    // product page nor the screen saver is made. The log ends with the last entry made.
    EXPECT_EQ(installedDir(), std::nullopt);
    const auto lines = logLines();
    EXPECT_EQ(lines.back(), "File=" + (menu / "Uninstall Parlune.desktop").string());
    EXPECT_FALSE(fs::exists(windows / kProductPage));
    EXPECT_FALSE(fs::exists(system / parlune::names::kScreenSaverFile));
}

// Every program an entry runs is the installation's own or comes with the packages the
// README's set-up installs (scripts/install-deps.sh without --tests): a desktop lists no
// entry whose program is missing.
TEST_F(EngineTest, EveryProgramTheEntriesRunIsInstalledByTheSetUp) {
    // The Debian package of each program the entries run from the system.
    const std::map<std::string, std::string> packages{{"xdg-open", "xdg-utils"}};
    // The repository root is taken as two levels above the folder that fixture("") names.
    std::ifstream script(parlune::test::fixture("").parent_path().parent_path() / "scripts" / "install-deps.sh");
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    // Takes the words between "build=(" (7 characters) and the next ")". For example, "build=(a
    // b)" gives {a, b}.
    const auto from = text.find("build=(");
    ASSERT_NE(from, std::string::npos);
    std::istringstream list(text.substr(from + 7, text.find(')', from) - from - 7));
    const std::set<std::string> installed{std::istream_iterator<std::string>(list), std::istream_iterator<std::string>()};

    runInstallSequence(true);
    for (const auto& folder : {menu, autostart}) {
        for (const auto& name : treeOf(folder)) {
            SCOPED_TRACE(name);
            const auto keys = readDesktopEntry(folder / name);
            ASSERT_TRUE(keys);
            const auto program = execArguments(keys->at("Exec")).at(0);
            // An absolute program must lie directly in the install folder and be executable. Any
            // other name must map to a known package that the script installs.
            if (program.front() == '/') {
                EXPECT_EQ(fs::path(program).parent_path(), install);
                EXPECT_EQ(::access(program.c_str(), X_OK), 0);
            } else {
                // An unknown program name stops the test; the mapping above has to grow with the
                // entries.
                ASSERT_TRUE(packages.count(program)) << "no package known for " << program;
                EXPECT_TRUE(installed.count(packages.at(program))) << packages.at(program) << " is not installed";
            }
        }
    }
}

TEST_F(EngineTest, AFolderThatCannotBeWrittenStopsTheInstallBeforeAnythingIsMade) {
    const auto scratch = install.parent_path();
    struct Case {
        fs::path folder;
        std::string message;
    };
    std::vector<Case> cases;
    // Folders no one can write into, root included: one that exists, one that cannot be
    // made in it, one below a file.
    if (fs::is_directory("/proc")) {
        cases.push_back({"/proc", "Cannot write to the folder /proc."});
        cases.push_back({"/proc/Parlune Programs", "Unable to create directory /proc/Parlune Programs"});
    }
    // The licence is a regular file in the source, so no folder can be made below it.
    cases.push_back({dist / kLicenseFile / "Parlune", "Unable to create directory " + (dist / kLicenseFile / "Parlune").string()});
    // A folder the user may not write into (root may); writable again at the end, whatever
    // happened, so the test root can be removed.
    const auto locked = scratch / "locked";
    // Gives the owner full rights again on both folders when the test ends, even when an ASSERT
    // returns early. The error_code forms keep the destructor from throwing.
    struct Unlock {
        fs::path folder;
        ~Unlock() {
            std::error_code ignored;
            if (fs::exists(folder, ignored)) fs::permissions(folder, fs::perms::owner_all, ignored);
            if (fs::exists(folder / "old install", ignored)) fs::permissions(folder / "old install", fs::perms::owner_all, ignored);
        }
    } unlock{locked};
    // Root ignores permission bits, so the read-only cases apply only to other users.
    if (::geteuid() != 0) {
        fs::create_directories(locked / "old install");
        // An earlier install's log in a folder that can no longer be written. It has to keep its
        // one line after the refusal.
        std::ofstream(locked / "old install" / kUninstallLog, std::ios::binary) << "File=/earlier\r\n";
        fs::permissions(locked / "old install", fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({locked, "Cannot write to the folder " + locked.string() + "."});
        cases.push_back({locked / "old install", "Cannot write to the folder " + (locked / "old install").string() + "."});
        cases.push_back({locked / "new", "Unable to create directory " + (locked / "new").string()});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        // Each case installs into a different folder by setting the install folder the sequence
        // reads.
        InstallDir = c.folder.string();
        // Snapshot of the test root, leaving out the log file. An equal snapshot afterwards shows
        // that nothing was made before the refusal.
        const auto before = testRootTreeButTheLogFile();
        try {
            runInstallSequence(true);
            ADD_FAILURE() << "installed";
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_EQ(testRootTreeButTheLogFile(), before);
        EXPECT_EQ(installedDir(), std::nullopt);
    }
    if (::geteuid() != 0) {
        EXPECT_EQ(linesOf(locked / "old install" / kUninstallLog), std::vector<std::string>{"File=/earlier"});
    }
}

TEST_F(EngineTest, NothingIsMadeThatTheLogCannotName) {
    // The install folder is made and filled, and then each later step is run on its own.
    prepareInstallFolder({});
    std::vector<std::string> notCopied;
    CopySetupFiles(notCopied);
    // The log can no longer be written: a folder stands in its place.
    fs::remove(install / kUninstallLog);
    // The log's path is now a folder, so nothing can be appended to it.
    fs::create_directory(install / kUninstallLog);
    fs::remove(install / kMakerPage);
    const auto before = testRootTreeButTheLogFile();
    // Each step has to throw before it makes its entry, its copy or its folder, so the tree stays
    // equal to the snapshot.
    EXPECT_THROW(CreateShellLink((install / parlune::names::kPlayerProgram).string(), kPlayerLink, kPlayerLink, kMenuFolder),
                 EFCreateError);
    EXPECT_THROW(CreateShellLink(install.string() + "/", "", "", kMenuFolder), EFCreateError);
    EXPECT_THROW(CopyToWindowsDir(install.string() + "/", kProductPage), EFCreateError);
    EXPECT_THROW(CopyToSystemDir(install.string() + "/", parlune::names::kScreenSaverFile), EFCreateError);
    // Copying the setup files again also throws, though the files are already in place.
    EXPECT_THROW(CopySetupFiles(notCopied), EFCreateError);
    EXPECT_EQ(testRootTreeButTheLogFile(), before);
}

TEST_F(EngineTest, WithoutShortcutsNothingGoesOutsideTheInstallFolder) {
    // Without shortcuts only the install folder and its files are logged. No menu or start-up
    // folder is made, no page is copied and the screen saver is not installed, yet the install
    // folder is still recorded.
    runInstallSequence(false);
    std::vector<std::string> expected = installFolderLines(install);
    append(expected, installedFileLines(install));
    EXPECT_EQ(logLines(), expected);
    EXPECT_FALSE(fs::exists(applications));
    EXPECT_FALSE(fs::exists(autostart));
    EXPECT_FALSE(fs::exists(windows / kMakerPage));
    EXPECT_FALSE(fs::exists(system / parlune::names::kScreenSaverFile));
    EXPECT_EQ(installedDir(), install.string());
}

TEST_F(EngineTest, InstallingIntoTheSourceFolderTruncatesNothing) {
    // Source and destination are the same folder, so every copy is onto itself.
    InstallDir = dist.string();
    // The log of an earlier install into the same folder.
    std::ofstream(dist / kUninstallLog, std::ios::binary) << "File=" << (dist / kPlayerProgram).string() << "\r\n";
    runInstallSequence(false);
    // Each file keeps a size above zero, meaning none was truncated by copying it onto itself.
    for (const auto& name : distNames()) EXPECT_GT(fs::file_size(dist / name), 0u) << name;
    // The log holds only the files' lines. There are no folder lines, since the folder was already
    // there, and the earlier log's line now appears once.
    EXPECT_EQ(linesOf(dist / kUninstallLog), installedFileLines(dist));
}

// The source folder's own log is neither copied over the new one nor listed as a File line.
TEST_F(EngineTest, TheSourcesOwnLogIsNeitherCopiedNorListed) {
    std::ofstream(dist / kUninstallLog, std::ios::binary) << "File=/from/an/earlier/install\r\n";
    runInstallSequence(false);
    const auto lines = logLines();
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "File=/from/an/earlier/install"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "File=" + (install / kUninstallLog).string()), lines.end());
}

TEST_F(EngineTest, OnlyTheInstallsOwnFilesAreCopiedAndThoseThatCannotBeAreNamed) {
    // One of the install's files is a folder in the source, one a link to nothing; the
    // source folder holds things of someone else's too.
    fs::remove(dist / kWhatsNewFile);
    fs::create_directory(dist / kWhatsNewFile);
    fs::remove(dist / parlune::names::kHelpFile);
    fs::create_symlink(dist / "nowhere", dist / parlune::names::kHelpFile);
    fs::create_directory(dist / "extras");
    std::ofstream(dist / "notes.txt") << "someone's notes";
    // The report names only the help file, the link to nothing. The folder under the what's-new
    // name is not copied, and neither is anything outside the install's names.
    const auto report = runInstallSequence(false);
    const std::string help = (install / parlune::names::kHelpFile).string();
    EXPECT_EQ(report.notCopied, std::vector<std::string>{help});
    EXPECT_EQ(report.notMade, std::vector<std::string>{});
    // Every name of the install's is logged, copied or not; nothing else is.
    std::vector<std::string> expected = installFolderLines(install);
    append(expected, installedFileLines(install));
    EXPECT_EQ(logLines(), expected);
    // The install folder holds the source's install names minus the two that could not be copied,
    // plus the log.
    std::set<std::string> copied = distNames();
    copied.erase(kWhatsNewFile);
    copied.erase(parlune::names::kHelpFile);
    copied.insert(kUninstallLog);
    EXPECT_EQ(treeOf(install), copied);
    // The sections are separated by "\r\r", and each path follows on a line of its own. An empty
    // report gives the first sentence alone.
    EXPECT_EQ(completionMessage(report),
              "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.\r\rThese files could not be "
              "copied:\r" + help);
    EXPECT_EQ(completionMessage({}), "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.");
}

TEST_F(EngineTest, EntriesThatCannotBeMadeAreNamed) {
    // Something that is no folder stands where the menu folder goes; the login's folder
    // takes its entry.
    fs::create_directories(applications);
    // A regular file stands where the menu folder goes, so no menu entry can be made there.
    std::ofstream(menu) << "not a folder";
    const auto report = runInstallSequence(true);
    // The five menu entries in the order the sequence makes them. Each is named in notMade, while
    // the start-up entry is still made in its own folder.
    std::vector<std::string> menuEntries;
    for (const char* name : {kPlayerLink, kHelpLink, kProductPageLink, kMakerPageLink, kUninstallLink})
        menuEntries.push_back((menu / (std::string(name) + ".desktop")).string());
    EXPECT_EQ(report.notCopied, std::vector<std::string>{});
    EXPECT_EQ(report.notMade, menuEntries);
    EXPECT_TRUE(fs::is_regular_file(autostart / "Parlune Player.desktop"));
    std::string message = "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.\r\rThese menu and "
                          "login entries could not be made:";
    for (const auto& entry : menuEntries) message += "\r" + entry;
    EXPECT_EQ(completionMessage(report), message);
    // Both kinds together.
    InstallReport both{{"/a/file"}, {"/an/entry.desktop"}};
    EXPECT_EQ(completionMessage(both), "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.\r\rThese "
                                       "files could not be copied:\r/a/file\r\rThese menu and login entries could not "
                                       "be made:\r/an/entry.desktop");
}

TEST_F(EngineTest, AReinstallWithoutShortcutsLogsTheEntriesTheFirstMade) {
    // The second install, without shortcuts, still logs every File line of the first install
    // exactly once. The multiset comparison catches a line logged twice.
    runInstallSequence(true);
    const auto first = logLines();
    runInstallSequence(false);
    // Every file the first logged is logged again, once; the folders it made come first.
    auto second = logLines();
    std::multiset<std::string> files, again;
    for (const auto& line : first)
        if (line.rfind("File=", 0) == 0) files.insert(line);
    for (const auto& line : second)
        if (line.rfind("File=", 0) == 0) again.insert(line);
    EXPECT_EQ(again, files);
    // An entry the user took away since is not.
    fs::remove(menu / "Parlune Help.desktop");
    runInstallSequence(false);
    const auto third = logLines();
    EXPECT_EQ(std::count(third.begin(), third.end(), "File=" + (menu / "Parlune Help.desktop").string()), 0);
    EXPECT_EQ(third.size(), second.size() - 1);
}

// ".desktop" is appended unless the name already ends with it; a dot elsewhere in the name does
// not count. The start-up folder's name maps to startUpFolder, an empty name maps to
// programsFolder, and any other name is joined below programsFolder with "/".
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
    // The value is written through the registry calls under the current user's shell-folders key.
    // Each size counts the terminating NUL, hence the + 1.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, parlune::registry::kShellFoldersKey, &key), ERROR_SUCCESS);
    // An empty value and a relative value are both ignored in favour of the default folder.
    for (const std::string value : {"", "relative/applications"}) {
        RegSetValueEx(key, parlune::registry::kProgramsFolderValue, REG_SZ,
                      reinterpret_cast<const std::uint8_t*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
        EXPECT_EQ(programsFolder(), parlune::registry::defaultProgramsFolder()) << value;
    }
    // With no value at all, the default folder is used as well.
    RegDeleteValue(key, parlune::registry::kProgramsFolderValue);
    EXPECT_EQ(programsFolder(), parlune::registry::defaultProgramsFolder());
    // An absolute value is used, with its trailing slash dropped.
    const std::string moved = (parlune::test::testRoot() / "moved menu/").string();
    RegSetValueEx(key, parlune::registry::kProgramsFolderValue, REG_SZ, reinterpret_cast<const std::uint8_t*>(moved.c_str()),
                  static_cast<DWORD>(moved.size() + 1));
    EXPECT_EQ(programsFolder(), (parlune::test::testRoot() / "moved menu").string());
    // The value is left holding the default folder when the test ends.
    RegSetValueEx(key, parlune::registry::kProgramsFolderValue, REG_SZ,
                  reinterpret_cast<const std::uint8_t*>(parlune::registry::defaultProgramsFolder().c_str()),
                  static_cast<DWORD>(parlune::registry::defaultProgramsFolder().size() + 1));
    RegCloseKey(key);
}

}  // namespace
}  // namespace parlune::setup::test

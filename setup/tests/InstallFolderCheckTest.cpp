// The folders an install refuses before it makes anything: one that holds files or folders
// of the user's under the install's names (which the install would replace and the
// uninstall then remove), and one where another user could change what the login entry
// runs (a folder others can write into, or that is not the user's, or that lies in such a
// folder without the sticky bit, however links lead there). What an earlier install into
// the folder made is replaced as before.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/root/DataRoot.h"
#include "platform/system/ProgramNames.h"
#include "setup/InstallEngine.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/tests/EngineTestFixture.h"
#include "setup/tests/SetupTestSupport.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;
using parlune::names::kPlayerProgram;
using parlune::names::kSetupProgram;

// A user and a group that the test's user is not, for the cases only root can make.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The message of an install refused; empty when it went through.
std::string refusalOf(bool makeShortcuts = true) {
    try {
        runInstallSequence(makeShortcuts);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

std::string clashMessage(const fs::path& folder, const std::vector<std::string>& names) {
    std::string text = "Setup will not install into " + folder.string() +
                       ".\nIt holds these under the names of Parlune's own files, and no earlier install into it made "
                       "them:";
    for (const auto& name : names) text += "\n" + name;
    return text + "\nMove them elsewhere or choose another folder.";
}

std::string unsafeMessage(const fs::path& folder, const std::string& why) {
    return "Setup will not install into " + folder.string() + ".\n" + why +
           "\nOthers could then replace the programs that your login starts. Choose a folder of your own that only "
           "you can write into.";
}

// Whether the user's primary group is a group of the user's own: of the user's name,
// with no other member.
bool primaryGroupIsPrivate() {
    const passwd* account = ::getpwuid(::geteuid());
    if (!account) return false;
    const std::string name = account->pw_name;
    const group* entry = ::getgrgid(account->pw_gid);
    if (!entry || name != entry->gr_name) return false;
    for (char** member = entry->gr_mem; member && *member; ++member)
        if (name != *member) return false;
    return true;
}

TEST_F(EngineTest, AFolderHoldingTheUsersFilesUnderTheInstallsNamesIsRefusedBeforeAnythingIsMade) {
    const auto home = parlune::platform::homeFolder();
    const fs::path other = install.parent_path() / "other";
    const fs::path logged = install.parent_path() / "logged";
    const fs::path linked = install.parent_path() / "linked";
    struct Case {
        const char* what;
        fs::path folder;
        std::map<std::string, std::string> files;  // name in the folder: contents
        std::vector<std::string> clashes;
    };
    const Case cases[] = {
        {"the user's documents",
         home / "Documents",
         {{kWhatsNewFile, "my notes"},
          {kLicenseFile, "my licence"},
          {kMakerPage, "my page"},
          {kUninstallLog, "how I removed my old editor\n"},
          {"report.txt", "mine"}},
         {kLicenseFile, kWhatsNewFile, kMakerPage, kUninstallLog}},
        {"the user's script", home / "bin", {{kPlayerProgram, "#!/bin/sh\necho mine\n"}}, {kPlayerProgram}},
        {"a folder of the user's", home, {{"parlune/notes.txt", "mine"}, {"parlune/parlune", "mine"}}, {"parlune (a folder)"}},
        // The log of an install into another folder lists nothing of this one.
        {"a log of another folder's install",
         other,
         {{kUninstallLog, "File=" + (install / kPlayerProgram).string() + "\r\n"}, {kPlayerProgram, "mine"}},
         {kPlayerProgram, kUninstallLog}},
        // This folder's log lists the player, not the setup program.
        {"a file its log does not list",
         logged,
         {{kUninstallLog, "Dir=" + logged.string() + "/\r\nFile=" + (logged / kPlayerProgram).string() + "\r\n"},
          {kPlayerProgram, "installed"},
          {kSetupProgram, "mine"}},
         {kSetupProgram}},
    };
    // A link of the install's name, even one its log lists.
    write(linked / kUninstallLog, "File=" + (linked / parlune::names::kHelpFile).string() + "\r\n");
    fs::create_symlink(home / "my-help.html", linked / parlune::names::kHelpFile);
    // The home is every test's: what this one put there goes again, whatever happened.
    struct TakeBack {
        std::vector<fs::path> paths;
        ~TakeBack() {
            std::error_code ignored;
            for (const auto& path : paths) fs::remove_all(path, ignored);
        }
    } takeBack{{home / "bin", home / "parlune"}};
    if (!fs::exists(home / "Documents")) takeBack.paths.push_back(home / "Documents");
    for (const auto& c : cases)
        for (const auto& [name, text] : c.files) {
            write(c.folder / name, text);
            takeBack.paths.push_back(c.folder / name);
        }

    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"a link", linked, {}, {parlune::names::kHelpFile}});
    for (const auto& c : all) {
        SCOPED_TRACE(c.what);
        InstallDir = c.folder.string();
        const auto before = testRootTreeButTheLogFile();
        EXPECT_EQ(refusalOf(), clashMessage(c.folder, c.clashes));
        // Nothing made, nothing replaced.
        EXPECT_EQ(testRootTreeButTheLogFile(), before);
        for (const auto& [name, text] : c.files) EXPECT_EQ(contents(c.folder / name), text) << name;
        EXPECT_EQ(installedDir(), std::nullopt);
    }
}

TEST_F(EngineTest, WhatAnEarlierInstallIntoTheFolderMadeIsReplaced) {
    runInstallSequence(true);
    // An older version of the player, and a log whose lines end in LF only (edited).
    write(install / kPlayerProgram, "an older player");
    auto lines = logLines();
    {
        std::ofstream log(install / kUninstallLog, std::ios::binary);
        for (const auto& line : lines) log << line << "\n";
    }
    EXPECT_EQ(refusalOf(false), "");
    EXPECT_EQ(contents(install / kPlayerProgram), contents(dist / kPlayerProgram));
}

TEST_F(EngineTest, AFolderAnotherUserCouldChangeIsRefusedBeforeAnythingIsMade) {
    const fs::path scratch = install.parent_path();
    const fs::path open = scratch / "open";        // anyone may write, no sticky bit
    const fs::path sticky = scratch / "sticky";    // anyone may write, with the sticky bit
    const fs::path safe = scratch / "safe";
    fs::create_directories(open / "made");
    fs::create_directories(sticky / "mine");
    fs::create_directories(safe);
    fs::permissions(open, fs::perms::all);
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    fs::create_directory_symlink(open / "made", scratch / "through a link");
    fs::create_directory_symlink(safe, open / "link to a safe folder");

    const std::string othersWrite = "Other users can write into the folder.";
    const std::string liesInOpen = "It lies in " + open.string() + ", which other users can write into.";
    struct Case {
        fs::path folder;
        std::string why;
    };
    std::vector<Case> refused{
        {open, othersWrite},
        {open / "made", liesInOpen},
        {open / "not there yet" / "Parlune", liesInOpen},
        {sticky, othersWrite},
        {scratch / "through a link", liesInOpen},
        {open / "link to a safe folder", liesInOpen},
    };
    // A folder of the user's in a folder with the sticky bit, such as /tmp.
    std::vector<fs::path> allowed{sticky / "mine", sticky / "made now"};
    if (primaryGroupIsPrivate()) {
        // The group of the user's own, as a umask of 002 makes folders.
        const fs::path shared = scratch / "own group";
        fs::create_directories(shared);
        ASSERT_EQ(::chown(shared.c_str(), static_cast<uid_t>(-1), ::getegid()), 0);
        fs::permissions(shared, fs::perms::owner_all | fs::perms::group_all);
        allowed.push_back(shared);
    }
    if (::geteuid() == 0) {
        // What only root can make for another user.
        const fs::path theirs = scratch / "theirs";
        const fs::path group = scratch / "group";
        const fs::path theirLink = scratch / "their link";
        fs::create_directories(theirs / "mine");
        fs::create_directories(group);
        fs::create_directory_symlink(safe, theirLink);
        ASSERT_EQ(::chown(theirs.c_str(), kOtherUser, kOtherGroup), 0);
        ASSERT_EQ(::chown(group.c_str(), 0, kOtherGroup), 0);
        fs::permissions(group, fs::perms::owner_all | fs::perms::group_all);
        ASSERT_EQ(::lchown(theirLink.c_str(), kOtherUser, kOtherGroup), 0);
        refused.push_back({theirs, "The folder belongs to another user."});
        refused.push_back({theirs / "mine", "It lies in " + theirs.string() + ", which belongs to another user."});
        refused.push_back({group, othersWrite});
        refused.push_back({group / "Parlune", "It lies in " + group.string() + ", which other users can write into."});
        refused.push_back({theirLink, "It lies in " + theirLink.string() + ", a link of another user's."});
    }
    for (const auto& c : refused) {
        SCOPED_TRACE(c.folder.string());
        InstallDir = c.folder.string();
        const auto before = testRootTreeButTheLogFile();
        EXPECT_EQ(refusalOf(false), unsafeMessage(c.folder, c.why));
        EXPECT_EQ(testRootTreeButTheLogFile(), before);
        EXPECT_EQ(installedDir(), std::nullopt);
    }
    for (const auto& folder : allowed) {
        SCOPED_TRACE(folder.string());
        InstallDir = folder.string();
        EXPECT_EQ(refusalOf(false), "");
        EXPECT_TRUE(fs::is_regular_file(folder / kPlayerProgram));
    }
}

TEST_F(EngineTest, FoldersTheInstallMakesOnlyTheUserCanWriteIntoWhateverTheUmask) {
    struct NoUmask {
        mode_t was = ::umask(0);
        ~NoUmask() { ::umask(was); }
    };
    install = install.parent_path() / "made" / "Parlune";
    InstallDir = install.string();
    {
        const NoUmask noUmask;
        EXPECT_EQ(refusalOf(), "");
    }
    for (const auto& folder : {install.parent_path(), install, applications, menu, autostart}) {
        SCOPED_TRACE(folder.string());
        EXPECT_EQ(fs::status(folder).permissions() & (fs::perms::group_write | fs::perms::others_write),
                  fs::perms::none);
    }
}

}  // namespace
}  // namespace parlune::setup::test

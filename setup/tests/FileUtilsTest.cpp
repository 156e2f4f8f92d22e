// The installer's copy and folder creation: permission bits kept, a file never truncated
// by copying it onto itself, a link at the destination replaced rather than written
// through, a pipe never waited on, and the folders made reported outermost first (and
// taken back when the rest cannot be made).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "setup/FileUtils.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(FileCopy, KeepsThePermissionBitsAndReplacesWhatIsThere) {
    const auto dir = parlune::test::freshFolder("copy-modes");
    write(dir / "program", "#!/bin/sh\n");
    fs::permissions(dir / "program", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    write(dir / "document", "text");
    fs::permissions(dir / "document", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_directory(dir / "to");
    write(dir / "to" / "program", "an older, longer program\n");

    copyFile((dir / "program").string(), (dir / "to").string());
    copyFile((dir / "document").string(), (dir / "to" / "renamed").string());
    EXPECT_EQ(contents(dir / "to" / "program"), "#!/bin/sh\n");
    EXPECT_EQ(fs::status(dir / "to" / "program").permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(fs::status(dir / "to" / "renamed").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    // Nothing of the copy's temporary file is left behind.
    EXPECT_EQ(treeOf(dir / "to"), (std::set<std::string>{"program", "renamed"}));
}

TEST(FileCopy, OntoItselfLeavesTheFileWhole) {
    const auto dir = parlune::test::freshFolder("copy-self");
    write(dir / "program", "whole contents");
    copyFile((dir / "program").string(), dir.string());
    copyFile((dir / "program").string(), (dir / "." / "program").string());
    fs::create_hard_link(dir / "program", dir / "hard-link");
    copyFile((dir / "program").string(), (dir / "hard-link").string());
    EXPECT_EQ(contents(dir / "program"), "whole contents");
}

TEST(FileCopy, ALinkAtTheDestinationIsReplacedNotWrittenThrough) {
    const auto dir = parlune::test::freshFolder("copy-link");
    write(dir / "precious", "the user's own file");
    write(dir / "new", "installed");
    fs::create_directory(dir / "to");
    fs::create_symlink(dir / "precious", dir / "to" / "new");
    copyFile((dir / "new").string(), (dir / "to").string());
    EXPECT_EQ(contents(dir / "precious"), "the user's own file");
    EXPECT_FALSE(fs::is_symlink(dir / "to" / "new"));
    EXPECT_EQ(contents(dir / "to" / "new"), "installed");
}

TEST(FileCopy, FailuresNameTheFile) {
    const auto dir = parlune::test::freshFolder("copy-errors");
    write(dir / "file", "x");
    fs::create_directory(dir / "folder");
    struct Case {
        fs::path source, destination;
        std::string message;
        bool opening;
    };
    const Case cases[] = {
        {dir / "missing", dir / "out", "Cannot open file " + (dir / "missing").string(), true},
        {dir / "folder", dir / "out", "Cannot open file " + (dir / "folder").string(), true},
        {dir / "file", dir / "no-such-folder" / "file", "Cannot create file " + (dir / "no-such-folder" / "file").string(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.string());
        try {
            copyFile(c.source.string(), c.destination.string());
            ADD_FAILURE() << "copied";
        } catch (const EFOpenError& error) {
            EXPECT_TRUE(c.opening);
            EXPECT_EQ(error.Message(), c.message);
        } catch (const EFCreateError& error) {
            EXPECT_FALSE(c.opening);
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

TEST(Folders, MadeOutermostFirstAndOnlyWhenMissing) {
    const auto dir = parlune::test::freshFolder("force");
    const auto made = forceDirectories((dir / "a" / "b" / "c").string() + "/");
    EXPECT_EQ(made, (std::vector<std::string>{(dir / "a").string(), (dir / "a" / "b").string(),
                                              (dir / "a" / "b" / "c").string()}));
    EXPECT_TRUE(forceDirectories((dir / "a" / "b").string()).empty());
    write(dir / "a" / "file", "");
    EXPECT_THROW(forceDirectories((dir / "a" / "file" / "d").string()), EFCreateError);
    EXPECT_THROW(forceDirectories((dir / "a" / "file").string()), EFCreateError);
    EXPECT_THROW(forceDirectories(""), EFCreateError);
    EXPECT_EQ(missingFolders((dir / "a" / "x" / "y").string()),
              (std::vector<std::string>{(dir / "a" / "x").string(), (dir / "a" / "x" / "y").string()}));
    EXPECT_TRUE(missingFolders((dir / "a").string() + "/").empty());
}

TEST(Folders, AFailureTakesBackWhatWasMade) {
    // The first folder can be made, the one inside it cannot (its name is too long).
    const auto dir = parlune::test::freshFolder("force-undo");
    EXPECT_THROW(forceDirectories((dir / "made" / std::string(300, 'n')).string()), EFCreateError);
    EXPECT_TRUE(treeOf(dir).empty());
}

// Reading a pipe that nothing writes to would wait for good; a child does it, so a wait
// cannot hang the test.
TEST(WholeFile, APipeIsNeitherReadNorCopied) {
    const auto dir = parlune::test::freshFolder("pipe");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bool refused = !readWholeFile((dir / "pipe").string(), 10);
        try {
            copyFile((dir / "pipe").string(), (dir / "copy").string());
            refused = false;
        } catch (const EFOpenError&) {
        }
        ::_exit(refused ? 0 : 1);
    }
    const int status = parlune::test::exitStatus(child, std::chrono::seconds(20));
    if (status == -1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_NE(status, -1) << "waited on the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(dir / "copy"));
}

TEST(WholeFile, ReadUpToItsLimit) {
    const auto dir = parlune::test::freshFolder("whole");
    write(dir / "ten", "0123456789");
    EXPECT_EQ(readWholeFile((dir / "ten").string(), 10), "0123456789");
    EXPECT_EQ(readWholeFile((dir / "ten").string(), 9), std::nullopt);
    EXPECT_EQ(readWholeFile((dir / "missing").string(), 10), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.string(), 10), std::nullopt);
}

}  // namespace
}  // namespace parlune::setup::test

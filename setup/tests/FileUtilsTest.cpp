// The installer's copy and folder creation: permission bits kept, a file never truncated
// by copying it onto itself, a link at the destination replaced rather than written
// through, a pipe never waited on, the folders made reported outermost first (and taken
// back when the rest cannot be made), and what a copy killed midway left removed, while a
// copy still going keeps its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "setup/CopyLeftovers.h"
#include "setup/FileUtils.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened reads as the empty string, because
// the stream's iterators then meet at once.
std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates or truncates the file and writes the bytes unchanged; the stream is closed at the end of
// the statement. The parent folder must already exist.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A destination that is a folder takes the source's name. A destination path that is not a folder
// takes the last part of the path as the name. Either way the mode bits are copied exactly.
TEST(FileCopy, KeepsThePermissionBitsAndReplacesWhatIsThere) {
    const auto dir = parlune::test::freshFolder("copy-modes");
    write(dir / "program", "#!/bin/sh\n");
    // 0750 here and 0604 below. Neither is the usual default, so equal bits after the copy cannot
    // come from the umask.
    fs::permissions(dir / "program", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    write(dir / "document", "text");
    fs::permissions(dir / "document", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    fs::create_directory(dir / "to");
    // Longer than the new program, so a copy that wrote over it without truncating would leave
    // this text's tail after "#!/bin/sh\n".
    write(dir / "to" / "program", "an older, longer program\n");

    // The destination "to" is a folder, so the copy lands at to/program and replaces the older
    // file there.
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

// The same file is named three ways: through its folder, through a path with ".", and through a
// hard link. In each case the source and the destination are one inode, so a copy that truncated
// the destination before reading would empty the source.
TEST(FileCopy, OntoItselfLeavesTheFileWhole) {
    const auto dir = parlune::test::freshFolder("copy-self");
    write(dir / "program", "whole contents");
    copyFile((dir / "program").string(), dir.string());
    copyFile((dir / "program").string(), (dir / "." / "program").string());
    // A hard link shares the inode under a different name, so comparing paths alone cannot tell
    // that it is the source.
    fs::create_hard_link(dir / "program", dir / "hard-link");
    copyFile((dir / "program").string(), (dir / "hard-link").string());
    EXPECT_EQ(contents(dir / "program"), "whole contents");
}

// to/new is a link to the user's file. Opening it for writing would follow the link into
// "precious"; instead the link itself is replaced by a regular file holding the new contents.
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

// Each case names the exception type it expects through "opening". A missing source and a folder
// as source both fail when the source is opened. A destination in a missing folder fails when it
// is created. Each message ends with the full path.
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
    // A copy that succeeds is a failure. An exception of any other type escapes the loop and fails
    // the test.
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

// A trailing slash adds no level. The folders made are returned outermost first: for a/b/c with
// none there that is a, a/b, a/b/c. A folder already there is not returned.
TEST(Folders, MadeOutermostFirstAndOnlyWhenMissing) {
    const auto dir = parlune::test::freshFolder("force");
    const auto made = forceDirectories((dir / "a" / "b" / "c").string() + "/");
    EXPECT_EQ(made, (std::vector<std::string>{(dir / "a").string(), (dir / "a" / "b").string(),
                                              (dir / "a" / "b" / "c").string()}));
    EXPECT_TRUE(forceDirectories((dir / "a" / "b").string()).empty());
    write(dir / "a" / "file", "");
    // The path runs through a regular file, so nothing can be made below it.
    EXPECT_THROW(forceDirectories((dir / "a" / "file" / "d").string()), EFCreateError);
    EXPECT_THROW(forceDirectories((dir / "a" / "file").string()), EFCreateError);
    // An empty path throws rather than returning an empty list.
    EXPECT_THROW(forceDirectories(""), EFCreateError);
    // missingFolders lists, outermost first, the folders of a path that do not exist: a/x and
    // a/x/y here, since a was made above.
    EXPECT_EQ(missingFolders((dir / "a" / "x" / "y").string()),
              (std::vector<std::string>{(dir / "a" / "x").string(), (dir / "a" / "x" / "y").string()}));
    EXPECT_TRUE(missingFolders((dir / "a").string() + "/").empty());
}

TEST(Folders, AFailureTakesBackWhatWasMade) {
    // The first folder can be made, the one inside it cannot (its name is too long).
    const auto dir = parlune::test::freshFolder("force-undo");
    // The inner name is 300 bytes, longer than a single name may be on the usual Linux file
    // systems. "made" is created first, and it has to be gone once the call throws.
    EXPECT_THROW(forceDirectories((dir / "made" / std::string(300, 'n')).string()), EFCreateError);
    EXPECT_TRUE(treeOf(dir).empty());
}

// Reading a pipe that nothing writes to would wait for good; a child does it, so a wait
// cannot hang the test.
TEST(WholeFile, APipeIsNeitherReadNorCopied) {
    const auto dir = parlune::test::freshFolder("pipe");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    // The reads run in a child process, so a copy that blocks on the pipe cannot block the test.
    // The parent waits at most 20 seconds for the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child exits with 0 only if both calls refuse: readWholeFile returns nothing, and
        // copyFile throws EFOpenError. A copyFile that returns sets refused to false, as does any
        // other exception, which escapes and ends the child abnormally.
        bool refused = !readWholeFile((dir / "pipe").string(), 10);
        try {
            copyFile((dir / "pipe").string(), (dir / "copy").string());
            refused = false;
        } catch (const EFOpenError&) {
        }
        ::_exit(refused ? 0 : 1);
    }
    // -1 is taken to mean the child was still running after the wait.
    const int status = parlune::test::exitStatus(child, std::chrono::seconds(20));
    // The child is killed and reaped before the ASSERT below returns from the test, so no process
    // is left blocked on the pipe.
    if (status == -1) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_NE(status, -1) << "waited on the pipe";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Not even a partial copy was created at the destination.
    EXPECT_FALSE(fs::exists(dir / "copy"));
}

// The limit is inclusive. Ten bytes are read with a limit of 10, and a limit of 9 gives nothing
// rather than a shortened text. A missing file and a folder also give nothing.
TEST(WholeFile, ReadUpToItsLimit) {
    const auto dir = parlune::test::freshFolder("whole");
    write(dir / "ten", "0123456789");
    EXPECT_EQ(readWholeFile((dir / "ten").string(), 10), "0123456789");
    EXPECT_EQ(readWholeFile((dir / "ten").string(), 9), std::nullopt);
    EXPECT_EQ(readWholeFile((dir / "missing").string(), 10), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.string(), 10), std::nullopt);
}

// The temporary file of a copy to name in folder; empty when there is none.
fs::path copyInProgress(const fs::path& folder, const std::string& name) {
    // The error_code form makes a missing or unreadable folder end the loop instead of throwing.
    // The first entry whose name starts with "." + name + "." is returned.
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind("." + name + ".", 0) == 0) return it->path();
    return {};
}

// Shows that a temporary file whose copy is still running is kept, and is removed once the process
// copying into it has died.
TEST(CopyLeftovers, WhatAKilledCopyLeftGoesWhileACopyStillGoingKeepsItsFile) {
    const auto dir = parlune::test::freshFolder("killed-copy");
    write(dir / "big", std::string(1 << 20, 'x'));  // written in more than one piece
    fs::create_directory(dir / "to");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The write seam is replaced only in the child, so the parent's own file writes are not
    // affected.
    if (child == 0) {
        // The copy's second write never returns: it stops midway, its file open.
        fileSeams().write = [](int fd, const void* data, std::size_t size) -> ssize_t {
            // Counts the child's writes. The first goes through and the second blocks forever,
            // leaving the temporary file open and partly written. pause returns only after a
            // caught signal, and the loop waits again; SIGKILL ends it.
            static int calls = 0;
            if (++calls > 1)
                for (;;) ::pause();
            return ::write(fd, data, size);
        };
        // Not reached while the second write blocks; it keeps the child's exit at 0 in case the
        // copy returns or throws.
        try {
            copyFile((dir / "big").string(), (dir / "to").string());
        } catch (...) {
        }
        ::_exit(0);
    }
    // Killed and waited for at the end, whatever happened.
    struct Reap {
        // Owns the child for the rest of the test.
        explicit Reap(pid_t pid) : child(pid) {}
        Reap(const Reap&) = delete;
        Reap& operator=(const Reap&) = delete;
        // Kills and reaps the child. This also happens when an ASSERT returns from the test early,
        // since the optional holding it is then destroyed.
        ~Reap() {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        pid_t child;
    };
    // Held in an optional so the kill can happen at a chosen point, by reset, before the second
    // cleanup.
    std::optional<Reap> reap;
    reap.emplace(child);
    // Polls until the child's temporary file for "big" appears in the destination folder.
    ASSERT_TRUE(parlune::test::waitUntil([&] { return !copyInProgress(dir / "to", "big").empty(); }));
    const fs::path file = copyInProgress(dir / "to", "big");

    // While the child lives with the file open, the cleanup returns an empty list and leaves the
    // file in place.
    EXPECT_EQ(removeCopyLeftovers((dir / "to").string(), {"big"}), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(file)) << "a copy still going lost its file";
    reap.reset();  // killed
    // After the kill, the same call removes the temporary file. The destination folder is then
    // empty, since "big" itself was never made.
    EXPECT_EQ(removeCopyLeftovers((dir / "to").string(), {"big"}), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(treeOf(dir / "to").empty());
}

// Only names of the form "." + stem + "." + exactly six letters or digits go; the stem may hold a
// space. Each kept name differs in one way: five or seven characters, a "-", another stem, no
// leading dot, an extra suffix, or a "." among the six.
TEST(CopyLeftovers, OnlyTheUsersRegularFilesOfExactlyThatPatternGo) {
    const auto dir = parlune::test::freshFolder("leftovers");
    const std::vector<std::string> gone{".big.Ab12Cd", ".big.000000", ".Two words.zZ9yY8"};
    const std::vector<std::string> kept{".big.Ab12C",  ".big.Ab12Cd7", ".big.Ab-2Cd", ".bigger.Ab12Cd",
                                        "big.Ab12Cd",  ".big.Ab12Cd.old", ".big..Ab12C", ".Two words.zZ9y"};
    for (const auto& name : gone) write(dir / name, "left");
    for (const auto& name : kept) write(dir / name, "mine");
    // Of the pattern, but no regular file.
    fs::create_directory(dir / ".big.FOLDER");
    write(dir / ".big.FOLDER" / "inside", "mine");
    write(dir / "target", "mine");
    fs::create_symlink(dir / "target", dir / ".big.LINKED");
    ASSERT_EQ(::mkfifo((dir / ".big.FIFO00").c_str(), 0600), 0);
    std::set<std::string> stays(kept.begin(), kept.end());
    stays.insert({".big.FOLDER", ".big.FOLDER/inside", "target", ".big.LINKED", ".big.FIFO00"});
    // Only root can give a file to another user, so this case runs only as root.
    if (::geteuid() == 0) {
        // Another user's file (only root can make one).
        write(dir / ".big.OTHERS", "theirs");
        ASSERT_EQ(::chown((dir / ".big.OTHERS").c_str(), 65534, 65534), 0);
        stays.insert(".big.OTHERS");
    }
    EXPECT_EQ(removeCopyLeftovers(dir.string(), {"big", "Two words"}), std::vector<std::string>{});
    EXPECT_EQ(treeOf(dir), stays);
    // A folder that does not exist gives an empty list rather than throwing.
    EXPECT_TRUE(removeCopyLeftovers((dir / "missing").string(), {"big"}).empty());
}

}  // namespace
}  // namespace parlune::setup::test

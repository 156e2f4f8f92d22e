// Writing the target through a temporary file in its folder.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "convert/program/ReplaceFile.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Streams.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates or truncates the file and writes the text with no newline translation.
void spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the folder's direct entries, so a temporary file left beside the target shows up as a
// second entry.
std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOne) {
    const auto folder = parlune::test::freshFolder("replace");
    const auto target = folder / "parlune.bmp";
    // The target does not exist yet, so this covers creating a file as well as replacing one.
    WriteReplacing(target.string(), [](const std::string& path) { spit(path, "first"); });
    EXPECT_EQ(slurp(target), "first");
    spit(target, "a much longer old content");
    WriteReplacing(target.string(), [&](const std::string& path) {
        // The temporary file sits in the target's own folder, so the final rename never crosses
        // filesystems.
        EXPECT_EQ(fs::path(path).parent_path(), folder);
        EXPECT_EQ(slurp(target), "a much longer old content");  // untouched while writing
        spit(path, "second");
    });
    EXPECT_EQ(slurp(target), "second");
    // One entry means the temporary file became the target rather than being copied and left
    // behind.
    EXPECT_EQ(entries(folder), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A group-read bit shows the target did not keep restrictive permissions from its temporary
    // file.
    EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "an ordinary file, not a private temporary one";
}

TEST(ReplaceFile, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    const auto folder = parlune::test::freshFolder("replace-fail");
    const auto target = folder / "parlune.bmp";
    spit(target, "old");
    EXPECT_THROW(WriteReplacing(target.string(),
                                [](const std::string& path) {
                                    spit(path, "half");
                                    // The half-written temporary file must be removed, and the
                                    // callback's EWriteError must reach the caller unchanged.
                                    throw EWriteError("disk full");
                                }),
                 EWriteError);
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(entries(folder), 1u);
}

TEST(ReplaceFile, AMissingFolderOrEmptyNameFailsWithoutWriting) {
    const auto folder = parlune::test::freshFolder("replace-missing");
    bool called = false;
    // Both bad targets must be rejected before the callback runs, so no temporary file is ever
    // created for them.
    EXPECT_THROW(WriteReplacing((folder / "no" / "such.bmp").string(), [&](const std::string&) { called = true; }),
                 Exception);
    EXPECT_THROW(WriteReplacing("", [&](const std::string&) { called = true; }), Exception);
    EXPECT_FALSE(called);
}

TEST(ReplaceFile, ATargetThatIsAFolderIsNotReplaced) {
    const auto folder = parlune::test::freshFolder("replace-folder");
    fs::create_directory(folder / "target.bmp");
    spit(folder / "target.bmp" / "inside", "x");
    // A file cannot be renamed over a folder, so the folder and its contents must survive and the
    // temporary file must be removed.
    EXPECT_THROW(WriteReplacing((folder / "target.bmp").string(), [](const std::string& path) { spit(path, "y"); }),
                 EWriteError);
    EXPECT_TRUE(fs::is_directory(folder / "target.bmp"));
    EXPECT_EQ(entries(folder), 1u);
}

// A converter killed while writing leaves its temporary file (as large as the screen)
// behind: the next write removes the ones of its own naming that no writer holds.
TEST(ReplaceFile, TemporaryFilesLeftBehindAreRemovedBeforeANewOne) {
    const auto folder = parlune::test::freshFolder("replace-stale");
    const auto target = folder / "parlune.bmp";
    // An hour-old modification time makes a file count as left behind; entries not back-dated keep
    // the current time and stay.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const struct {
        const char* name;
        bool old;
        bool removed;
    } files[] = {
        {".parlune.bmp.ab12CD", true, true},
        {".parlune.bmp.000000", true, true},
        {".parlune.bmp.Zz9999", true, false},   // locked below: still being written
        {".parlune.bmp.new123", false, false},  // just made: its writer may not have locked it yet
        {".parlune.bmp.toolong", true, false},
        {".parlune.bmp.ab-2CD", true, false},
        {".other.bmp.ab12CD", true, false},
        {"parlune.bmp.ab12CD", true, false},
    };
    for (const auto& f : files) {
        spit(folder / f.name, std::string(1000, 'x'));
        if (f.old) fs::last_write_time(folder / f.name, longAgo);
    }
    // A folder that fits the naming is kept: cleanup removes only files.
    fs::create_directory(folder / ".parlune.bmp.dir123");
    fs::last_write_time(folder / ".parlune.bmp.dir123", longAgo);
    // The exclusive flock stands in for a writer still at work, so the cleanup must skip this file
    // even though it is old.
    const int held = ::open((folder / ".parlune.bmp.Zz9999").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    WriteReplacing(target.string(), [](const std::string& path) { spit(path, "new"); });
    ::close(held);
    EXPECT_EQ(slurp(target), "new");
    // Each entry must be present exactly when the table says it is not removed.
    for (const auto& f : files) EXPECT_EQ(fs::exists(folder / f.name), !f.removed) << f.name;
    EXPECT_TRUE(fs::is_directory(folder / ".parlune.bmp.dir123"));
}

// As crash-safe writers do: the data reaches the disk before the rename makes it the
// target, and the folder is flushed after it so the new name lasts too.
TEST(ReplaceFile, TheFileIsFlushedBeforeTheRenameAndTheFolderAfter) {
    const auto folder = parlune::test::freshFolder("replace-flush");
    const auto target = folder / "parlune.bmp";
    std::vector<std::string> calls;
    const ReplaceFileCalls real = replaceFileCalls();
    replaceFileCalls().fsync = [&](int fd) {
        struct stat info {};
        ::fstat(fd, &info);
        // The recorded size shows the file is flushed only after all five bytes of "12345" are
        // written.
        calls.push_back(S_ISDIR(info.st_mode) ? "flush folder" : "flush file of " + std::to_string(info.st_size));
        return real.fsync(fd);
    };
    replaceFileCalls().rename = [&](const char* from, const char* to) {
        calls.push_back("rename");
        return real.rename(from, to);
    };
    WriteReplacing(target.string(), [](const std::string& path) { spit(path, "12345"); });
    // The data is flushed before the rename, and the folder is flushed only after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"flush file of 5", "rename", "flush folder"}));

    // A flush that fails is a failed write: the old picture stays, nothing is left over.
    replaceFileCalls().fsync = [](int) {
        // A failing fsync sets errno like the real call, so WriteReplacing can turn it into
        // EWriteError.
        errno = EIO;
        return -1;
    };
    EXPECT_THROW(WriteReplacing(target.string(), [](const std::string& path) { spit(path, "lost"); }), EWriteError);
    // Restores the real calls so later writes in this process are not affected by the failing
    // flush.
    replaceFileCalls() = real;
    // The failed write leaves the earlier "12345" in place.
    EXPECT_EQ(slurp(target), "12345");
    EXPECT_EQ(entries(folder), 1u);
}

}  // namespace

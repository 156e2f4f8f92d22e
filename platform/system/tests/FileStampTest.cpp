// A file's stamp: present only for a regular file, the same while the file is left alone,
// and different after a rewrite or after another file is renamed over it, even one of the
// same size and the same modification time. A folder's birth time: when it was made, kept
// while files come and go in it; nothing where the file system keeps none.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/FileStamp.h"
#include "tests/support/BirthTimes.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::birthTime;
using parlune::platform::fileStamp;

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Gives the file this modification time, to the nanosecond.
void setModified(const fs::path& path, const timespec& when) {
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileStamp, OnlyARegularFileHasOne) {
    const fs::path folder = parlune::test::freshFolder("stamp-kinds");
    write(folder / "file", "abc");
    fs::create_symlink(folder / "file", folder / "link");
    EXPECT_TRUE(fileStamp((folder / "file").string()));
    EXPECT_EQ(fileStamp((folder / "link").string()), fileStamp((folder / "file").string()));
    EXPECT_FALSE(fileStamp((folder / "missing").string()));
    EXPECT_FALSE(fileStamp(folder.string()));
    EXPECT_FALSE(fileStamp(""));
}

TEST(FileStamp, EachNewVersionOfTheFileChangesIt) {
    const fs::path folder = parlune::test::freshFolder("stamp-versions");
    const fs::path file = folder / "parlune.bmp";
    const timespec when {1700000000, 123456789};
    write(file, "first");
    setModified(file, when);
    const auto first = fileStamp(file.string());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size, 5);
    EXPECT_EQ(first->modifiedNs, 1700000000123456789);
    EXPECT_EQ(fileStamp(file.string()), first);

    // Rewritten in place with other bytes of the same length: only the time tells.
    write(file, "other");
    setModified(file, timespec {when.tv_sec, when.tv_nsec + 1});
    EXPECT_NE(fileStamp(file.string()), first);

    // Replaced by a file of the same size and the same time: the new file tells.
    setModified(file, when);
    const auto rewritten = fileStamp(file.string());
    const fs::path replacement = folder / ".parlune.bmp.new";
    write(replacement, "third");
    setModified(replacement, when);
    ASSERT_EQ(std::rename(replacement.c_str(), file.c_str()), 0);
    const auto replaced = fileStamp(file.string());
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->size, rewritten->size);
    EXPECT_EQ(replaced->modifiedNs, rewritten->modifiedNs);
    EXPECT_NE(replaced, rewritten);
}

std::int64_t now(clockid_t clock) {
    timespec time {};
    clock_gettime(clock, &time);
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

TEST(BirthTime, IsWhenTheFolderWasMadeWhateverGoesInItLater) {
    const fs::path parent = parlune::test::freshFolder("birth");
    if (!parlune::test::testRootKeepsBirthTimes()) GTEST_SKIP() << "the file system of the test root keeps no birth times";
    // The file system stamps with the clock of the last tick, which the coarse clock reads.
    const std::int64_t before = now(CLOCK_REALTIME_COARSE);
    fs::create_directory(parent / "made");
    const std::int64_t after = now(CLOCK_REALTIME);
    const auto born = birthTime((parent / "made").string());
    ASSERT_TRUE(born);
    EXPECT_GE(*born, before);
    EXPECT_LE(*born, after);

    write(parent / "made" / "file", "abc");
    setModified(parent / "made", timespec {1700000000, 0});
    fs::remove(parent / "made" / "file");
    EXPECT_EQ(birthTime((parent / "made").string()), born);
    fs::create_directory_symlink(parent / "made", parent / "link");
    EXPECT_EQ(birthTime((parent / "link").string()), born);
}

TEST(BirthTime, NothingWithoutAFileOrWhereTheFileSystemKeepsNone) {
    const fs::path folder = parlune::test::freshFolder("birth-none");
    EXPECT_FALSE(birthTime((folder / "missing").string()));
    EXPECT_FALSE(birthTime(""));
    // The process folders are made up as they are read: they have no birth time.
    EXPECT_FALSE(birthTime("/proc/self"));
}

}  // namespace

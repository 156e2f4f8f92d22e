// Writing the target through a temporary file in its folder.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "convert/program/ReplaceFile.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Streams.h"

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::size_t entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOne) {
    const auto folder = parlune::test::freshFolder("replace");
    const auto target = folder / "parlune.bmp";
    WriteReplacing(target.string(), [](const std::string& path) { spit(path, "first"); });
    EXPECT_EQ(slurp(target), "first");
    spit(target, "a much longer old content");
    WriteReplacing(target.string(), [&](const std::string& path) {
        EXPECT_EQ(fs::path(path).parent_path(), folder);
        EXPECT_EQ(slurp(target), "a much longer old content");  // untouched while writing
        spit(path, "second");
    });
    EXPECT_EQ(slurp(target), "second");
    EXPECT_EQ(entries(folder), 1u);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IRGRP, 0u) << "an ordinary file, not a private temporary one";
}

TEST(ReplaceFile, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    const auto folder = parlune::test::freshFolder("replace-fail");
    const auto target = folder / "parlune.bmp";
    spit(target, "old");
    EXPECT_THROW(WriteReplacing(target.string(),
                                [](const std::string& path) {
                                    spit(path, "half");
                                    throw EWriteError("disk full");
                                }),
                 EWriteError);
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(entries(folder), 1u);
}

TEST(ReplaceFile, AMissingFolderOrEmptyNameFailsWithoutWriting) {
    const auto folder = parlune::test::freshFolder("replace-missing");
    bool called = false;
    EXPECT_THROW(WriteReplacing((folder / "no" / "such.bmp").string(), [&](const std::string&) { called = true; }),
                 Exception);
    EXPECT_THROW(WriteReplacing("", [&](const std::string&) { called = true; }), Exception);
    EXPECT_FALSE(called);
}

TEST(ReplaceFile, ATargetThatIsAFolderIsNotReplaced) {
    const auto folder = parlune::test::freshFolder("replace-folder");
    fs::create_directory(folder / "target.bmp");
    spit(folder / "target.bmp" / "inside", "x");
    EXPECT_THROW(WriteReplacing((folder / "target.bmp").string(), [](const std::string& path) { spit(path, "y"); }),
                 EWriteError);
    EXPECT_TRUE(fs::is_directory(folder / "target.bmp"));
    EXPECT_EQ(entries(folder), 1u);
}

}  // namespace

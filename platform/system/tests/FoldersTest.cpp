// The emulated Windows and system folders below the data root and the running
// program's own folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system/Folders.h"
#include "platform/root/DataRoot.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::dataRoot;

TEST(Folders, WindowsAndSystemFoldersAreMadeBelowTheRoot) {
    struct Case {
        const char* what;
        UINT (*call)(char*, UINT);
        fs::path expected;
    };
    // Each case pairs a getter with the folder below the data root that it must report and create.
    const Case cases[] = {{"windows", GetWindowsDirectory, dataRoot() / "windows"},
                          {"system", GetSystemDirectory, dataRoot() / "windows" / "system"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char buffer[256] = {};
        // 255 leaves the buffer's last byte as a terminating zero.
        UINT length = c.call(buffer, 255);
        EXPECT_EQ(std::string(buffer), c.expected.string());
        // On success the count excludes the terminating zero.
        EXPECT_EQ(length, c.expected.string().size());
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
}

TEST(Folders, ShortBufferGetsNothingAndLearnsTheSizeNeeded) {
    const std::string expected = (dataRoot() / "windows").string();
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // A buffer too short for the path and its zero is left untouched, and the count returned
    // includes the zero.
    EXPECT_EQ(GetWindowsDirectory(buffer, 4), expected.size() + 1);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(GetWindowsDirectory(nullptr, 0), expected.size() + 1);
    // Exactly the length plus the zero fits.
    std::string exact(expected.size() + 1, '?');
    // With room for exactly the path and its zero, the count drops back to the length without the
    // zero.
    EXPECT_EQ(GetWindowsDirectory(exact.data(), static_cast<UINT>(exact.size())), expected.size());
    EXPECT_EQ(exact.c_str(), expected);
}

TEST(Folders, RunningProgramFolderHoldsThisTest) {
    auto program = parlune::platform::runningProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(fs::is_regular_file(program));
    // The test program is built under this name, so the path points at the running binary itself.
    EXPECT_EQ(program.filename(), "system_tests");
    EXPECT_EQ(parlune::platform::runningProgramFolder(), program.parent_path());
}

}  // namespace

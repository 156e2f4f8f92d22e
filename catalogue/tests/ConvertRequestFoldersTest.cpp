// The program folder, the Windows and system folders as the settings store gives them,
// and RunProgram.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalogue/ProgramFolder.h"
#include "catalogue/RunProgram.h"
#include "catalogue/SystemFolders.h"
#include "platform/root/DataRoot.h"
#include "platform/system/Folders.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// ExecutableFolder() must be this test program's own folder, ending in '/', so that appending the
// test program's file name gives exactly the path of the running program.
TEST(ProgramFolder, IsTheExecutablesFolderWithATrailingSlash) {
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(fs::path(folder + "catalogue_convert_tests"), parlune::platform::runningProgramPath());
}

TEST(SystemFolders, EndWithASlashAndExist) {
    const auto root = parlune::platform::dataRoot().string();
    // Both folders are built from the data root as plain string concatenation, each with a
    // trailing '/', and must already exist on disk.
    EXPECT_EQ(WindowsDirectory(), root + "/windows/");
    EXPECT_EQ(SystemDirectory(), root + "/windows/system/");
    EXPECT_TRUE(fs::is_directory(WindowsDirectory()));
    EXPECT_TRUE(fs::is_directory(SystemDirectory()));
}

TEST(SystemFolders, ARootLongerThanTheOldBufferIsGivenWhole) {
    fs::path deep = parlune::test::freshFolder("deep");
    // Eight 40-letter components make a root of more than 320 characters plus separators, so any
    // fixed-size buffer shorter than that would cut it; both folders must come back with the full
    // root.
    for (int i = 0; i < 8; ++i)
        deep /= std::string(40, static_cast<char>('a' + i));
    // PARLUNE_ROOT is changed for this test only and restored at the end.
    const std::string saved = std::getenv("PARLUNE_ROOT");
    setenv("PARLUNE_ROOT", deep.c_str(), 1);
    EXPECT_EQ(WindowsDirectory(), deep.string() + "/windows/");
    EXPECT_EQ(SystemDirectory(), deep.string() + "/windows/system/");
    setenv("PARLUNE_ROOT", saved.c_str(), 1);
}

TEST(RunProgram, StartsAProgramWithItsParametersAndIgnoresAMissingOne) {
    fs::path folder = parlune::test::freshFolder("run");
    fs::path script = folder / "tool";
    // The script prints each argument on its own line into out.tmp and only then renames it, so
    // out.txt appears only once it is complete and the polling below never reads half a file.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > out.tmp && mv out.tmp out.txt\n";
    fs::permissions(script, fs::perms::owner_all);
    // The parameter text must be split like a command line: the quoted "two three" reaches the
    // program as one argument.
    RunProgram(script.string(), "one \"two three\"", folder.string(), 5);
    // RunProgram does not wait for the program, so this polls for out.txt every 5 ms, at most 2000
    // times (about 10 seconds).
    for (int i = 0; i < 2000 && !fs::exists(folder / "out.txt"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(folder / "out.txt");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "one");
    EXPECT_EQ(second, "two three");

    RunProgram((folder / "Parlune.scr").string(), "", "", 5);  // reports nothing
}

}  // namespace

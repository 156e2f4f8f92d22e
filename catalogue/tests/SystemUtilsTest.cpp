// The system utilities as the catalogue calls them.
#include <fstream>
#include <gtest/gtest.h>

#include "catalogue/SystemUtils.h"
#include "tests/support/TestEnvironment.h"

// Checks that SendToRecycleBin moves a file into the trash folder under XDG_DATA_HOME. The trash
// holds the file under "files" and a matching ".trashinfo" under "info".
TEST(SystemUtils, SendToRecycleBinMovesTheFileToTheTrash) {
    const auto folder = parlune::test::freshFolder("recycle");
    const auto picture = folder / "old wallpaper.bmp";
    std::ofstream(picture) << "BM";
    EXPECT_TRUE(SendToRecycleBin(picture.string()));
    EXPECT_FALSE(std::filesystem::exists(picture));
    const std::filesystem::path trash = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Trash";
    EXPECT_TRUE(std::filesystem::exists(trash / "files" / "old wallpaper.bmp"));
    EXPECT_TRUE(std::filesystem::exists(trash / "info" / "old wallpaper.bmp.trashinfo"));
    // The file is already gone, so a second call reports failure.
    EXPECT_FALSE(SendToRecycleBin(picture.string()));
}

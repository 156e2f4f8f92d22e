// The wallpaper call and the desktop colour without a display: what is recorded and
// stored, what is refused, and that the desktop icon list is not found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/tests/DesktopRegistry.h"
#include "platform/desktop/tests/TestPicture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::platform::lastWallpaperCall;
using parlune::platform::wallpaperCallCount;
using parlune::test::readUserValue;
using parlune::test::writeUserValue;

// Every test gets a folder of its own (the counter changes the name on each SetUp), a 5 by 3
// picture, and WallPaper set to "before", so a test can tell whether a new path was stored.
class HeadlessDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        // No display and no desktop name, so the root-window backend runs with no display to
        // paint.
        unsetenv("DISPLAY");
        unsetenv("XDG_CURRENT_DESKTOP");
        folder = parlune::test::freshFolder("desktop-" + std::to_string(++counter));
        picture = (folder / "picture.bmp").string();
        parlune::test::writePicture(parlune::test::patternPicture(5, 3), picture);
        writeUserValue(kDesktopKey, kWallPaperValue, "before");
    }
    static inline int counter = 0;
    std::filesystem::path folder;
    std::string picture;
};

TEST_F(HeadlessDesktop, WallpaperCallIsRecordedAndAnswered) {
    // Counts are compared to the value before the call, since earlier tests in the process have
    // already made calls.
    const unsigned before = wallpaperCallCount();
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, picture.data(), SPIF_SENDWININICHANGE), TRUE);
    EXPECT_EQ(wallpaperCallCount(), before + 1);
    const auto call = lastWallpaperCall();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->file, picture);
    EXPECT_EQ(call->flags, SPIF_SENDWININICHANGE);
    // Without DISPLAY the root window cannot be painted, so the call is recorded but not shown.
    EXPECT_FALSE(call->shownOnDisplay);
    EXPECT_EQ(call->desktop, parlune::platform::DesktopKind::RootWindow);
}

// SPIF_SENDWININICHANGE alone leaves the stored path as it was; only adding SPIF_UPDATEINIFILE
// stores it, and 3 is the two flags together.
TEST_F(HeadlessDesktop, OnlyTheProfileUpdateStoresThePath) {
    SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, picture.data(), SPIF_SENDWININICHANGE);
    EXPECT_EQ(readUserValue(kDesktopKey, kWallPaperValue), std::optional<std::string>("before"));
    SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, picture.data(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
    EXPECT_EQ(readUserValue(kDesktopKey, kWallPaperValue), std::optional<std::string>(picture));
    EXPECT_EQ(lastWallpaperCall()->flags, 3u);
}

TEST_F(HeadlessDesktop, FilesThatAreNoBitmapAreRefusedAndNotStored) {
    // The refused files are one with only the bitmap signature, an empty one, a JPEG, a missing
    // path and a folder.
    const std::string garbage = (folder / "garbage.bmp").string();
    std::ofstream(garbage) << "BM this is not a bitmap";
    const std::string empty = (folder / "empty.bmp").string();
    std::ofstream {empty};
    const std::string jpeg = (folder / "photo.jpg").string();
    std::ofstream(jpeg) << "\xFF\xD8\xFF\xE0 not read";
    for (std::string file : {garbage, empty, jpeg, (folder / "missing.bmp").string(), folder.string()}) {
        SCOPED_TRACE(file);
        // Flags 3 would store the path if the file were accepted; each file is refused yet still
        // recorded as the last call, and the stored value stays "before".
        EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), 3), FALSE);
        EXPECT_EQ(lastWallpaperCall()->file, file);
        EXPECT_EQ(readUserValue(kDesktopKey, kWallPaperValue), std::optional<std::string>("before"));
    }
}

// An empty path is accepted and stored as ""; a null path with the send flag only is also accepted
// and recorded as "".
TEST_F(HeadlessDesktop, AnEmptyPathRemovesTheWallpaper) {
    char empty[] = "";
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, empty, 3), TRUE);
    EXPECT_EQ(readUserValue(kDesktopKey, kWallPaperValue), std::optional<std::string>(""));
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, nullptr, 2), TRUE);
    EXPECT_EQ(lastWallpaperCall()->file, "");
}

// An action other than SPI_SETDESKWALLPAPER is refused and does not count as a wallpaper call.
TEST_F(HeadlessDesktop, OtherActionsAreRefusedAndNotRecorded) {
    const unsigned before = wallpaperCallCount();
    EXPECT_EQ(SystemParametersInfo(97, 0, picture.data(), 3), FALSE);
    EXPECT_EQ(wallpaperCallCount(), before);
}

// Decimal "R G B" is packed as 0x00BBGGRR: "58 110 165" gives 0xA5 << 16 | 0x6E << 8 | 0x3A, that
// is 0x00A56E3A.
TEST(DesktopColour, BackgroundComesFromTheColourSettings) {
    struct Case {
        const char* stored;
        DWORD expected;
    };
    // Spaces around the numbers are allowed; a number out of 0 to 255, too few or too many
    // numbers, words and empty text all give 0.
    const std::vector<Case> cases = {
        {"0 0 0", 0},
        {"58 110 165", 0x00A56E3Au},
        {"255 255 255", 0x00FFFFFFu},
        {"  1 2 3 ", 0x00030201u},
        {"256 0 0", 0},
        {"-1 0 0", 0},
        {"1 2", 0},
        {"1 2 3 4", 0},
        {"red", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        writeUserValue(kColorsKey, kBackgroundValue, c.stored);
        EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), c.expected);
    }
    // With the value absent the colour is 0.
    parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), 0u);
    // A set background does not answer for an index other than COLOR_BACKGROUND.
    writeUserValue(kColorsKey, kBackgroundValue, "9 9 9");
    EXPECT_EQ(GetSysColor(5), 0u);
    parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
}

// Either kind of text is read as the colour; a value of another type (written by some
// other program) counts as absent, whatever its bytes say.
TEST(DesktopColour, OnlyTextValuesAreRead) {
    struct Case {
        DWORD type;
        std::string bytes;
        DWORD expected;
    };
    // REG_SZ is read with or without its terminating zero, and REG_EXPAND_SZ too; REG_BINARY
    // holding the same bytes gives 0.
    const std::vector<Case> cases = {
        {REG_SZ, std::string("1 2 3", 6), 0x00030201u},
        {REG_SZ, "1 2 3", 0x00030201u},  // stored without its terminating zero
        {REG_EXPAND_SZ, std::string("1 2 3", 6), 0x00030201u},
        {REG_BINARY, std::string("1 2 3", 6), 0},
        {REG_DWORD, std::string("\x01\x02\x03\x00", 4), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        parlune::test::writeUserBytes(kColorsKey, kBackgroundValue, c.type, c.bytes);
        EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), c.expected);
    }
    parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
}

TEST(DesktopIconList, LinuxDesktopsHaveNoneAndMessagesToItHaveNoEffect) {
    // No shell window exists, so the chain below starts from a null handle.
    const HWND shell = FindWindow(kDesktopShellClass, kDesktopShellTitle);
    EXPECT_EQ(shell, 0u);
    const HWND view = FindWindowEx(shell, 0, kDesktopViewClass, "");
    const HWND list = FindWindowEx(view, 0, kDesktopListClass, "");
    EXPECT_EQ(list, 0u);
    // A message to the null list has no effect and answers 0.
    EXPECT_EQ(SendMessage(list, LVM_SETTEXTCOLOR, 0, 0xFFFFFF), 0);
}

}  // namespace

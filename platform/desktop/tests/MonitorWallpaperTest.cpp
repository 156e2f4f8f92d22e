// The root window of an X server with two monitors (an Xvfb of the test's own, monitors
// laid out with xrandr): the wallpaper placed on each monitor, and a desktop that fails
// falling back to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/tests/DesktopRegistry.h"
#include "platform/desktop/tests/PrivateSessionBus.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/system/Processes.h"
#include "platform/system/tests/PrivateXServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::platform::composeWallpaper;
using parlune::platform::MonitorArea;
using parlune::platform::WallpaperPlacement;
using parlune::test::patternColour;
using parlune::test::writeUserValue;

// Written as 0xRRGGBB, this matches the "58 110 165" that SetUp stores: 0x3A is 58, 0x6E is 110
// and 0xA5 is 165.
constexpr std::uint32_t kDesktopColour = 0x3A6EA5;

class TwoMonitors : public ::testing::Test {
protected:
    // The 3200x1080 screen is split into two monitors side by side. The left one is 1280x1024 at x
    // 0 and the right one is 1920x1080 at x 1280, and 1280 + 1920 = 3200. The left monitor is 56
    // rows shorter, so rows 1024 to 1079 under it belong to neither monitor.
    void SetUp() override {
        server = std::make_unique<parlune::test::PrivateXServer>(3200, 1080);
        if (!server->available()) GTEST_SKIP() << "Xvfb is not installed";
        if (!parlune::platform::findOnPath("xrandr")) GTEST_SKIP() << "xrandr is not installed";
        ASSERT_TRUE(server->addMonitor("left", 1280, 1024, 0, 0, "screen"));
        ASSERT_TRUE(server->addMonitor("*right", 1920, 1080, 1280, 0, "none"));
        // DISPLAY must point at the private server before RootPixels opens it and before any
        // wallpaper call.
        setenv("DISPLAY", server->display().c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        reader = parlune::test::RootPixels::open(server->display());
        ASSERT_TRUE(reader);
        file = (parlune::test::freshFolder("monitors") / "pattern.bmp").string();
        parlune::test::writePicture(picture, file);
        writeUserValue(kColorsKey, kBackgroundValue, "58 110 165");
    }
    void TearDown() override {
        // The colour is the user's setting: a later test expects none unless it sets one.
        parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
        unsetenv("DISPLAY");
    }

    // Stores the style and tile pair. The tests use "0"/"0" for centred, "0"/"1" for tiled and
    // "2"/"0" for stretched.
    void place(const char* style, const char* tile) {
        writeUserValue(kDesktopKey, kWallPaperStyleValue, style);
        writeUserValue(kDesktopKey, kTileWallPaperValue, tile);
    }

    // Computes the expected screen with composeWallpaper from the same picture, screen size,
    // colour and monitor list, then compares the whole pixel buffers. A single differing pixel
    // fails the check.
    void expectScreen(WallpaperPlacement placement) {
        const std::vector<MonitorArea> monitors = {{0, 0, 1280, 1024, false}, {1280, 0, 1920, 1080, true}};
        const auto expected = composeWallpaper(picture, placement, 3200, 1080, kDesktopColour, monitors);
        const auto shown = reader->rootPixels();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->pixels == expected.pixels);
    }

    std::unique_ptr<parlune::test::PrivateXServer> server;
    std::unique_ptr<parlune::test::RootPixels> reader;
    parlune::platform::Dib picture = parlune::test::patternPicture(64, 48);
    std::string file;
};

TEST_F(TwoMonitors, ACentredPictureSitsInTheMiddleOfEachMonitor) {
    place("0", "0");
    ASSERT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), 2), TRUE);
    expectScreen(WallpaperPlacement::Centre);
    const auto shown = reader->rootPixels();
    // The middle of each monitor, not of the whole screen, and nothing on the seam.
    EXPECT_EQ(shown->at((1280 - 64) / 2, (1024 - 48) / 2), patternColour(0, 0));
    // The left picture starts at ((1280-64)/2, (1024-48)/2) = (608, 488). The right one starts at
    // (1280+928, 516) = (2208, 516).
    EXPECT_EQ(shown->at(1280 + (1920 - 64) / 2, (1080 - 48) / 2), patternColour(0, 0));
    // A picture centred on the whole screen would cover x 1568 to 1631 and y 516 to 563, including
    // this point. With per-monitor centring the right picture begins at x 2208, so the point keeps
    // the colour.
    EXPECT_EQ(shown->at(1600, 540), kDesktopColour);
    EXPECT_EQ(shown->at(640, 1050), kDesktopColour);  // below the shorter monitor
}

TEST_F(TwoMonitors, TilesStartAtEachMonitorsCornerAndStretchingFillsEach) {
    place("0", "1");
    ASSERT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), 2), TRUE);
    expectScreen(WallpaperPlacement::Tile);
    // The first pixel of the tiling on the right monitor is the picture's top-left pixel.
    EXPECT_EQ(reader->rootPixels()->at(1280, 0), patternColour(0, 0));
    place("2", "0");
    ASSERT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), 2), TRUE);
    expectScreen(WallpaperPlacement::Stretch);
    const auto shown = reader->rootPixels();
    // Stretching maps 64x48 onto the left monitor's 1280x1024, so its last pixel (1279, 1023)
    // shows the picture's last pixel (63, 47). The right monitor starts again from (0, 0) at x
    // 1280.
    EXPECT_EQ(shown->at(1279, 1023), patternColour(63, 47));
    EXPECT_EQ(shown->at(1280, 0), patternColour(0, 0));
    // Row 1030 lies past the left monitor's 1024 rows, so it keeps the desktop colour.
    EXPECT_EQ(shown->at(1279, 1030), kDesktopColour);
}

// With KDE named and nothing owning the shell's name on the private bus, the desktop call fails.
// RootPaint::Shown reports that the root window was drawn, and the full pixel comparison checks
// that drawing.
TEST_F(TwoMonitors, ADesktopThatFailsGetsTheRootWindowDrawn) {
    parlune::test::PrivateSessionBus bus;
    if (!bus.available()) GTEST_SKIP() << "dbus-daemon is not installed";
    setenv("XDG_CURRENT_DESKTOP", "KDE", 1);  // no Plasma shell on this bus
    place("0", "0");
    ASSERT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), 2), TRUE);
    // The hand-over finishes after the call returns; this waits up to 30 s for its outcome.
    const auto outcome = parlune::platform::waitForDesktop(std::chrono::seconds(30));
    ASSERT_TRUE(outcome && outcome->failure);
    EXPECT_EQ(outcome->rootWindow, parlune::platform::RootPaint::Shown);
    expectScreen(WallpaperPlacement::Centre);
}

}  // namespace

// What the tests of desktops with their own wallpaper share: a picture on disk, the
// desktop values that pick the placement, and the call made as the programs make it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/tests/DesktopRegistry.h"
#include "platform/desktop/tests/TestPicture.h"
#include "platform/system/Processes.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::test {

// The placements with the desktop values that ask for them.
struct PlacementValues {
    const char* style;
    const char* tile;
    parlune::platform::WallpaperPlacement placement;
};
inline const PlacementValues kPlacements[] = {
    {"0", "0", parlune::platform::WallpaperPlacement::Centre},
    {"0", "1", parlune::platform::WallpaperPlacement::Tile},
    {"2", "0", parlune::platform::WallpaperPlacement::Stretch},
};

class DesktopFixture : public ::testing::Test {
protected:
    // desktop: the XDG_CURRENT_DESKTOP value of the session the test stands for.
    void useDesktop(const char* desktop) {
        unsetenv("DISPLAY");  // a desktop of its own needs no X display
        setenv("XDG_CURRENT_DESKTOP", desktop, 1);
        folder = freshFolder("pictures");
        picture = (folder / "picture.bmp").string();
        writePicture(patternPicture(6, 4), picture);
    }

    // The wallpaper call with the placement, as the programs make it; then waits for the
    // desktop worker and gives its outcome.
    std::optional<parlune::platform::DesktopOutcome> apply(const PlacementValues& values, std::string file) {
        writeUserValue(kDesktopKey, kWallPaperStyleValue, values.style);
        writeUserValue(kDesktopKey, kTileWallPaperValue, values.tile);
        EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE),
                  TRUE);
        return parlune::platform::waitForDesktop(std::chrono::seconds(30));
    }
    std::optional<parlune::platform::DesktopOutcome> apply(const PlacementValues& values) {
        return apply(values, picture);
    }

    std::filesystem::path folder;
    std::string picture;
};

// Whether the two files hold the same bytes.
inline bool sameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    const std::string ta((std::istreambuf_iterator<char>(fa)), {}), tb((std::istreambuf_iterator<char>(fb)), {});
    return fa.good() == fb.good() && !ta.empty() && ta == tb;
}

}  // namespace parlune::test

// The wallpaper on a real X server (the test display): each placement drawn into the
// root pixmap and onto the root window, the pixmap properties, and the old pixmap freed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fstream>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/tests/DesktopRegistry.h"
#include "platform/desktop/tests/RootPixels.h"
#include "platform/desktop/tests/TestPicture.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::platform::composeWallpaper;
using parlune::platform::WallpaperPlacement;
using parlune::test::writeUserValue;

// Each test runs against the test display, or is skipped when none is set. It writes a 64×48
// pattern bitmap into a fresh folder and keeps a reader connection for checking what got drawn.
class RootWindowWallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string display = parlune::test::testDisplay();
        if (display.empty()) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        // The code under test opens its own connection through DISPLAY, so it has to name the same
        // server the reader watches.
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");  // never touch a real session's settings
        reader = parlune::test::RootPixels::open(display);
        ASSERT_TRUE(reader);
        folder = parlune::test::freshFolder("root-wallpaper");
        file = (folder / "pattern.bmp").string();
        parlune::test::writePicture(picture, file);
    }
    void TearDown() override {
        // Removing the background colour keeps a colour written by one test from leaking into the
        // next. CentredOnBlackWhenNoColourIsSet expects black when none is set.
        parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
        unsetenv("DISPLAY");
    }

    // The two values pick the placement as placementFromDesktopValues reads them (style "0"/"2",
    // tile "0"/"1"). An ASSERT here only leaves this helper; the calling test keeps running.
    void apply(const char* style, const char* tile) {
        writeUserValue(kDesktopKey, kWallPaperStyleValue, style);
        writeUserValue(kDesktopKey, kTileWallPaperValue, tile);
        ASSERT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), SPIF_SENDWININICHANGE), TRUE);
        const auto call = parlune::platform::lastWallpaperCall();
        ASSERT_TRUE(call && call->shownOnDisplay);
    }

    // Both the named pixmap and the root window show exactly the expected screen.
    void expectScreen(WallpaperPlacement placement, std::uint32_t background) {
        // The expected screen is composed at the reader's real screen size. Both the pixmap named
        // by the property and the root window must equal it pixel for pixel.
        const auto expected = composeWallpaper(picture, placement, reader->width(), reader->height(), background);
        const unsigned long pixmap = reader->propertyPixmap("_XROOTPMAP_ID");
        ASSERT_NE(pixmap, 0u);
        // Both root properties must name the same pixmap.
        EXPECT_EQ(reader->propertyPixmap("ESETROOT_PMAP_ID"), pixmap);
        const auto named = reader->pixmapPixels(pixmap);
        ASSERT_TRUE(named);
        EXPECT_TRUE(named->pixels == expected.pixels);
        const auto shown = reader->rootPixels();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->pixels == expected.pixels);
        // A few spots spelled out, so a failure says where.
        const int w = reader->width(), h = reader->height();
        // The whole-vector comparisons above only say "differs". These points show the coordinates
        // and colours of a mismatch at the corners, the centre and one more spot.
        for (auto [x, y] : std::vector<std::pair<int, int>> {{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}, {70, 5}})
            EXPECT_EQ(shown->at(x, y), expected.at(x, y)) << x << "," << y;
    }

    // Every pixel of 64×48 has its own colour: the largest red is 63 × 4 = 252 and the largest
    // green is 47 × 5 = 235, both under 256, so no two pixels wrap to the same value.
    parlune::platform::Dib picture = parlune::test::patternPicture(64, 48);
    std::unique_ptr<parlune::test::RootPixels> reader;
    std::filesystem::path folder;
    std::string file;
};

// "58 110 165" is red 0x3A, green 0x6E, blue 0xA5, hence 0x3A6EA5. The screen's corner shows that
// colour, and the centred picture's top-left sits at ((w − 64) / 2, (h − 48) / 2).
TEST_F(RootWindowWallpaper, CentredOnTheDesktopColour) {
    writeUserValue(kColorsKey, kBackgroundValue, "58 110 165");
    apply("0", "0");
    expectScreen(WallpaperPlacement::Centre, 0x3A6EA5);
    const auto shown = reader->rootPixels();
    EXPECT_EQ(shown->at(0, 0), 0x3A6EA5u);
    EXPECT_EQ(shown->at((reader->width() - 64) / 2, (reader->height() - 48) / 2), parlune::test::patternColour(0, 0));
}

// With no background value stored, the space around the centred picture is 0.
TEST_F(RootWindowWallpaper, CentredOnBlackWhenNoColourIsSet) {
    apply("0", "0");
    expectScreen(WallpaperPlacement::Centre, 0);
}

// Point (69, 55) lies in the second tile both across and down, so it repeats the picture's (5, 7).
TEST_F(RootWindowWallpaper, TiledFromTheTopLeft) {
    apply("0", "1");
    expectScreen(WallpaperPlacement::Tile, 0);
    EXPECT_EQ(reader->rootPixels()->at(64 + 5, 48 + 7), parlune::test::patternColour(5, 7));
}

// Stretching maps the screen's corners onto the picture's corners (0, 0) and (63, 47).
TEST_F(RootWindowWallpaper, StretchedOverTheScreen) {
    apply("2", "0");
    expectScreen(WallpaperPlacement::Stretch, 0);
    const auto shown = reader->rootPixels();
    EXPECT_EQ(shown->at(0, 0), parlune::test::patternColour(0, 0));
    EXPECT_EQ(shown->at(reader->width() - 1, reader->height() - 1), parlune::test::patternColour(63, 47));
}

// Each wallpaper gets a new pixmap, and the one the property named before no longer exists on the
// server.
TEST_F(RootWindowWallpaper, TheNextWallpaperFreesThePixmapOfTheLast) {
    apply("0", "0");
    const unsigned long first = reader->propertyPixmap("_XROOTPMAP_ID");
    ASSERT_TRUE(reader->pixmapExists(first));
    apply("0", "1");
    const unsigned long second = reader->propertyPixmap("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    EXPECT_FALSE(reader->pixmapExists(first));
    EXPECT_TRUE(reader->pixmapExists(second));
}

// The file starts with the bitmap signature but holds no valid bitmap. Flags 3 are
// SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE. The call must fail, and the property and the tiled
// screen from the first apply must stay unchanged.
TEST_F(RootWindowWallpaper, AnUnreadableFileLeavesTheDesktopAsItWas) {
    apply("0", "1");
    const unsigned long before = reader->propertyPixmap("_XROOTPMAP_ID");
    std::string bad = (folder / "bad.bmp").string();
    std::ofstream(bad) << "BMnot really";
    EXPECT_EQ(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, bad.data(), 3), FALSE);
    EXPECT_EQ(reader->propertyPixmap("_XROOTPMAP_ID"), before);
    expectScreen(WallpaperPlacement::Tile, 0);
}

// A second connection points both properties at a freed pixmap. The next apply has to cope with
// that and still draw the tiled screen.
TEST_F(RootWindowWallpaper, AStalePropertyDoesNotEndTheProgram) {
    // Another client left properties naming a pixmap that no longer exists.
    apply("0", "0");
    const unsigned long first = reader->propertyPixmap("_XROOTPMAP_ID");
    apply("2", "0");  // frees `first`; now point the properties back at it by hand
    const std::string display = parlune::test::testDisplay();
    Display* d = XOpenDisplay(display.c_str());
    ASSERT_TRUE(d);
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        const Atom atom = XInternAtom(d, name, False);
        // Copied into a Pixmap because XChangeProperty takes format-32 data as an array of longs.
        const Pixmap stale = first;
        XChangeProperty(d, DefaultRootWindow(d), atom, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&stale), 1);
    }
    // XSync makes the server apply both changes before this connection closes and the code under
    // test reads the properties.
    XSync(d, False);
    XCloseDisplay(d);
    apply("0", "1");
    expectScreen(WallpaperPlacement::Tile, 0);
}

}  // namespace

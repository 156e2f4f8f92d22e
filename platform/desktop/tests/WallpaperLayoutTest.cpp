// Centring, tiling and stretching over a screen, pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop/WallpaperLayout.h"
#include "platform/desktop/tests/TestPicture.h"

namespace {

using parlune::platform::composeWallpaper;
using parlune::platform::placementFromDesktopValues;
using parlune::platform::WallpaperPlacement;
using parlune::test::patternColour;
using parlune::test::patternPicture;

// The pattern's blue byte is always 77 (0x4D) and this one's is 0x56, so a background pixel can
// never be mistaken for a picture pixel.
constexpr std::uint32_t kBackground = 0x123456;

// Only the exact texts count. Tile "1" wins over any style, and style "2" gives Stretch. Anything
// else, including empty, "1", "22" or "01", falls back to Centre.
TEST(WallpaperLayout, DesktopValuesChooseThePlacement) {
    struct Case {
        const char* style;
        const char* tile;
        WallpaperPlacement expected;
    };
    const std::vector<Case> cases = {
        {"0", "0", WallpaperPlacement::Centre}, {"0", "1", WallpaperPlacement::Tile},
        {"2", "0", WallpaperPlacement::Stretch}, {"2", "1", WallpaperPlacement::Tile},
        {"", "", WallpaperPlacement::Centre},   {"1", "0", WallpaperPlacement::Centre},
        {"22", "0", WallpaperPlacement::Centre}, {"0", "01", WallpaperPlacement::Centre},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + "/" + c.tile);
        EXPECT_EQ(placementFromDesktopValues(c.style, c.tile), c.expected);
    }
}

TEST(WallpaperLayout, CentredPictureSitsInTheMiddleOnTheDesktopColour) {
    const auto screen = composeWallpaper(patternPicture(4, 2), WallpaperPlacement::Centre, 10, 7, kBackground);
    ASSERT_EQ(screen.width, 10);
    ASSERT_EQ(screen.height, 7);
    // left = (10 - 4) / 2 = 3, top = (7 - 2) / 2 = 2
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) {
            // Picture pixels occupy columns 3..6 and rows 2..3; every other pixel must be the
            // background.
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 4;
            EXPECT_EQ(screen.at(x, y), inside ? patternColour(x - 3, y - 2) : kBackground) << x << "," << y;
        }
}

// The picture covers the screen, so no background shows, and the negative offsets crop two columns
// and two rows from its top and left.
TEST(WallpaperLayout, CentredPictureLargerThanTheScreenShowsItsMiddle) {
    const auto screen = composeWallpaper(patternPicture(9, 8), WallpaperPlacement::Centre, 5, 4, kBackground);
    // left = (5 - 9) / 2 = -2, top = (4 - 8) / 2 = -2
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(screen.at(x, y), patternColour(x + 2, y + 2)) << x << "," << y;
}

TEST(WallpaperLayout, TilesRepeatFromTheTopLeftCorner) {
    // Tiles start at (0, 0) with no offset, so screen pixel (x, y) shows picture pixel (x mod 3, y
    // mod 2). For example, (7, 4) shows (1, 0).
    const auto screen = composeWallpaper(patternPicture(3, 2), WallpaperPlacement::Tile, 8, 5, kBackground);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(screen.at(x, y), patternColour(x % 3, y % 2)) << x << "," << y;
}

TEST(WallpaperLayout, StretchCoversTheWholeScreen) {
    // Enlarging 2x2 to 4x6: each source pixel covers a 2x3 block.
    const auto up = composeWallpaper(patternPicture(2, 2), WallpaperPlacement::Stretch, 4, 6, kBackground);
    // These values follow source = floor((x + 0.5) × source size / screen size). For example, y =
    // 3 gives floor(3.5 × 2 / 6) = 1, matching 3 / 3.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(up.at(x, y), patternColour(x / 2, y / 3)) << x << "," << y;
    // Shrinking 8x4 to 4x2 takes the second pixel of each pair (centre sampling).
    const auto down = composeWallpaper(patternPicture(8, 4), WallpaperPlacement::Stretch, 4, 2, kBackground);
    // By the same rule, x = 1 gives floor(1.5 × 8 / 4) = 3 = 2 × 1 + 1.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(down.at(x, y), patternColour(2 * x + 1, 2 * y + 1)) << x << "," << y;
    // The corners always come from the picture's corners.
    const auto odd = composeWallpaper(patternPicture(7, 5), WallpaperPlacement::Stretch, 1280, 1024, kBackground);
    EXPECT_EQ(odd.at(0, 0), patternColour(0, 0));
    EXPECT_EQ(odd.at(1279, 1023), patternColour(6, 4));
}

TEST(WallpaperLayout, NoPictureLeavesThePlainColour) {
    for (auto placement : {WallpaperPlacement::Centre, WallpaperPlacement::Tile, WallpaperPlacement::Stretch}) {
        // An empty Dib still yields a full 6 × 3 = 18-pixel screen of the background under every
        // placement. A zero-width screen yields no pixels at all.
        const auto screen = composeWallpaper(parlune::platform::Dib {}, placement, 6, 3, kBackground);
        ASSERT_EQ(screen.pixels.size(), 18u);
        for (auto p : screen.pixels) EXPECT_EQ(p, kBackground);
    }
    EXPECT_TRUE(composeWallpaper(patternPicture(2, 2), WallpaperPlacement::Tile, 0, 5, 0).pixels.empty());
}

// The 2-pixel 8-bit row is padded to 4 bytes, hence bits {1, 2, 0, 0}. Palette entries are stored
// blue, green, red, so entry 1 becomes 0x102030. Tiling repeats index 1 at x = 2.
TEST(WallpaperLayout, PalettePicturesShowTheirColours) {
    parlune::platform::Dib picture;
    picture.width = 2;
    picture.height = 1;
    picture.format = parlune::platform::DibFormat::Indexed8;
    picture.palette.resize(256);
    picture.palette[1] = RGBQUAD {0x30, 0x20, 0x10, 0};  // blue, green, red
    picture.palette[2] = RGBQUAD {0xCC, 0xBB, 0xAA, 0};
    picture.bits = {1, 2, 0, 0};
    const auto screen = composeWallpaper(picture, WallpaperPlacement::Tile, 4, 1, kBackground);
    EXPECT_EQ(screen.at(0, 0), 0x102030u);
    EXPECT_EQ(screen.at(1, 0), 0xAABBCCu);
    EXPECT_EQ(screen.at(2, 0), 0x102030u);
}

// A COLORREF is 0x00BBGGRR: 0x00CC8844 has red 0x44, green 0x88 and blue 0xCC, giving 0x4488CC.
// The top byte is dropped, so 0xFF000000 becomes 0.
TEST(WallpaperLayout, ColourValuesSwapRedAndBlue) {
    EXPECT_EQ(parlune::platform::colorRefToRgb(0x00CC8844u), 0x4488CCu);
    EXPECT_EQ(parlune::platform::colorRefToRgb(0xFF000000u), 0u);
}

}  // namespace

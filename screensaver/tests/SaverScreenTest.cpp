// The saver's screen for each placement: a 2 x 1 picture (red, blue) on an 8 x 6 screen.
#include <gtest/gtest.h>

#include <fstream>

#include "screensaver/SaverScreen.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::screensaver {
namespace {

using parlune::platform::Dib;

Dib redBlue() {
    Dib picture;
    picture.width = 2;
    picture.height = 1;
    // A single row of bits, sized by the Dib's own rowBytes().
    picture.bits.assign(picture.rowBytes(), 0);
    std::uint8_t* row = picture.row(0);
    // Blue, green, red order.
    row[0] = 0, row[1] = 0, row[2] = 255;
    row[3] = 255, row[4] = 0, row[5] = 0;
    return picture;
}

// One character a pixel: r red, b blue, . black.
std::vector<std::string> drawn(const parlune::platform::ScreenPixels& screen) {
    std::vector<std::string> rows;
    for (int y = 0; y < screen.height; ++y) {
        std::string row;
        for (int x = 0; x < screen.width; ++x) {
            const auto pixel = screen.at(x, y);
            // Any colour the test does not expect prints as '?', so a blended or shifted pixel
            // fails the comparison.
            row += pixel == 0xFF0000 ? 'r' : pixel == 0x0000FF ? 'b' : pixel == 0 ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(SaverScreen, EachPlacement) {
    struct Case {
        int displayType;
        std::vector<std::string> rows;
    };
    // Centre puts the 2 pixels at x (8-2)/2 = 3, on row (6-1)/2 = 2. Stretch widens each pixel to
    // 4. Keep-shape fits to 8 x 4 at top 1, which leaves rows 0 and 5 black.
    const std::string black = "........", centre = "...rb...", tile = "rbrbrbrb", stretch = "rrrrbbbb";
    const Case cases[] = {
        {0, {black, black, centre, black, black, black}},
        {1, {tile, tile, tile, tile, tile, tile}},
        {2, {stretch, stretch, stretch, stretch, stretch, stretch}},
        {3, {black, stretch, stretch, stretch, stretch, black}},
        {7, {black, black, centre, black, black, black}},
        {-1, {black, black, centre, black, black, black}},
    };
    const Dib picture = redBlue();
    // Streaming the display type names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(drawn(saverScreen(picture, c.displayType, 8, 6)), c.rows) << c.displayType;
}

TEST(SaverScreen, AnUnreadablePictureShowsBlack) {
    const auto garbage = parlune::test::freshFolder("saver") / "garbage.bmp";
    // Only a short text file is written; loadSaverPicture must reject it and return an empty
    // picture.
    std::ofstream(garbage, std::ios::binary) << "BM not a bitmap at all";
    EXPECT_TRUE(loadSaverPicture(garbage.string()).empty());
    const Dib none = loadSaverPicture("/no/such/picture.bmp");
    EXPECT_TRUE(none.empty());
    // Every placement draws an empty picture as black; type 3 reaches this by its break to centre.
    for (int type : {0, 1, 2, 3})
        EXPECT_EQ(drawn(saverScreen(none, type, 3, 2)), (std::vector<std::string>{"...", "..."})) << type;
}

}  // namespace
}  // namespace parlune::screensaver

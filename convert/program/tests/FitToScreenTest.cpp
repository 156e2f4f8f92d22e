// The aspect-keeping fit: the worked examples and its edges.
#include <gtest/gtest.h>

#include "convert/program/FitToScreen.h"

namespace {

struct FitCase {
    int screenW, screenH, pictureW, pictureH, width, height;
};

TEST(FitToScreen, TallestHeightWhoseWidthFits) {
    const FitCase cases[] = {
        {1024, 768, 1600, 1200, 1024, 768},  // same ratio as the screen
        {1024, 768, 400, 800, 384, 768},     // tall: full height
        {1024, 768, 3000, 1000, 1023, 341},  // wide: counted down to 341
        {1024, 768, 1024, 1, 1024, 1},       // exactly as wide as the screen
        {1024, 768, 1025, 1, 0, 0},          // more than 1024 times wider than high
        {1024, 768, 5000, 1, 0, 0},
        {1920, 1080, 4000, 3000, 1440, 1080},
        {800, 600, 1, 1, 600, 600},
        {1024, 768, 1, 100000, 0, 768},      // so narrow that the width rounds to nothing
        {1024, 768, 3, 2, 1023, 682},        // 683 rows would be 1024.5 wide
    };
    for (const auto& c : cases) {
        const TTargetSize fit = FitToScreen(c.screenW, c.screenH, c.pictureW, c.pictureH);
        EXPECT_EQ(fit.Width, c.width) << c.pictureW << "x" << c.pictureH;
        EXPECT_EQ(fit.Height, c.height) << c.pictureW << "x" << c.pictureH;
    }
}

TEST(FitToScreen, WidthsRoundHalvesToEven) {
    // Ratio 2.5: h = 3 gives 7.5 -> 8, h = 1 gives 2.5 -> 2.
    EXPECT_EQ(FitToScreen(8, 3, 5, 2).Width, 8);
    EXPECT_EQ(FitToScreen(8, 3, 5, 2).Height, 3);
    EXPECT_EQ(FitToScreen(3, 1, 5, 2).Width, 2);
    EXPECT_EQ(FitToScreen(3, 1, 5, 2).Height, 1);
}

}  // namespace

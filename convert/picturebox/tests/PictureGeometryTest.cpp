// Where the picture box puts its picture, and the paint box's text cells.
#include <gtest/gtest.h>

#include "convert/picturebox/PaintBox.h"
#include "convert/picturebox/PictureGeometry.h"

namespace {

TEST(FitRect, ShrinksKeepingTheRatioAndNeverEnlarges) {
    struct Case {
        int freeW, freeH, picW, picH;
        TRect expected;
    };
    const Case cases[] = {
        {100, 100, 400, 300, {0, 0, 100, 75}},   // wider and taller, limited by width
        {100, 100, 300, 400, {0, 0, 75, 100}},   // wider and taller, limited by height
        {100, 100, 50, 40, {0, 0, 50, 40}},      // fits: own size
        {100, 100, 80, 300, {0, 0, 26, 100}},    // only taller: 80 x (100 / 300) = 26.67
        {100, 100, 300, 80, {0, 0, 100, 26}},    // only wider
        {100, 100, 100, 100, {0, 0, 100, 100}},  // exactly the free area
        {49, 53, 4000, 3000, {0, 0, 49, 36}},
        {100, -7, 400, 300, {0, 0, 0, 0}},       // a caption taller than the box: no room
        {0, 100, 400, 300, {0, 0, 0, 0}},
        {10, 10, 100000, 20, {0, 0, 10, 0}},     // a sliver rounds to no height
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitRect(c.freeW, c.freeH, c.picW, c.picH), c.expected) << c.picW << "x" << c.picH;
}

TEST(CenterRect, KeepsTheSizeAndCentresWithTruncatedHalves) {
    EXPECT_EQ(CenterRect({0, 0, 100, 100}, {0, 0, 100, 75}), (TRect{0, 13, 100, 88}));
    EXPECT_EQ(CenterRect({0, 0, 100, 100}, {0, 0, 75, 100}), (TRect{13, 0, 88, 100}));
    EXPECT_EQ(CenterRect({1, 1, 99, 86}, {1, 1, 51, 41}), (TRect{25, 23, 75, 63}));
    EXPECT_EQ(CenterRect({0, 0, 10, 10}, {0, 0, 30, 30}), (TRect{-10, -10, 20, 20}));  // larger than the area
}

TEST(PaintBox, MeasuresTextInCellsAndDrawsItOnItsSurface) {
    TPaintBox box;
    box.SetBounds(0, 0, 40, 20);
    EXPECT_EQ(box.TextWidth("Empty"), 30);
    EXPECT_EQ(box.TextWidth("\xC3\xA9t\xC3\xA9"), 18);  // three characters, five bytes
    EXPECT_EQ(box.TextHeight("Empty"), 13);
    box.Canvas().Brush.Color = clWhite;
    box.Canvas().FillRect(box.ClientRect());
    box.Canvas().Brush.Color = clRed;
    box.TextOut(2, 3, "A B");
    EXPECT_EQ(box.Canvas().Pixels(1, 3), clWhite);
    EXPECT_EQ(box.Canvas().Pixels(2, 3), clRed);         // cell background from the brush
    EXPECT_EQ(box.Canvas().Pixels(4, 8), clWindowText);  // glyph of "A"
    EXPECT_EQ(box.Canvas().Pixels(10, 8), clRed);        // the space has no glyph
    EXPECT_EQ(box.Canvas().Pixels(20, 8), clWhite);      // past the text
}

}  // namespace

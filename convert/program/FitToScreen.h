// The aspect-keeping fit of a picture into the screen: the tallest whole height not
// above the screen's whose width at the picture's ratio does not exceed the screen's.
#pragma once

struct TTargetSize {
    int Width = 0;
    int Height = 0;
};

// Counts the height down from the screen height one pixel at a time while the width at
// the picture's ratio is too wide; the width is then rounded to nearest, halves to even.
// A height of 0 (a picture more than screen-width times wider than high) gives 0 x 0.
// The picture's sides must be positive.
TTargetSize FitToScreen(int screenWidth, int screenHeight, int pictureWidth, int pictureHeight);

// Where the picture box puts its picture: shrinking to fit without enlarging, and
// centring in the free area. Plain arithmetic, shared by painting and its tests.
#pragma once

#include "toolkit/graphics/GraphicsTypes.h"

// A rectangle at (0, 0) for a picture of pictureWidth x pictureHeight in a free area of
// freeWidth x freeHeight: shrunk keeping its aspect ratio when it does not fit, its own
// size otherwise. Divisions in floating point, results truncated toward zero.
TRect FitRect(int freeWidth, int freeHeight, int pictureWidth, int pictureHeight);

// rect moved to the middle of area (same size; halves rounded toward zero).
TRect CenterRect(const TRect& area, const TRect& rect);

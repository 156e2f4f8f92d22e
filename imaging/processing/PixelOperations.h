// The point and mirror operations on a 24-bit picture: grey scale in place and the
// horizontal and vertical flips.
#pragma once

#include <cstdint>
#include <functional>

#include "imaging/processing/ProcessingTypes.h"
#include "imaging/processing/WorkRect.h"
#include "toolkit/graphics/Bitmap.h"

// The grey level of one pixel: (30 R + 59 G + 11 B) / 100, rounded to the nearest
// integer with halves going to the even neighbour (250 gives 2, 350 gives 4).
constexpr std::uint8_t greyLevel(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    const int n = 30 * r + 59 * g + 11 * b;
    int q = n / 100;
    const int rest = n % 100;
    if (rest > 50 || (rest == 50 && (q & 1) != 0)) ++q;
    return static_cast<std::uint8_t>(q);
}

// Every pixel of rect (24-bit picture) gets its grey level in all three bytes;
// rowDone(y) runs after each row.
void greyRows(TBitmap& picture, const WorkRect& rect, const std::function<void(int)>& rowDone);

// Mirrors the whole 24-bit picture left to right or top to bottom.
void flipPicture(TBitmap& picture, TFlipDirection direction);

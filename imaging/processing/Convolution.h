// The 3x3 filter with divisor on a 24-bit picture: every channel of every pixel in the
// rectangle becomes the clamped, truncated quotient of its weighted neighbourhood sum.
#pragma once

#include <functional>

#include "imaging/processing/ProcessingTypes.h"
#include "imaging/processing/WorkRect.h"
#include "toolkit/graphics/Bitmap.h"

// Filters rect of picture (24 bits) into the same rect of scratch (24 bits, same size),
// reading only the unchanged picture. Neighbours beyond the picture's edge repeat the
// edge pixel. rowDone(y) runs after each row. The sums are exact: a kernel of any size
// neither wraps nor loses a bit.
void convolve3x3(const TBitmap& picture, TBitmap& scratch, const WorkRect& rect, const TFilterMatrix& matrix,
                 const std::function<void(int)>& rowDone);

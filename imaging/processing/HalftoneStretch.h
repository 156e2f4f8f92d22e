// The plain stretch of the resampling (filter code 0): an area average, each target pixel
// the mean of the source area it covers, each source pixel weighted by the part of it
// that lies inside.
#pragma once

#include "toolkit/graphics/Bitmap.h"

// Stretches the 24-bit source over the whole 24-bit target (size already set, both above 0).
void halftoneStretch(const TBitmap& source, TBitmap& target);

// Widening of a 1-bit picture into the 24-bit working bitmap: the most significant bit
// is the leftmost pixel, a set bit is white and a clear bit black, whatever the palette says.
#pragma once

#include "toolkit/graphics/Bitmap.h"

// Dest becomes the 24-bit widening of Source, which must hold 1 bit per pixel
// (EInvalidGraphic otherwise). Source and Dest may be the same bitmap.
void ExpandMonoBitmap(const TBitmap& Source, TBitmap& Dest);

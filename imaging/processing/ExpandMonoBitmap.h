// Widening of a 1-bit picture into the 24-bit working bitmap: the most significant bit
// is the leftmost pixel, a set bit is white and a clear bit black, whatever the palette
// says; or, where a file's own two colours are to be kept, through those two colours.
#pragma once

#include "toolkit/graphics/Bitmap.h"

// Dest becomes the 24-bit widening of Source, which must hold 1 bit per pixel
// (EInvalidGraphic otherwise). Source and Dest may be the same bitmap.
void ExpandMonoBitmap(const TBitmap& Source, TBitmap& Dest);

// The same widening with a clear bit taking colour `clear` and a set bit colour `set`;
// black and white give the bytes of ExpandMonoBitmap.
void ExpandMonoBitmap(const TBitmap& Source, TBitmap& Dest, TRGBQuad clear, TRGBQuad set);

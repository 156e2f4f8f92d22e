// JPEG reader: decodes a JPEG stream with libjpeg into a new 24-bit bitmap and reports
// the JFIF resolution in dots per inch.
#pragma once

#include <memory>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Streams.h"

// Raises EInvalidGraphic "unrecognized JPeg - JPEG error #<code>" on any decoding error.
std::unique_ptr<TBitmap> ReadJpegStream(TStream& stream, int& xDpi, int& yDpi);

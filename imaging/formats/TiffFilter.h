// TIFF reader: one page of a TIFF file (strips, 1 to 8 bits per sample; uncompressed,
// PackBits, LZW and fax) into a new bitmap, with the file's page count.
#pragma once

#include <memory>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Streams.h"

// wantedPage counts from 0. Returns nullptr when the chain has no such page. The result
// is 1 bit per pixel for bilevel pages (a set bit is white), else 24 bits. Raises
// EInvalidGraphic on a bad file.
std::unique_ptr<TBitmap> ReadTiffStream(TStream& stream, int wantedPage, int& pageCount, int& xDpi, int& yDpi);

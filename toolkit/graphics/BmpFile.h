// Windows bitmap files: the reader behind TBitmap::LoadFromStream and the writer behind
// SaveToStream, exposed for the fuzz target; both go through the platform's bitmap file reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/graphics/Bitmap.h"

// Decodes a whole bitmap file ("BM" header first). Raises EInvalidGraphic for anything
// that is not a readable bitmap. consumed (optional) receives the bytes the file uses.
TBitmap readBmpFile(std::span<const std::uint8_t> data, std::size_t* consumed = nullptr);

// The bitmap as a file: 1, 4 and 8 bits with a full colour table, 15 bits as plain 16-bit
// pixels, 16 bits with 5-6-5 bit fields, 24 and 32 bits as they are stored.
std::vector<std::uint8_t> writeBmpFile(const TBitmap& bitmap);

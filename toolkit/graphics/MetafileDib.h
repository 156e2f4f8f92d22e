// Device-independent bitmaps inside metafile records: a BITMAPINFO (header and colour
// table) and the pixel bits, handed to our BMP reader as a file. Bitmaps it cannot read
// yield nothing, and the record that holds them is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/graphics/Bitmap.h"

// info: the header and colour table; bits: the pixel data.
std::optional<TBitmap> decodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);
// A packed DIB (header, colour table and bits in one run), as the Windows metafile stores it.
std::optional<TBitmap> decodePackedDib(std::span<const std::uint8_t> packed);

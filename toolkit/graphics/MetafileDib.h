// Device-independent bitmaps inside metafile records: a BITMAPINFO (header and colour
// table) and the pixel bits, handed to our BMP reader as a file. Bitmaps it cannot read
// yield nothing, and the record that holds them is skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/GraphicsTypes.h"

// info: the header and colour table; bits: the pixel data.
std::optional<TBitmap> decodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);
// The pixels a DIB's header claims (width times height), 0 when the header is not one:
// what decoding it will cost, known before it is decoded.
std::uint64_t dibPixelCount(std::span<const std::uint8_t> info);
// A packed DIB (header, colour table and bits in one run), as the Windows metafile stores it.
std::optional<TBitmap> decodePackedDib(std::span<const std::uint8_t> packed);
// The source area of a DIB given in DIB coordinates (origin at the bottom-left corner
// of a bottom-up bitmap) as rows of the decoded bitmap (top row 0); nothing when the
// area lies wholly outside any bitmap's range.
std::optional<TRect> dibSourceArea(const TBitmap& bitmap, std::int64_t x, std::int64_t y, std::int64_t width,
                                   std::int64_t height);

// Run-length decoding of Windows bitmap pixel data (RLE8 and RLE4) into a bottom-up
// index buffer. Kept apart from the file reader so that its tolerance rules are tested
// on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace parlune::platform {

// Decodes RLE8 (bitsPerPixel 8) or RLE4 (4) codes into rows of rowBytes bytes, row 0 being
// the bottom row as the file stores it. Pixels no code sets stay as they are (0 in a fresh
// buffer). Returns false when the data ended before the end-of-bitmap code; everything
// decoded until then stays. Runs and literals beyond a row's end are clipped; a delta
// or an end of line past the last row ends decoding.
bool decodeBmpRle(std::span<const std::uint8_t> codes, int bitsPerPixel, int width, int height,
                  std::size_t rowBytes, std::span<std::uint8_t> out);

}  // namespace parlune::platform

// PackBits (TIFF Compression 32773, TIFF 6.0 section 9): run-length coded bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Fills out from data starting at position; returns the position after the bytes used.
// Output beyond out's size is dropped; when the data ends first, or after more no-op
// headers than a row may hold (128), the rest of out is zero.
std::size_t UnpackBits(std::span<std::uint8_t> out, std::span<const std::uint8_t> data, std::size_t position);

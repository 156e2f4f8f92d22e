// Test helpers for pictures: reading a binary PPM/PGM reference, comparing a bitmap
// with it, and making small patterned bitmaps of any format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/Graphic.h"

namespace parlune::test {

struct RgbPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // top row first, red, green, blue
};

RgbPicture readPnm(const std::filesystem::path& path);
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);

// Largest channel difference between the bitmap (any format) and the reference; -1 when
// the sizes differ.
int maxDifference(const TBitmap& bitmap, const RgbPicture& reference);

// A width x height bitmap of the format filled with a pattern that uses every colour
// the format can hold (indexed formats get their default palette).
TBitmap patternBitmap(TPixelFormat format, int width, int height);

// The picture drawn at its own size on white.
TBitmap drawnOnWhite(TGraphic& picture);
// The metafile fixture testdata/metafile/<name> drawn at its own size on white.
TBitmap metafileFixtureOnWhite(const std::string& name);

// An enhanced metafile of width x height pixels (device units are pixels) holding the
// records given as type and 32-bit words, and an eight-slot handle table.
using EmfRecords = std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>;
std::vector<std::uint8_t> emfOf(const EmfRecords& records, int width = 100, int height = 60);
// The metafile's bytes loaded and drawn at its own size on white.
TBitmap metafileBytesOnWhite(const std::vector<std::uint8_t>& bytes);

}  // namespace parlune::test

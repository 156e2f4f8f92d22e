// Format-independent pixel access for TBitmap: rows read as blue, green, red bytes and
// pixels written from colours, for every storage format. Conversions, the canvas and
// the BMP writer use these so that each format's bit layout is spelt out only here.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "toolkit/graphics/Bitmap.h"

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
    friend bool operator==(const Bgr&, const Bgr&) = default;
};

// Pixels x0 .. x0 + count - 1 of row y as 3 bytes each into out. Indices past the end of
// the palette read as black.
void readRowBgr(const TBitmap& bitmap, int y, int x0, int count, std::uint8_t* out);
Bgr readPixel(const TBitmap& bitmap, int x, int y);

// Finds the nearest palette entry of a colour, remembering earlier answers.
class PaletteMatcher {
public:
    explicit PaletteMatcher(const std::vector<TRGBQuad>& palette) : m_palette(palette) {}
    unsigned nearest(Bgr c);

private:
    const std::vector<TRGBQuad>& m_palette;
    std::unordered_map<std::uint32_t, unsigned> m_cache;
};

// Writes one pixel in the bitmap's own format (indexed formats take the nearest entry).
void writePixel(TBitmap& bitmap, int x, int y, Bgr c, PaletteMatcher& matcher);
// Writes a raw palette index into an indexed bitmap (ignored for other formats).
void writeIndex(TBitmap& bitmap, int x, int y, unsigned index);
// Writes count pixels from 3-byte colours into row y starting at x0.
void writeRowBgr(TBitmap& bitmap, int y, int x0, int count, const std::uint8_t* bgr, PaletteMatcher& matcher);

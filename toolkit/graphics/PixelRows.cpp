// Pixel access for TBitmap's formats (the bit layouts are the platform's bitmap formats,
// platform/dib/Dib.h): rows are read through the platform's row reader, pixels written here.
#include "toolkit/graphics/PixelRows.h"

#include <limits>

void readRowBgr(const TBitmap& bitmap, int y, int x0, int count, std::uint8_t* out) {
    // The bitmap's pixel format is mapped to the platform's format, and the platform decodes the
    // row together with the palette.
    parlune::platform::dibRowToBgr(DibFormatOf(bitmap.PixelFormat()), bitmap.ScanLine(y), bitmap.Palette(), x0, count,
                                   out);
}

Bgr readPixel(const TBitmap& bitmap, int x, int y) {
    std::uint8_t c[3];
    readRowBgr(bitmap, y, x, 1, c);
    // The three bytes come out in blue, green, red order.
    return {c[0], c[1], c[2]};
}

unsigned PaletteMatcher::nearest(Bgr c) {
    // The colour is packed into 24 bits as the cache key.
    const std::uint32_t key = c.b | (c.g << 8) | (c.r << 16);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    unsigned best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    // The search uses squared distance in RGB. With strict less-than, ties keep the lowest index,
    // and an exact match ends the search early. An empty palette gives index 0.
    for (unsigned i = 0; i < m_palette.size(); ++i) {
        const int db = c.b - m_palette[i].rgbBlue, dg = c.g - m_palette[i].rgbGreen, dr = c.r - m_palette[i].rgbRed;
        const int d = db * db + dg * dg + dr * dr;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    // The cache is a convenience: a picture with very many colours stops growing it.
    if (m_cache.size() < (1u << 16)) m_cache.emplace(key, best);
    return best;
}

void writeIndex(TBitmap& bitmap, int x, int y, unsigned index) {
    std::uint8_t* row = bitmap.ScanLine(y);
    switch (bitmap.PixelFormat()) {
    case pf1bit: {
        // One bit per pixel, most significant first. Example: x = 9 lands in byte 1 with mask
        // 0x40.
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>((index & 1) ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
        break;
    }
    case pf4bit:
        // Two pixels per byte: an even x takes the high nibble, an odd x the low one. The index is
        // cut to 4 bits.
        if (x & 1) row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 15));
        else row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((index & 15) << 4));
        break;
    case pf8bit: row[x] = static_cast<std::uint8_t>(index); break;
    default: break;
    }
}

void writePixel(TBitmap& bitmap, int x, int y, Bgr c, PaletteMatcher& matcher) {
    switch (bitmap.PixelFormat()) {
    case pf1bit:
    case pf4bit:
    // Indexed formats write the nearest palette index; the rest go through the row writer for a
    // single pixel.
    case pf8bit: writeIndex(bitmap, x, y, matcher.nearest(c)); return;
    default: writeRowBgr(bitmap, y, x, 1, &c.b, matcher); return;
    }
}

void writeRowBgr(TBitmap& bitmap, int y, int x0, int count, const std::uint8_t* bgr, PaletteMatcher& matcher) {
    std::uint8_t* row = bitmap.ScanLine(y);
    const int end = x0 + count;
    switch (bitmap.PixelFormat()) {
    case pf1bit:
    case pf4bit:
    case pf8bit:
        for (int x = x0; x < end; ++x, bgr += 3) writeIndex(bitmap, x, y, matcher.nearest({bgr[0], bgr[1], bgr[2]}));
        break;
    case pf15bit:
        for (int x = x0; x < end; ++x, bgr += 3) {
            // Five bits per channel, red highest, stored low byte first. Example: white gives
            // 0x7FFF, written FF 7F.
            const unsigned v = ((bgr[2] >> 3) << 10) | ((bgr[1] >> 3) << 5) | (bgr[0] >> 3);
            row[2 * x] = static_cast<std::uint8_t>(v);
            row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    case pf16bit:
        for (int x = x0; x < end; ++x, bgr += 3) {
            // A 5-6-5 layout with green keeping six bits. Example: white gives 0xFFFF.
            const unsigned v = ((bgr[2] >> 3) << 11) | ((bgr[1] >> 2) << 5) | (bgr[0] >> 3);
            row[2 * x] = static_cast<std::uint8_t>(v);
            row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    case pf32bit:
        for (int x = x0; x < end; ++x, bgr += 3) {
            // Stored as blue, green, red, with the fourth byte set to 0.
            row[4 * x] = bgr[0]; row[4 * x + 1] = bgr[1]; row[4 * x + 2] = bgr[2]; row[4 * x + 3] = 0;
        }
        break;
    default:
        // Any remaining format is written as three bytes a pixel, copied as given.
        std::copy(bgr, bgr + 3 * count, row + 3 * x0);
        break;
    }
}

// Storage formats of device-independent bitmaps and their rows as colour bytes.
#include "platform/dib/Dib.h"

#include <algorithm>

namespace parlune::platform {
namespace {

struct Bgr {
    std::uint8_t b = 0, g = 0, r = 0;
};

Bgr paletteColour(const std::vector<RGBQUAD>& pal, unsigned index) {
    if (index >= pal.size()) return {};
    return {pal[index].rgbBlue, pal[index].rgbGreen, pal[index].rgbRed};
}

}  // namespace

int dibBitsPerPixel(DibFormat format) {
    switch (format) {
    case DibFormat::Indexed1: return 1;
    case DibFormat::Indexed4: return 4;
    case DibFormat::Indexed8: return 8;
    case DibFormat::Rgb555:
    case DibFormat::Rgb565: return 16;
    case DibFormat::Bgrx32: return 32;
    case DibFormat::Bgr24: break;
    }
    return 24;
}

void dibRowToBgr(DibFormat format, const std::uint8_t* row, const std::vector<RGBQUAD>& pal, int x0, int count,
                 std::uint8_t* out) {
    // Each call writes one pixel's three bytes and moves out forward, so out receives 3 × count
    // bytes in all.
    auto put = [&out](Bgr c) { out[0] = c.b; out[1] = c.g; out[2] = c.r; out += 3; };
    const int end = x0 + count;
    switch (format) {
    case DibFormat::Indexed1:
        // Byte x >> 3 holds pixel x at bit 7 − (x & 7); for x = 1 and byte 0b01000000 that bit is
        // 1, giving palette entry 1.
        for (int x = x0; x < end; ++x) put(paletteColour(pal, (row[x >> 3] >> (7 - (x & 7))) & 1));
        break;
    case DibFormat::Indexed4:
        // Even x takes the high nibble and odd x the low one; for x = 1 and byte 0x12 the index is
        // 2.
        for (int x = x0; x < end; ++x) put(paletteColour(pal, (x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4)));
        break;
    case DibFormat::Indexed8:
        for (int x = x0; x < end; ++x) put(paletteColour(pal, row[x]));
        break;
    case DibFormat::Rgb555:
        for (int x = x0; x < end; ++x) {
            // The two bytes form a little-endian word; bytes 0x00, 0x7C give 0x7C00, whose red
            // field 31 widens to 255.
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            put({widen5(v & 31), widen5((v >> 5) & 31), widen5((v >> 10) & 31)});
        }
        break;
    case DibFormat::Rgb565:
        for (int x = x0; x < end; ++x) {
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            // Word 0x0821 splits into blue 1, green 1 and red 1, which widen to 8, 4 and 8.
            put({widen5(v & 31), widen6((v >> 5) & 63), widen5((v >> 11) & 31)});
        }
        break;
    case DibFormat::Bgrx32:
        // The fourth byte of each pixel is skipped.
        for (int x = x0; x < end; ++x) put({row[4 * x], row[4 * x + 1], row[4 * x + 2]});
        break;
    case DibFormat::Bgr24:
        // Stored bytes are already blue, green, red, so the span is copied unchanged.
        std::copy(row + 3 * x0, row + 3 * end, out);
        break;
    }
}

}  // namespace parlune::platform

// Device-independent bitmaps as plain pixels: the storage formats, the colour table
// entry, row sizes and one row turned into blue, green, red bytes. The toolkit's TBitmap
// stores its pixels in these formats, and the desktop draws wallpapers from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A colour table entry as bitmap files store it.
struct RGBQUAD {
    std::uint8_t rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

namespace parlune::platform {

// Bit layouts: the MSB of a 1-bit byte is the leftmost pixel, the high nibble of a 4-bit
// byte is the left pixel, 15-bit pixels are 0RRRRRGGGGGBBBBB and 16-bit pixels
// RRRRRGGGGGGBBBBB (little-endian words), 24 and 32 bits are B, G, R (, X).
enum class DibFormat { Indexed1, Indexed4, Indexed8, Rgb555, Rgb565, Bgr24, Bgrx32 };

// The largest picture any reader will allocate (2^28 pixels): a hostile header cannot
// make us reserve gigabytes before the first row is read.
inline constexpr std::uint64_t kMaxDibPixels = std::uint64_t{1} << 28;

int dibBitsPerPixel(DibFormat format);
// Bytes of one row, padded to 4 bytes as bitmaps store rows.
inline std::size_t dibRowBytes(int width, int bitsPerPixel) {
    const std::uint64_t bits = static_cast<std::uint64_t>(width > 0 ? width : 0) * static_cast<std::uint64_t>(bitsPerPixel);
    return static_cast<std::size_t>(((bits + 31) & ~std::uint64_t{31}) / 8);
}

// 5-bit and 6-bit channels widened to 8 bits by repeating their top bits, so full
// intensity stays 255 and black stays 0.
inline constexpr std::uint8_t widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
inline constexpr std::uint8_t widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// Pixels x0 .. x0 + count - 1 of one row in format as 3 bytes each (blue, green, red)
// into out. Indices past the end of the palette read as black.
void dibRowToBgr(DibFormat format, const std::uint8_t* row, const std::vector<RGBQUAD>& palette, int x0, int count,
                 std::uint8_t* out);

// A whole picture: rows bottom-up as a bitmap file stores them, each dibRowBytes long.
struct Dib {
    int width = 0;
    int height = 0;
    DibFormat format = DibFormat::Bgr24;
    std::vector<RGBQUAD> palette;
    std::vector<std::uint8_t> bits;

    bool empty() const { return width == 0 || height == 0; }
    std::size_t rowBytes() const { return dibRowBytes(width, dibBitsPerPixel(format)); }
    // Row y, 0 being the top row.
    const std::uint8_t* row(int y) const {
        return bits.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes();
    }
    std::uint8_t* row(int y) { return bits.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes(); }
};

}  // namespace parlune::platform

// Storage, resizing and format changes of TBitmap. Every size goes through
// CheckedPictureBytes, so no picture dimensions can overflow an allocation.
#include "toolkit/graphics/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

std::size_t CheckedPictureBytes(std::int64_t width, std::int64_t height, int bitsPerPixel) {
    if (width < 0 || height < 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        throw EOutOfResources("invalid picture size");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
        throw EOutOfResources("picture too large");
    const std::uint64_t row = ((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) & ~std::uint64_t{31}) / 8;
    return static_cast<std::size_t>(row * static_cast<std::uint64_t>(height));
}

int TBitmap::BitsPerPixel(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf32bit: return 32;
    case pfDevice:
    case pf24bit:
    case pfCustom: return 24;
    }
    return 24;
}

std::size_t TBitmap::DibRowBytes(int width, int bitsPerPixel) {
    return static_cast<std::size_t>(((static_cast<std::uint64_t>(std::max(width, 0)) * bitsPerPixel + 31) & ~std::uint64_t{31}) / 8);
}

void TBitmap::SetSize(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (width == m_width && height == m_height) return;
    const int bpp = BitsPerPixel();
    std::vector<std::uint8_t> bits(CheckedPictureBytes(width, height, bpp));
    const std::size_t newRow = DibRowBytes(width, bpp);
    const std::size_t oldRow = RowBytes();
    const int keepRows = std::min(height, m_height);
    const std::size_t keepBytes = std::min(newRow, oldRow);
    // Keep the top-left corner: top row y lives at (height - 1 - y) in bottom-up storage.
    for (int y = 0; y < keepRows; ++y)
        std::memcpy(bits.data() + static_cast<std::size_t>(height - 1 - y) * newRow,
                    m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) * oldRow, keepBytes);
    m_bits = std::move(bits);
    m_width = width;
    m_height = height;
}

std::uint8_t* TBitmap::ScanLine(int y) {
    return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(y));
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= m_height) throw EInvalidGraphic("Scan line index out of range");
    return m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) * RowBytes();
}

void TBitmap::SetPalette(std::vector<TRGBQuad> palette) {
    if (palette.size() > 256) palette.resize(256);
    m_palette = std::move(palette);
}

void TBitmap::Clear() {
    m_bits.clear();
    m_width = 0;
    m_height = 0;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == pfDevice) format = pf24bit;
    if (format == pfCustom) throw EInvalidGraphic("Unsupported pixel format");
    if (format == m_format) return;
    convertTo(format);
}

namespace {

struct Rgb { std::uint8_t b, g, r; };

std::vector<TRGBQuad> defaultPalette(int bpp) {
    std::vector<TRGBQuad> pal;
    if (bpp == 1) {
        pal = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (bpp == 4) {
        // The 16 colours of the standard VGA palette, in its order.
        static constexpr std::array<std::array<std::uint8_t, 3>, 16> vga{{
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
            {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
            {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
        for (auto& c : vga) pal.push_back({c[2], c[1], c[0], 0});
    } else {
        // A 6x6x6 colour cube and a ramp of greys: every colour lands near an entry.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal.push_back({static_cast<std::uint8_t>(b * 51), static_cast<std::uint8_t>(g * 51),
                                   static_cast<std::uint8_t>(r * 51), 0});
        for (int i = 0; i < 40; ++i) {
            const auto v = static_cast<std::uint8_t>((i * 255 + 20) / 40);
            pal.push_back({v, v, v, 0});
        }
    }
    return pal;
}

Rgb readPixel(const std::uint8_t* row, int x, int bpp, const std::vector<TRGBQuad>& pal) {
    auto fromIndex = [&](unsigned index) -> Rgb {
        if (index < pal.size()) return {pal[index].rgbBlue, pal[index].rgbGreen, pal[index].rgbRed};
        // Without a colour table the index reads as a grey level of its depth.
        const unsigned max = (1u << bpp) - 1;
        const auto v = static_cast<std::uint8_t>(index * 255 / max);
        return {v, v, v};
    };
    switch (bpp) {
    case 1: return fromIndex((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return fromIndex((x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4));
    case 8: return fromIndex(row[x]);
    case 16: {
        const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        return {static_cast<std::uint8_t>((v & 31) * 255 / 31), static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31),
                static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31)};
    }
    case 32: return {row[4 * x], row[4 * x + 1], row[4 * x + 2]};
    default: return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    }
}

unsigned nearestIndex(Rgb c, const std::vector<TRGBQuad>& pal) {
    unsigned best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (unsigned i = 0; i < pal.size(); ++i) {
        const int db = c.b - pal[i].rgbBlue, dg = c.g - pal[i].rgbGreen, dr = c.r - pal[i].rgbRed;
        const int d = db * db + dg * dg + dr * dr;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

}  // namespace

void TBitmap::convertTo(TPixelFormat format) {
    const int oldBpp = BitsPerPixel();
    const int newBpp = BitsPerPixel(format);
    TBitmap out;
    out.m_format = format;
    const bool indexed = newBpp <= 8;
    if (indexed) out.m_palette = (oldBpp == newBpp && !m_palette.empty()) ? m_palette : defaultPalette(newBpp);
    out.SetSize(m_width, m_height);
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* src = ScanLine(y);
        std::uint8_t* dst = out.ScanLine(y);
        for (int x = 0; x < m_width; ++x) {
            const Rgb c = readPixel(src, x, oldBpp, m_palette);
            switch (newBpp) {
            case 1:
            case 4:
            case 8: {
                const unsigned i = nearestIndex(c, out.m_palette);
                if (newBpp == 8) dst[x] = static_cast<std::uint8_t>(i);
                else if (newBpp == 4) dst[x >> 1] |= static_cast<std::uint8_t>((x & 1) ? i : (i << 4));
                else dst[x >> 3] |= static_cast<std::uint8_t>(i << (7 - (x & 7)));
                break;
            }
            case 16: {
                const unsigned v = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
                dst[2 * x] = static_cast<std::uint8_t>(v);
                dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                break;
            }
            case 32:
                dst[4 * x] = c.b; dst[4 * x + 1] = c.g; dst[4 * x + 2] = c.r; dst[4 * x + 3] = 0;
                break;
            default:
                dst[3 * x] = c.b; dst[3 * x + 1] = c.g; dst[3 * x + 2] = c.r;
            }
        }
    }
    if (!indexed) out.m_palette.clear();
    *this = std::move(out);
}

// Storage, resizing, copying, format changes and the clipboard form of TBitmap. Every size
// goes through CheckedPictureBytes, so no picture dimensions can overflow an allocation.
#include "toolkit/graphics/Bitmap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/PixelRows.h"

// Rejects negative sizes and depths outside 1..32 before any arithmetic, then compares the pixel
// count in 64 bits against kMaxBitmapPixels, so a huge width times height throws instead of
// wrapping.
std::size_t CheckedPictureBytes(std::int64_t width, std::int64_t height, int bitsPerPixel) {
    if (width < 0 || height < 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        throw EOutOfResources("invalid picture size");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxBitmapPixels)
        throw EOutOfResources("picture too large");
    // Each row is rounded up to a multiple of 32 bits, then turned into bytes. For example, width
    // 3 at 4 bits is 12 bits, which becomes 32 bits, or 4 bytes. Width 10 at 24 bits is 240 bits,
    // which becomes 256 bits, or 32 bytes.
    const std::uint64_t row = ((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) & ~std::uint64_t{31}) / 8;
    return static_cast<std::size_t>(row * static_cast<std::uint64_t>(height));
}

std::vector<TRGBQuad> defaultPalette(int bpp) {
    std::vector<TRGBQuad> pal;
    if (bpp == 1) {
        // For 1 bit, index 0 is black and index 1 is white.
        pal = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (bpp == 4) {
        // The 16 colours of the standard VGA palette, in its order (red, green, blue).
        static constexpr std::array<std::array<std::uint8_t, 3>, 16> vga{{
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
            {128, 128, 128}, {192, 192, 192}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
            {255, 0, 255}, {0, 255, 255}, {255, 255, 255}}};
        // RGBQUAD holds blue, green, red, reserved, so each red-green-blue triple is stored
        // reversed.
        for (auto& c : vga) pal.push_back({c[2], c[1], c[0], 0});
    } else {
        // A 6x6x6 colour cube and a ramp of greys: every colour lands near an entry.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal.push_back({static_cast<std::uint8_t>(b * 51), static_cast<std::uint8_t>(g * 51),
                                   static_cast<std::uint8_t>(r * 51), 0});
        // The 216 cube entries plus 40 greys fill exactly 256 entries. The greys run from
        // (0+20)/40 = 0 up to (39*255+20)/40 = 249.
        for (int i = 0; i < 40; ++i) {
            const auto v = static_cast<std::uint8_t>((i * 255 + 20) / 40);
            pal.push_back({v, v, v, 0});
        }
    }
    return pal;
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

// Only the picture is copied; m_canvas stays null, so the copy makes its own canvas on first use.
TBitmap::TBitmap(const TBitmap& other) : TGraphic(other) { copyPicture(other); }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        TGraphic::operator=(other);
        copyPicture(other);
    }
    return *this;
}

// `other` is an lvalue here, so the TGraphic part is copied, not moved. The canvas stays with the
// source.
TBitmap::TBitmap(TBitmap&& other) noexcept
    : TGraphic(other), m_width(other.m_width), m_height(other.m_height), m_format(other.m_format),
      m_bits(std::move(other.m_bits)), m_palette(std::move(other.m_palette)) {
    // Zeroing the size makes the source read as an empty 0 x 0 picture, matching its moved-out
    // buffers.
    other.m_width = other.m_height = 0;
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) {
        TGraphic::operator=(other);
        takePicture(other);
    }
    return *this;
}

void TBitmap::copyPicture(const TBitmap& other) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_format = other.m_format;
    m_bits = other.m_bits;
    m_palette = other.m_palette;
}

// A vector that has been move-assigned from is only valid, not empty. The clear() calls guarantee
// the source ends as an empty picture. m_format is copied and the source keeps its own.
void TBitmap::takePicture(TBitmap& other) noexcept {
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_format = other.m_format;
    m_bits = std::move(other.m_bits);
    m_palette = std::move(other.m_palette);
    other.m_bits.clear();
    other.m_palette.clear();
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

parlune::platform::DibFormat DibFormatOf(TPixelFormat format) {
    using parlune::platform::DibFormat;
    switch (format) {
    case pf1bit: return DibFormat::Indexed1;
    case pf4bit: return DibFormat::Indexed4;
    case pf8bit: return DibFormat::Indexed8;
    case pf15bit: return DibFormat::Rgb555;
    case pf16bit: return DibFormat::Rgb565;
    case pf32bit: return DibFormat::Bgrx32;
    case pfDevice:
    case pf24bit:
    case pfCustom: break;
    }
    return DibFormat::Bgr24;
}

TPixelFormat PixelFormatOf(parlune::platform::DibFormat format) {
    using parlune::platform::DibFormat;
    switch (format) {
    case DibFormat::Indexed1: return pf1bit;
    case DibFormat::Indexed4: return pf4bit;
    case DibFormat::Indexed8: return pf8bit;
    case DibFormat::Rgb555: return pf15bit;
    case DibFormat::Rgb565: return pf16bit;
    case DibFormat::Bgrx32: return pf32bit;
    case DibFormat::Bgr24: break;
    }
    return pf24bit;
}

std::size_t TBitmap::DibRowBytes(int width, int bitsPerPixel) { return parlune::platform::dibRowBytes(width, bitsPerPixel); }

// Negative sizes clamp to 0. An unchanged size returns without Changed(). The new buffer is
// allocated first and value-initialised to zero, so if CheckedPictureBytes throws, the bitmap is
// left as it was.
void TBitmap::SetSize(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (width == m_width && height == m_height) return;
    const int bpp = BitsPerPixel();
    decltype(m_bits) bits(CheckedPictureBytes(width, height, bpp));
    const std::size_t newRow = DibRowBytes(width, bpp);
    const std::size_t oldRow = RowBytes();
    // Rows that exist only in the taller of the two sizes are not copied; new ones stay 0.
    const int keepRows = std::min(height, m_height);
    // Only the bytes that hold old pixels are kept: padding and the unused low bits of a
    // partly filled last byte (1 and 4 bits) may hold anything and must not show.
    const std::size_t usedOld = (static_cast<std::size_t>(m_width) * bpp + 7) / 8;
    // For example, an old width of 5 at 4 bits gives usedOld = (20+7)/8 = 3 bytes and partialBits
    // = 4. The third byte is then masked with 0xF0, which keeps pixel 4's high nibble and clears
    // the stray low one.
    const std::size_t keepBytes = std::min(newRow, usedOld);
    const unsigned partialBits = static_cast<unsigned>((static_cast<std::size_t>(m_width) * bpp) % 8);
    // Keep the top-left corner: top row y lives at (height - 1 - y) in bottom-up storage.
    for (int y = 0; y < keepRows; ++y) {
        std::uint8_t* dst = bits.data() + static_cast<std::size_t>(height - 1 - y) * newRow;
        std::memcpy(dst, m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) * oldRow, keepBytes);
        // Masking is needed only when the old last byte was copied whole. A narrower new row
        // copies only complete old bytes.
        if (partialBits != 0 && keepBytes == usedOld)
            dst[keepBytes - 1] = static_cast<std::uint8_t>(dst[keepBytes - 1] & (0xFF << (8 - partialBits)));
    }
    m_bits = std::move(bits);
    m_width = width;
    m_height = height;
    // Only indexed formats get a palette, and only when they have none yet. This means a palette
    // set before SetSize survives.
    if (BitsPerPixel() <= 8 && m_palette.empty()) m_palette = defaultPalette(bpp);
    Changed();
}

std::uint8_t* TBitmap::ScanLine(int y) {
    // The non-const overload goes through the const one, so the bounds check exists in one place.
    return const_cast<std::uint8_t*>(std::as_const(*this).ScanLine(y));
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= m_height) throw EInvalidGraphic("Scan line index out of range");
    // Row 0 is the last row stored: offset (m_height-1)*RowBytes.
    return m_bits.data() + static_cast<std::size_t>(m_height - 1 - y) * RowBytes();
}

void TBitmap::SetPalette(std::vector<TRGBQuad> palette) {
    // Entries past 256 are dropped, not rejected.
    if (palette.size() > 256) palette.resize(256);
    m_palette = std::move(palette);
    Changed();
}

TCanvas& TBitmap::Canvas() {
    // The canvas is created on first request and bound to this bitmap for its whole life.
    if (!m_canvas) m_canvas = std::make_unique<TCanvas>(*this);
    return *m_canvas;
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    copyPicture(source);
    Changed();
}

void TBitmap::Assign(TBitmap&& source) {
    if (&source == this) return;
    takePicture(source);
    Changed();
}

void TBitmap::Assign(const TGraphic* source) {
    if (source == nullptr) {
        // Clear() keeps the format and palette and does not notify, so Changed() is called here.
        Clear();
        Changed();
        return;
    }
    // Other TBitmaps take the copy path; any other graphic goes to TGraphic::Assign.
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
        Assign(*bitmap);
        return;
    }
    TGraphic::Assign(source);
}

// No Changed() here. Callers such as Assign(nullptr) notify themselves.
void TBitmap::Clear() {
    m_bits.clear();
    m_width = 0;
    m_height = 0;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) {
    canvas.StretchDrawBitmap(rect, *this);
}

void TBitmap::SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) {
    format = CF_BITMAP;
    palette = 0;
    data = Empty() ? 0
                   : parlune::platform::openDibHandle(
                         parlune::platform::Dib{m_width, m_height, DibFormatOf(m_format), m_palette, m_bits});
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    // pfDevice is stored as 24 bits. Asking for the current format converts nothing and does not
    // notify.
    if (format == pfDevice) format = pf24bit;
    if (format == pfCustom) throw EInvalidGraphic("Unsupported pixel format");
    if (format == m_format) return;
    convertTo(format);
    Changed();
}

// The converted picture is built in a separate bitmap and moved in only at the end, so a throw
// during allocation leaves this bitmap unchanged.
void TBitmap::convertTo(TPixelFormat format) {
    const int oldBpp = BitsPerPixel();
    const int newBpp = BitsPerPixel(format);
    TBitmap out;
    out.m_format = format;
    const bool indexed = newBpp <= 8;
    // The old palette is reused only at the same depth; otherwise the standard table for the new
    // depth is used. It is set before SetSize, which would otherwise install the default.
    if (indexed) out.m_palette = (oldBpp == newBpp && !m_palette.empty()) ? m_palette : defaultPalette(newBpp);
    out.SetSize(m_width, m_height);
    PaletteMatcher matcher(out.m_palette);
    // Every row passes through one 24-bit blue-green-red scratch row, so any format can be
    // converted to any other.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(m_width) * 3);
    for (int y = 0; y < m_height; ++y) {
        readRowBgr(*this, y, 0, m_width, row.data());
        writeRowBgr(out, y, 0, m_width, row.data(), matcher);
    }
    // Direct-colour formats end with no palette.
    if (!indexed) out.m_palette.clear();
    // m_canvas is untouched, so the existing canvas keeps drawing on the converted picture.
    // SetPixelFormat calls Changed().
    m_width = out.m_width;
    m_height = out.m_height;
    m_format = out.m_format;
    m_bits = std::move(out.m_bits);
    m_palette = std::move(out.m_palette);
}

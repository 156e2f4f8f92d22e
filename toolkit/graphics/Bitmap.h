// TBitmap: the class library's device-independent bitmap. Rows are stored bottom-up in
// one buffer, each padded to 4 bytes; ScanLine(0) is the top row of the picture.
// Formats: 1, 4, 8 bits with a palette; 15 (5-5-5) and 16 (5-6-5) bits; 24 and 32 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dib/Dib.h"
#include "toolkit/graphics/Graphic.h"
#include "toolkit/sysutils/Exceptions.h"

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// A colour table entry, as the platform's bitmaps store it.
using TRGBQuad = RGBQUAD;

// The largest picture any reader or operation will allocate (2^28 pixels): a hostile
// header cannot make us reserve gigabytes before the first row is read.
inline constexpr std::uint64_t kMaxBitmapPixels = parlune::platform::kMaxDibPixels;

class TBitmap : public TGraphic {
public:
    TBitmap();
    // Copies and moves carry the picture; each bitmap keeps its own canvas and listeners.
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    ~TBitmap() override;

    std::string ClassName() const override { return "TBitmap"; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    bool Empty() const override { return m_width == 0 || m_height == 0; }
    // Resizing keeps the overlapping top-left part of the picture; new pixels are 0.
    void SetWidth(int width) override { SetSize(width, m_height); }
    void SetHeight(int height) override { SetSize(m_width, height); }
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return m_format; }
    // Changes the storage format and keeps the picture (indexed formats widen through
    // the palette; narrowing to an indexed format maps to the nearest palette entry).
    void SetPixelFormat(TPixelFormat format);
    int BitsPerPixel() const { return BitsPerPixel(m_format); }
    static int BitsPerPixel(TPixelFormat format);

    // Row y, 0 = top. Raises EInvalidGraphic for a row outside the picture.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    // Address of row 1 minus address of row 0: negative, the rows being bottom-up.
    std::ptrdiff_t RowDistance() const { return -static_cast<std::ptrdiff_t>(RowBytes()); }
    std::size_t RowBytes() const { return DibRowBytes(m_width, BitsPerPixel()); }
    static std::size_t DibRowBytes(int width, int bitsPerPixel);
    // The bottom-up pixel data as a DIB holds it (the bottom row first).
    std::uint8_t* Bits() { return m_bits.data(); }
    const std::uint8_t* Bits() const { return m_bits.data(); }
    std::size_t BitsSize() const { return m_bits.size(); }

    // Colour table of the indexed formats (at most 256 entries).
    const std::vector<TRGBQuad>& Palette() const { return m_palette; }
    void SetPalette(std::vector<TRGBQuad> palette);

    // The drawing surface of this bitmap; it lives as long as the bitmap.
    TCanvas& Canvas();

    // Takes a copy of source's picture, format and palette.
    void Assign(const TBitmap& source);
    // Takes source's picture, format and palette without copying them; source is left
    // empty. For pictures made only to be handed over.
    void Assign(TBitmap&& source);
    // nullptr empties the bitmap; a TBitmap is copied; other graphics draw themselves
    // into it through their AssignTo, or raise EConvertError.
    void Assign(const TGraphic* source) override;
    // Drops the picture: 0 x 0, format unchanged.
    void Clear();

    void Draw(TCanvas& canvas, const TRect& rect) override;
    // Windows bitmap files (BmpFile.cpp). A file that is not a readable bitmap raises
    // EInvalidGraphic; the stream is left after the bitmap's data.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // CF_BITMAP and a handle to a copy of the picture (size, format, colour table, pixels;
    // 0 for an empty bitmap); the palette handle is always 0, the copy of an indexed picture
    // carrying its colour table itself. The caller closes the handle.
    void SaveToClipboardFormat(UINT& format, HANDLE& data, HPALETTE& palette) override;

    // Called by the canvas after it drew into this bitmap.
    void canvasChanged() { Changed(); }

private:
    void convertTo(TPixelFormat format);
    void copyPicture(const TBitmap& other);
    void takePicture(TBitmap& other) noexcept;

    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = pf24bit;
    std::vector<std::uint8_t> m_bits;
    std::vector<TRGBQuad> m_palette;
    std::unique_ptr<TCanvas> m_canvas;
};

// Bytes needed for a width x height picture at bpp, or throws EOutOfResources when the
// picture exceeds kMaxBitmapPixels or the size would overflow. The one place sizes are made.
std::size_t CheckedPictureBytes(std::int64_t width, std::int64_t height, int bitsPerPixel);

// The platform's name for a storage format and back (pfDevice and pfCustom are stored as
// 24 bits).
parlune::platform::DibFormat DibFormatOf(TPixelFormat format);
TPixelFormat PixelFormatOf(parlune::platform::DibFormat format);

// The standard colour tables the indexed formats start with: black and white for 1 bit,
// the 16 VGA colours for 4 bits, a colour cube with a grey ramp for 8 bits.
std::vector<TRGBQuad> defaultPalette(int bitsPerPixel);

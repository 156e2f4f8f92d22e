// The blocks of a GIF stream (GIF89a sections 18 to 26): colour tables, image descriptors,
// raster data and the four extensions. Each is read from the stream at its position;
// a read past the end of the stream raises the stream's EReadError, but for the raster
// data, which ends where the stream ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/GraphicsTypes.h"
#include "toolkit/graphics/Streams.h"

// The palette size of the display the pictures are shown on (its SIZEPALETTE capability):
// 0 for a true-colour display, which has no palette.
int displayPaletteSize();

class TColorTable {
public:
    // Reads byteSize bytes (nothing when 0); the table holds byteSize div 3 colours.
    TColorTable(int byteSize, TStream& stream);

    int Count() const { return m_count; }
    // Red, green, blue of a colour; an index outside the table raises EListError
    // "Index %d out of range [0..%d]".
    std::array<std::uint8_t, 3> GetColor(int index) const;
    TColor GetColorValue(int index) const;
    // One palette entry per colour, or none for an empty table. A 16-colour table shown on
    // a display with a palette of at least 16 entries takes the display's 16 static
    // colours instead.
    std::vector<TRGBQuad> CreatePalette(int paletteSize = displayPaletteSize()) const;

private:
    int m_count = 0;
    std::vector<std::uint8_t> m_bytes;  // red, green, blue per colour, as in the file
};

// The byte size of a colour table whose size field (the low three bits of a packed byte)
// is sizeField: 3 x 2^(sizeField + 1).
inline int colorTableBytes(std::uint8_t packed) { return 3 * (2 << (packed & 7)); }

class TImageDescriptor {
public:
    // Reads the descriptor and, when its packed byte's bit 7 is set, its own colour table;
    // otherwise the frame uses globalTable (which may be null).
    TImageDescriptor(TStream& stream, const TColorTable* globalTable);

    std::uint16_t Left = 0;
    std::uint16_t Top = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t Packed = 0;
    bool Interlaced() const { return (Packed & 0x40) != 0; }
    const TColorTable* ColorTable() const { return m_localTable ? m_localTable.get() : m_globalTable; }

private:
    std::unique_ptr<TColorTable> m_localTable;
    const TColorTable* m_globalTable = nullptr;
};

// The LZW minimum code size and the data sub-blocks joined without their length bytes.
// A file that ends inside the data (a download cut short: before the code size, between
// two sub-blocks or inside one) ends the data there: the bytes that are there are the data.
class TRasterData {
public:
    explicit TRasterData(TStream& stream);
    std::optional<std::uint8_t> MinimumCodeSize;  // none when the file ends before it
    std::vector<std::uint8_t> Bytes;
};

class TGIFExtension {
public:
    virtual ~TGIFExtension() = default;
};

class TPlainTextExtension : public TGIFExtension {
public:
    static constexpr std::uint8_t Label = 0x01;
    explicit TPlainTextExtension(TStream& stream);
    std::uint16_t GridLeft = 0, GridTop = 0, GridWidth = 0, GridHeight = 0;
    std::uint8_t CellWidth = 0, CellHeight = 0, ForegroundIndex = 0, BackgroundIndex = 0;
    std::vector<std::string> Lines;
};

class TGraphicControlExtension : public TGIFExtension {
public:
    static constexpr std::uint8_t Label = 0xF9;
    explicit TGraphicControlExtension(TStream& stream);
    std::uint8_t Packed = 0;
    std::uint16_t Delay = 0;  // hundredths of a second
    std::uint8_t TransparentIndex = 0;
    int Disposal() const { return (Packed >> 2) & 7; }
    bool HasTransparency() const { return (Packed & 1) != 0; }
};

class TCommentExtension : public TGIFExtension {
public:
    static constexpr std::uint8_t Label = 0xFE;
    explicit TCommentExtension(TStream& stream);
    std::vector<std::string> Lines;
};

class TApplicationExtension : public TGIFExtension {
public:
    static constexpr std::uint8_t Label = 0xFF;
    explicit TApplicationExtension(TStream& stream);
    std::array<std::uint8_t, 11> Header{};
    std::vector<std::uint8_t> Data;
};

// Helpers over the stream's sub-blocks.
std::uint8_t readByte(TStream& stream);
std::uint16_t readWord(TStream& stream);
// Reads one sub-block; returns its bytes (empty for the terminator).
std::vector<std::uint8_t> readSubBlock(TStream& stream);
// Skips sub-blocks up to and including the empty one.
void skipSubBlocks(TStream& stream);

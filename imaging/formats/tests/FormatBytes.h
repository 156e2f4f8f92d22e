// Builders of small synthetic picture files for the reader tests: TIFF directories tag by
// tag, code streams packed with the bit orders of TIFF LZW (high bit first) and GIF (low
// bit first), and GIF data written as literal codes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/graphics/Bitmap.h"

namespace parlune::test {

using Bytes = std::vector<std::uint8_t>;

// Codes packed most significant bit first, each with its own width.
Bytes packMsbFirst(const std::vector<std::pair<int, int>>& codesAndWidths);
// A bit string of '0' and '1' (other characters ignored), most significant bit first,
// padded with zeros to whole bytes.
Bytes bitString(const std::string& bits);

// GIF image data (minimum code size byte, sub-blocks of at most subBlock bytes, the
// terminator): every index sent as a literal code, clear codes keeping the table small.
Bytes gifLiteralData(const std::vector<std::uint8_t>& indices, int minimumCodeSize, std::size_t subBlock = 255);

// Where the blocks of a well-formed GIF file's first image lie, as offsets from the
// file's start, so a test can cut the file short at a chosen place.
struct GifImageLayout {
    std::size_t descriptor = 0;          // the image separator ','
    std::size_t data = 0;                // the minimum-code-size byte
    std::vector<std::size_t> subBlocks;  // the size byte of each data sub-block
    std::size_t terminator = 0;          // the zero-length sub-block
};
GifImageLayout gifFirstImageLayout(const Bytes& file);

// A TIFF written entry by entry. Values of more than four bytes go after the directory.
class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian = false) : m_big(bigEndian) {}
    // type 3 SHORT, 4 LONG, 5 RATIONAL (values as numerator, denominator pairs).
    TiffBuilder& tag(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> values);
    // Adds strip data; returns its offset once built (StripOffsets set by build()).
    TiffBuilder& strip(Bytes data);
    // Header, one directory (entries sorted by tag), its values and the strips. When
    // pages > 1 the same directory is chained that many times.
    Bytes build(int pages = 1) const;
    // Raw access for chains that loop: the file with the next-IFD link of the
    // directory set to nextOffset.
    Bytes buildWithNext(std::uint32_t nextOffset) const;

private:
    struct Item {
        std::uint16_t tag, type;
        std::vector<std::uint32_t> values;
    };
    bool m_big;
    std::vector<Item> m_items;
    std::vector<Bytes> m_strips;
};

// Decoding helpers around the readers' stream interfaces.
std::unique_ptr<TBitmap> readTiffBytes(const Bytes& file, int page = 0);
std::unique_ptr<TBitmap> readTiffBytes(const Bytes& file, int page, int& pageCount, int& xDpi, int& yDpi);

// The pixel at (x, y) of a 24-bit or 1-bit bitmap as 0xRRGGBB.
std::uint32_t pixelAt(const TBitmap& bitmap, int x, int y);

}  // namespace parlune::test

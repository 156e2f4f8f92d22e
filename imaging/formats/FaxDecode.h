// Decoders for bilevel rows coded by the ITU-T T.4 (one- and two-dimensional) and T.6 fax
// schemes, as TIFF stores them with Compression 2, 3 and 4. Rows come out most significant
// bit first, a set bit white. Coded data is addressed by a bit position from the strip's
// first byte; bits past the strip's end read as zeros and end the row.
//
// Damage is tolerated, never fatal: bits that match no code end the row (its undecoded
// pixels stay white), a two-dimensional row ends after at most a bounded number of mode
// codes, any row ends after a few codes that move it on by nothing (end-of-line codes and
// fill before it, zero-length runs, runs past its end), and nothing is read or written
// outside the strip, the row or the reference line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// One T.4 one-dimensional (modified Huffman) row from bitPos; returns the position after it.
std::int64_t DecodeFaxLine1D(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int width,
                             int fillOrder, std::int64_t bitPos);
// A modified-Huffman row that starts on data's first byte (TIFF Compression 2); returns
// how many whole bytes the row took.
std::size_t DecodeFaxLineMH(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int width,
                            int fillOrder);
// One T.4 two-dimensional or T.6 row coded against refLine; returns the position after it
// and copies the produced row into refLine.
std::int64_t DecodeFaxLine2D(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int width,
                             int fillOrder, std::int64_t bitPos, std::span<std::uint8_t> refLine);

// The two-dimensional decoder as the TIFF reader runs it over a strip: the reference line
// is kept as its list of changing elements from row to row, so no row is scanned twice.
// Produces the same rows as DecodeFaxLine2D from an all-white reference line.
class TFax2DDecoder {
public:
    explicit TFax2DDecoder(int width);
    std::int64_t DecodeRow(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int fillOrder,
                           std::int64_t bitPos);

private:
    int m_width;
    std::vector<int> m_reference;
    std::vector<int> m_current;
};

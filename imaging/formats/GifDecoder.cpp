// The GIF LZW decoder: codes least significant bit first, gathered from the data
// sub-blocks as many at a time as a code needs.
#include "imaging/formats/GifDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/formats/LzwStringCopy.h"
#include "toolkit/graphics/Bitmap.h"
#include "toolkit/sysutils/Exceptions.h"

namespace {

constexpr int kTableSize = 4096;  // codes are at most 12 bits (GIF89a appendix F)

// The bits of the data sub-blocks, served low bit first.
class SubBlockBits {
public:
    explicit SubBlockBits(ByteReader& in) : m_in(in) {}

    // The next code of size bits, or -1 at the end of the data (a zero-length sub-block
    // or the end of the file). Refills from as many sub-blocks as it takes.
    int read(int size) {
        while (m_count < size) {
            if (m_blockLeft == 0) {
                if (m_zeroBlock || m_in.atEnd()) return -1;
                const unsigned stated = m_in.u8();
                if (stated == 0) {
                    m_zeroBlock = true;
                    return -1;
                }
                // A file that ends inside this sub-block (a download cut short) holds no
                // more of the image: the bytes that are there end its data, as the end of
                // the file between two sub-blocks does.
                m_blockLeft = static_cast<unsigned>(std::min<std::size_t>(stated, m_in.remaining()));
                if (m_blockLeft == 0) return -1;
            }
            m_bits |= std::uint32_t{m_in.u8()} << m_count;
            m_count += 8;
            --m_blockLeft;
        }
        const int code = static_cast<int>(m_bits & ((1u << size) - 1));
        m_bits >>= size;
        m_count -= size;
        return code;
    }

    // Passes the rest of the image's sub-blocks unless the terminator was already read.
    void finish() {
        if (m_zeroBlock) return;
        m_in.skip(m_blockLeft);  // never more than the file holds
        m_blockLeft = 0;
        SkipGifSubBlocks(m_in);
        m_zeroBlock = true;
    }

private:
    ByteReader& m_in;
    std::uint32_t m_bits = 0;
    int m_count = 0;
    unsigned m_blockLeft = 0;
    bool m_zeroBlock = false;
};

// Decodes the image's indices in the order the data holds them into one buffer. An
// entry is the string before it followed by one byte, and those bytes already stand side
// by side in the output, so each string is copied from where it was last written rather
// than walked link by link; the root codes' bytes stand in a row ahead of the output and
// are copied the same way.
class LzwDecoder {
public:
    LzwDecoder(SubBlockBits& bits, int minimumCodeSize, std::size_t total)
        : m_bits(bits), m_minimum(minimumCodeSize), m_clear(1 << minimumCodeSize), m_end(m_clear + 1),
          m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(kRootArea + total + kSlack)),
          m_out(m_buffer.get() + kRootArea) {
        for (std::size_t i = 0; i < kRootArea; ++i) m_buffer[i] = static_cast<std::uint8_t>(i);
        for (int i = 0; i < kTableSize; ++i) {
            m_offset[i] = static_cast<std::uint32_t>(i < m_clear ? i : 0);
            m_length[i] = 1;
        }
    }

    // The indices decoded so far, and after them room for the longest string.
    std::uint8_t* indices() { return m_out; }

    // Decodes strings until at least target indices stand in the buffer or the image's
    // data has ended; returns how many stand there (the last string may reach past target).
    std::size_t decodeUpTo(std::size_t target) {
        while (m_pos < target && !m_ended) {
            int code = m_firstRequest ? m_clear : m_bits.read(m_codeSize);
            m_firstRequest = false;
            if (code < 0) return stop();
            if (code == m_clear) {
                m_codeSize = m_minimum + 1;
                m_sizeLimit = 2 * m_clear;
                m_nextFree = m_clear + 2;
                do {
                    code = m_bits.read(m_codeSize);
                } while (code == m_clear);
                // After a clear only a root code can stand: anything else ends the image.
                if (code < 0 || code >= m_clear) return stop();
                m_out[m_pos] = static_cast<std::uint8_t>(code);
                m_prevOffset = m_pos;
                m_prevLength = 1;
                ++m_pos;
                continue;
            }
            if (code == m_end) return stop();
            if (code > m_nextFree || (code == m_nextFree && m_nextFree >= kTableSize)) return stop();  // an entry not yet made
            std::size_t length;
            if (code < m_nextFree) {
                length = m_length[code];
                parlune::imaging::copyLzwString(m_out + m_pos, m_buffer.get() + m_offset[code], length);
            } else {
                // The previous string followed by its own first byte.
                length = m_prevLength + 1;
                parlune::imaging::copyLzwString(m_out + m_pos, m_out + m_prevOffset, m_prevLength);
                m_out[m_pos + m_prevLength] = m_out[m_prevOffset];
            }
            if (m_nextFree < kTableSize) {
                m_offset[m_nextFree] = static_cast<std::uint32_t>(kRootArea + m_prevOffset);
                m_length[m_nextFree] = static_cast<std::uint16_t>(m_prevLength + 1);
                ++m_nextFree;
                if (m_nextFree >= m_sizeLimit && m_sizeLimit < kTableSize) {
                    m_sizeLimit *= 2;
                    ++m_codeSize;
                }
            }
            m_prevOffset = m_pos;
            m_prevLength = length;
            m_pos += length;
        }
        return m_pos;
    }

private:
    // The root codes (at most 2048) and a whole word read from the last of them.
    static constexpr std::size_t kRootArea = 2048 + 16;
    // Past the picture: a string started on its last index, and the words short strings
    // are copied in.
    static constexpr std::size_t kSlack = kTableSize + 16;

    std::size_t stop() {
        m_ended = true;
        return m_pos;
    }

    SubBlockBits& m_bits;
    int m_minimum;
    int m_clear;
    int m_end;
    int m_codeSize = 0;
    int m_sizeLimit = 0;
    int m_nextFree = 0;
    bool m_firstRequest = true;
    bool m_ended = false;
    std::unique_ptr<std::uint8_t[]> m_buffer;  // every index is written before it is read
    std::uint8_t* m_out;
    std::size_t m_pos = 0;
    std::size_t m_prevOffset = 0, m_prevLength = 0;
    // Each entry's string: where it stands from the buffer's start, and its length.
    std::array<std::uint32_t, kTableSize> m_offset{};
    std::array<std::uint16_t, kTableSize> m_length{};
};

}  // namespace

bool SkipGifSubBlocks(ByteReader& in) {
    while (!in.atEnd()) {
        const std::uint8_t size = in.u8();
        if (size == 0) return true;
        if (in.remaining() < size) {
            in.skip(in.remaining());
            return false;
        }
        in.skip(size);
    }
    return false;
}

void DecodeGifImage(ByteReader& in, int height, int width, bool interlaced, const GifRowSink& rowDone) {
    if (in.atEnd()) return;
    const int minimum = in.u8();
    if (minimum > 11) throw EInvalidGraphic("unrecognized GIF");  // the clear code would not fit the table
    SubBlockBits bits(in);
    // Interlaced rows come in four passes (GIF89a appendix E).
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    std::vector<int> order;
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? kStart[pass] : 0; y < height; y += interlaced ? kStep[pass] : 1) order.push_back(y);
    const std::size_t rowLength = static_cast<std::size_t>(std::max(width, 0));
    if (rowLength == 0) {
        for (const int y : order) rowDone(y, {});
    } else {
        if (order.size() > kMaxBitmapPixels / rowLength) throw EInvalidGraphic("unrecognized GIF");
        LzwDecoder lzw(bits, minimum, rowLength * order.size());
        for (std::size_t r = 0; r < order.size(); ++r) {
            const std::size_t start = r * rowLength;
            const std::size_t end = start + rowLength;
            const std::size_t have = lzw.decodeUpTo(end);
            if (have <= start) break;  // the data ended with the row before
            std::uint8_t* row = lzw.indices() + start;
            // A row the data stops in is finished with index 0, and is the last.
            if (have < end) std::memset(row + (have - start), 0, end - have);
            rowDone(order[r], {row, rowLength});
            if (have < end) break;
        }
    }
    // Whether the picture ended at its end code or with its last pixel, the image's
    // remaining sub-blocks (its end code, its terminator) are passed over, so no data
    // byte is ever taken for a block introducer.
    bits.finish();
}

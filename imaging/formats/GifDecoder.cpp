// The GIF LZW decoder: codes least significant bit first, gathered from the data
// sub-blocks as many at a time as a code needs.
#include "imaging/formats/GifDecoder.h"

#include <algorithm>
#include <array>
#include <vector>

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
                m_blockLeft = m_in.u8();
                if (m_blockLeft == 0) {
                    m_zeroBlock = true;
                    return -1;
                }
                if (m_in.remaining() < m_blockLeft) throw EInvalidGraphic("unrecognized GIF");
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
        if (m_blockLeft > 0) {
            if (m_in.remaining() < m_blockLeft) {
                m_in.skip(m_in.remaining());
                return;
            }
            m_in.skip(m_blockLeft);
            m_blockLeft = 0;
        }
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

class LzwDecoder {
public:
    LzwDecoder(SubBlockBits& bits, int minimumCodeSize)
        : m_bits(bits), m_minimum(minimumCodeSize), m_clear(1 << minimumCodeSize), m_end(m_clear + 1) {
        m_stack.reserve(kTableSize);
        for (int i = 0; i < kTableSize; ++i) {
            m_prefix[i] = 0;
            m_suffix[i] = static_cast<std::uint8_t>(i < m_clear ? i : 0);
        }
    }

    // The next palette index, or -1 when the image's data has ended.
    int next() {
        if (!m_stack.empty()) {
            const int v = m_stack.back();
            m_stack.pop_back();
            return v;
        }
        if (m_ended) return -1;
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
            m_first = code;
            m_old = code;
            return code;
        }
        if (code == m_end) return stop();
        if (code > m_nextFree || (code == m_nextFree && m_nextFree >= kTableSize)) return stop();  // an entry not yet made
        const int incoming = code;
        if (code == m_nextFree) {
            m_stack.push_back(static_cast<std::uint8_t>(m_first));
            code = m_old;
        }
        while (code >= m_clear) {
            m_stack.push_back(m_suffix[code]);
            code = m_prefix[code];
        }
        m_first = m_suffix[code];
        m_stack.push_back(static_cast<std::uint8_t>(m_first));
        if (m_nextFree < kTableSize) {
            m_prefix[m_nextFree] = static_cast<std::uint16_t>(m_old);
            m_suffix[m_nextFree] = static_cast<std::uint8_t>(m_first);
            ++m_nextFree;
            if (m_nextFree >= m_sizeLimit && m_sizeLimit < kTableSize) {
                m_sizeLimit *= 2;
                ++m_codeSize;
            }
        }
        m_old = incoming;
        const int v = m_stack.back();
        m_stack.pop_back();
        return v;
    }

    bool endedAtEndCode() const { return m_ended; }

private:
    int stop() {
        m_ended = true;
        return -1;
    }

    SubBlockBits& m_bits;
    int m_minimum;
    int m_clear;
    int m_end;
    int m_codeSize = 0;
    int m_sizeLimit = 0;
    int m_nextFree = 0;
    int m_first = 0;
    int m_old = 0;
    bool m_firstRequest = true;
    bool m_ended = false;
    // Each entry's prefix is a code made before it, so a chain always walks down to a root.
    std::array<std::uint16_t, kTableSize> m_prefix{};
    std::array<std::uint8_t, kTableSize> m_suffix{};
    std::vector<std::uint8_t> m_stack;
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
    LzwDecoder lzw(bits, minimum);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(width, 0)));
    // Interlaced rows come in four passes (GIF89a appendix E).
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    const int passes = interlaced ? 4 : 1;
    bool more = true;
    for (int pass = 0; pass < passes && more; ++pass) {
        const int start = interlaced ? kStart[pass] : 0;
        const int step = interlaced ? kStep[pass] : 1;
        for (int y = start; y < height && more; y += step) {
            std::size_t x = 0;
            for (; x < row.size(); ++x) {
                const int v = lzw.next();
                if (v < 0) {
                    more = false;
                    break;
                }
                row[x] = static_cast<std::uint8_t>(v);
            }
            if (x == 0 && !more) break;
            std::fill(row.begin() + static_cast<std::ptrdiff_t>(x), row.end(), 0);
            rowDone(y, row);
        }
    }
    // Whether the picture ended at its end code or with its last pixel, the image's
    // remaining sub-blocks (its end code, its terminator) are passed over, so no data
    // byte is ever taken for a block introducer.
    bits.finish();
}

// The GIF LZW decoder. Damage it tolerates: a stream that does not start with a clear
// code (decoded as if it did), raster data that ends early (the rows decoded so far are
// kept), bytes after the last row (never read). Damage that is fatal: a code above the
// next free code or a clear code followed by the end code (EStreamError), and a data code
// after the dictionary filled at 12 bits without a clear code ("Code size overflow").
#include "convert/gifimage/GifDecoder.h"

#include <algorithm>
#include <string>

#include "toolkit/graphics/Graphic.h"

namespace {
constexpr int kMaxCodeSize = 12;  // GIF89a appendix F: codes are at most 12 bits
constexpr int kDictionarySize = 1 << kMaxCodeSize;
// Interlaced images store rows in four passes (GIF89a appendix E).
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};
}  // namespace

TDecoder::TDecoder(int minimumCodeSize, std::span<const std::uint8_t> raster)
    : m_raster(raster), m_minimumCodeSize(minimumCodeSize) {
    if (minimumCodeSize < 2 || minimumCodeSize > 9)
        throw EInvalidGraphicOperation("Invalid LZW Code Size: " + std::to_string(minimumCodeSize));
    m_codeSize = minimumCodeSize + 1;
    m_clearCode = 1 << minimumCodeSize;
    m_endCode = m_clearCode + 1;
}

int TDecoder::readCode() {
    while (m_bitCount < m_codeSize) {
        if (m_position >= m_raster.size()) return -1;
        m_bitBuffer |= std::uint32_t{m_raster[m_position++]} << m_bitCount;
        m_bitCount += 8;
    }
    const int code = static_cast<int>(m_bitBuffer & ((1u << m_codeSize) - 1));
    m_bitBuffer >>= m_codeSize;
    m_bitCount -= m_codeSize;
    return code;
}

void TDecoder::nextRow() {
    m_x = 0;
    if (!m_interlaced) {
        if (++m_row >= m_height) m_full = true;
        return;
    }
    m_row += kPassStep[m_pass];
    // A pass whose first row lies beyond a short image has no rows.
    while (m_row >= m_height) {
        if (++m_pass >= 4) {
            m_full = true;
            return;
        }
        m_row = kPassStart[m_pass];
    }
}

void TDecoder::Decode(int width, int height, bool interlaced, RowSink& sink) {
    if (width <= 0 || height <= 0 || width > static_cast<int>(m_rowBuffer.size())) return;
    m_width = width;
    m_height = height;
    m_interlaced = interlaced;
    m_sink = &sink;
    m_x = 0;
    m_row = 0;
    m_pass = 0;
    m_full = false;

    const int highestColour = m_clearCode - 1;
    int nextFree = m_endCode + 1;
    int limit = 1 << m_codeSize;
    int previous = 0;
    bool tableFull = false;
    // The start of the stream counts as the point just after a clear code.
    bool afterClear = true;

    auto grow = [&] {
        ++nextFree;
        if (nextFree == limit) {
            if (m_codeSize < kMaxCodeSize) {
                ++m_codeSize;
                limit <<= 1;
            } else {
                tableFull = true;
            }
        }
    };
    auto firstOf = [&](int code) {
        while (code > highestColour) code = m_prefix[static_cast<std::size_t>(code)];
        return code;
    };
    // Pushes the string of a code (last byte first); returns the stack depth.
    auto pushString = [&](int code) {
        int depth = 0;
        while (code > highestColour) {
            if (depth >= kDictionarySize - 1) throw EStreamError("Invalid stream format");
            m_stack[static_cast<std::size_t>(depth++)] = m_suffix[static_cast<std::size_t>(code)];
            code = m_prefix[static_cast<std::size_t>(code)];
        }
        m_stack[static_cast<std::size_t>(depth++)] = static_cast<std::uint8_t>(code);
        return depth;
    };
    auto addEntry = [&](int prefix, int suffix) {
        if (nextFree > limit || nextFree >= kDictionarySize) return;
        m_prefix[static_cast<std::size_t>(nextFree)] = static_cast<std::uint16_t>(prefix);
        m_suffix[static_cast<std::size_t>(nextFree)] = static_cast<std::uint8_t>(suffix);
        grow();
    };

    int code = readCode();
    while (code >= 0 && code != m_endCode) {
        int depth = 0;
        if (code == m_clearCode || afterClear) {
            if (code == m_clearCode) {
                m_codeSize = m_minimumCodeSize + 1;
                nextFree = m_endCode + 1;
                limit = 1 << m_codeSize;
                do code = readCode();
                while (code == m_clearCode);
                if (code < 0) break;
                if (code == m_endCode) throw EStreamError("Invalid stream format");
            }
            afterClear = false;
            if (code >= nextFree) code = 0;
            m_stack[0] = static_cast<std::uint8_t>(code);
            depth = 1;
        } else if (code < nextFree) {
            depth = pushString(code);
            addEntry(previous, m_stack[static_cast<std::size_t>(depth - 1)]);
        } else if (code == nextFree) {
            addEntry(previous, firstOf(previous));
            depth = pushString(code);
        } else {
            throw EStreamError("Invalid stream format");
        }
        previous = code;
        // Pop the string into the row, as much of it at a time as the row still takes.
        while (depth > 0 && !m_full) {
            const int count = std::min(depth, m_width - m_x);
            std::uint8_t* out = m_rowBuffer.data() + m_x;
            for (int i = 0; i < count; ++i) out[i] = m_stack[static_cast<std::size_t>(depth - 1 - i)];
            depth -= count;
            m_x += count;
            if (m_x == m_width) {
                m_sink->Row(m_row, m_rowBuffer.data(), m_width);
                nextRow();
            }
        }
        if (m_full) return;

        code = readCode();
        if (tableFull) {
            // A full dictionary takes no more entries: only a clear code (or the end) may
            // follow.
            if (code >= 0 && code != m_clearCode && code != m_endCode) throw Exception("Code size overflow");
            tableFull = false;
        }
    }
    if (m_x > 0 && !m_full) m_sink->Row(m_row, m_rowBuffer.data(), m_x);
}

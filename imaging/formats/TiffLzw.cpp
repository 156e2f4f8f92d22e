// The TIFF LZW decoder: a string table of prefix links, strings written back to front
// straight into the row buffer.
#include "imaging/formats/TiffLzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

TTIFLZWDec::TTIFLZWDec(std::span<const std::uint8_t> stripData, std::size_t rowLength, std::size_t rows)
    : m_data(stripData), m_rowLength(rowLength) {
    if (rows > 0 && rowLength > 0 && rows <= kWholeStripLimit / rowLength) m_stripBytes = rows * rowLength;
    else m_buffer.assign(rowLength + kTableSize + 1, 0);
    for (int i = 0; i < 256; ++i) {
        m_prefix[i] = 0;
        m_last[i] = static_cast<std::uint8_t>(i);
        m_first[i] = static_cast<std::uint8_t>(i);
        m_length[i] = 1;
    }
    reset();
}

void TTIFLZWDec::reset() {
    m_nextCode = kFirstFree;
    m_codeWidth = 9;
    m_afterClear = true;
}

int TTIFLZWDec::readCode() {
    const std::uint64_t endBits = static_cast<std::uint64_t>(m_data.size()) * 8;
    if (m_bitPos + static_cast<std::uint64_t>(m_codeWidth) > endBits) return kEndCode;
    const std::size_t first = static_cast<std::size_t>(m_bitPos >> 3);
    // A code of up to 12 bits starting anywhere in a byte lies within three bytes.
    std::uint32_t word = std::uint32_t{m_data[first]} << 16;
    if (first + 1 < m_data.size()) word |= std::uint32_t{m_data[first + 1]} << 8;
    if (first + 2 < m_data.size()) word |= m_data[first + 2];
    const unsigned shift = 24 - static_cast<unsigned>(m_bitPos & 7) - static_cast<unsigned>(m_codeWidth);
    m_bitPos += static_cast<std::uint64_t>(m_codeWidth);
    return static_cast<int>((word >> shift) & ((1u << m_codeWidth) - 1));
}

void TTIFLZWDec::emit(int code) {
    if (code < 256) {
        m_buffer[m_inBuffer++] = static_cast<std::uint8_t>(code);
        return;
    }
    const std::size_t length = m_length[code];
    std::uint8_t* out = m_buffer.data() + m_inBuffer;
    for (std::size_t i = length; i-- > 0;) {
        out[i] = m_last[code];
        code = m_prefix[code];
    }
    m_inBuffer += length;
}

void TTIFLZWDec::addEntry(int prefix, std::uint8_t appended) {
    if (m_nextCode >= kTableSize) return;  // a full table takes no more entries
    m_prefix[m_nextCode] = static_cast<std::uint16_t>(prefix);
    m_last[m_nextCode] = appended;
    m_first[m_nextCode] = m_first[prefix];
    m_length[m_nextCode] = static_cast<std::uint16_t>(m_length[prefix] + 1);
    ++m_nextCode;
    // Early change: the width grows one entry before the next power of two.
    if (m_nextCode == 511) m_codeWidth = 10;
    else if (m_nextCode == 1023) m_codeWidth = 11;
    else if (m_nextCode == 2047) m_codeWidth = 12;
}

namespace {

inline std::uint32_t bigEndian32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}

// Up to 16 bytes moved as two whole words: the bytes past length land in what the next
// strings overwrite or in the slack after the strip. The source lies wholly before the
// destination, and both words are read before either is written.
inline void copyString(std::uint8_t* dst, const std::uint8_t* src, std::size_t length) {
    if (length <= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + 8, &b, 8);
    } else {
        std::memcpy(dst, src, length);
    }
}

}  // namespace

// The same decoding as DecodeRow's, over the whole strip: an entry is the string before
// it followed by one byte, and those bytes already stand side by side in the output.
// The 256 single bytes stand in a row ahead of the output, so a literal is copied like
// any other string: on a grainy picture literals and strings alternate at random, and a
// branch between them would be guessed wrong half the time.
// The state lives in locals: stores through the byte pointer could otherwise alias the
// members and force them to be read again for every code.
void TTIFLZWDec::decodeStrip() {
    const std::size_t total = m_stripBytes;
    m_strip = std::make_unique_for_overwrite<std::uint8_t[]>(kLiteralArea + total + kStripSlack);
    std::uint8_t* const base = m_strip.get();
    for (int i = 0; i < kLiteralArea; ++i) base[i] = static_cast<std::uint8_t>(i);  // 256.. only pad the words
    std::uint8_t* const out = base + kLiteralArea;
    const std::uint8_t* const data = m_data.data();
    const std::size_t size = m_data.size();
    const std::uint64_t endBits = static_cast<std::uint64_t>(size) * 8;
    std::uint32_t* const offsets = m_offset.data();  // from base
    std::uint16_t* const lengths = m_length.data();
    for (int i = 0; i < 256; ++i) offsets[i] = static_cast<std::uint32_t>(i);
    std::uint64_t bitPos = m_bitPos;
    unsigned width = 9;
    int nextCode = kFirstFree;
    bool afterClear = true;
    int clearsInARow = 0;
    std::size_t pos = 0;
    std::size_t prevOffset = 0, prevLength = 0;
    while (pos < total) {
        int code;
        const std::size_t first = static_cast<std::size_t>(bitPos >> 3);
        if (first + 4 <= size) {
            // A code of up to 12 bits starting anywhere in a byte lies within four bytes,
            // read as one word.
            const std::uint32_t word = bigEndian32(data + first);
            const unsigned shift = 32 - static_cast<unsigned>(bitPos & 7) - width;
            code = static_cast<int>((word >> shift) & ((1u << width) - 1));
        } else {
            if (bitPos + width > endBits) break;
            std::uint32_t word = std::uint32_t{data[first]} << 16;
            if (first + 1 < size) word |= std::uint32_t{data[first + 1]} << 8;
            if (first + 2 < size) word |= data[first + 2];
            const unsigned shift = 24 - static_cast<unsigned>(bitPos & 7) - width;
            code = static_cast<int>((word >> shift) & ((1u << width) - 1));
        }
        bitPos += width;
        if (code != kClearCode) clearsInARow = 0;
        std::size_t length;
        if (code < nextCode && code != kClearCode && code != kEndCode) {
            // A literal or an entry already made. Right after a clear the next free code
            // is the first one, so only a literal gets here then.
            length = lengths[code];
            copyString(out + pos, base + offsets[code], length);
        } else if (code == kEndCode) {
            break;
        } else if (code == kClearCode) {
            if (++clearsInARow > kClearsInARow) break;
            nextCode = kFirstFree;
            width = 9;
            afterClear = true;
            continue;
        } else if (!afterClear && code == nextCode && nextCode < kTableSize) {
            // The KwKwK case: the previous string and its own first byte.
            length = prevLength + 1;
            copyString(out + pos, out + prevOffset, prevLength);
            out[pos + prevLength] = out[prevOffset];
        } else {
            break;  // beyond the next free code, or not a single byte right after a clear
        }
        if (afterClear) {
            afterClear = false;  // the first string after a clear makes no entry
        } else if (nextCode < kTableSize) {
            offsets[nextCode] = static_cast<std::uint32_t>(kLiteralArea + prevOffset);
            lengths[nextCode] = static_cast<std::uint16_t>(prevLength + 1);
            ++nextCode;
            if (nextCode == 511) width = 10;
            else if (nextCode == 1023) width = 11;
            else if (nextCode == 2047) width = 12;
        }
        prevOffset = pos;
        prevLength = length;
        pos += length;
    }
    // Rows the codes never reached come out as zeros (the buffer was not cleared, and
    // the last copy may have written past its string).
    if (pos < total) std::memset(out + pos, 0, total - pos);
    m_bitPos = bitPos;
    m_codeWidth = static_cast<int>(width);
    m_nextCode = nextCode;
    m_afterClear = afterClear;
}

std::span<const std::uint8_t> TTIFLZWDec::DecodeRow() {
    if (m_stripBytes > 0) {
        if (!m_strip) decodeStrip();
        if (m_nextRow * m_rowLength >= m_stripBytes) {
            m_buffer.assign(m_rowLength, 0);  // rows past the ones asked for at creation
            return m_buffer;
        }
        return {m_strip.get() + kLiteralArea + m_rowLength * m_nextRow++, m_rowLength};
    }
    if (m_inBuffer > m_rowLength) {
        const std::size_t surplus = m_inBuffer - m_rowLength;
        std::memmove(m_buffer.data(), m_buffer.data() + m_rowLength, surplus);
        m_inBuffer = surplus;
    } else {
        m_inBuffer = 0;
    }
    while (m_inBuffer < m_rowLength && !m_ended) {
        const int code = readCode();
        if (code != kClearCode) m_clearsInARow = 0;
        if (code == kEndCode) {
            m_ended = true;
        } else if (code == kClearCode) {
            if (++m_clearsInARow > kClearsInARow) m_ended = true;
            reset();
        } else if (m_afterClear) {
            // The first code after a clear names a single byte (TIFF 6.0 section 13).
            if (code >= 256) {
                m_ended = true;
                break;
            }
            emit(code);
            m_previous = code;
            m_afterClear = false;
        } else if (code < m_nextCode) {
            emit(code);
            addEntry(m_previous, m_first[code]);
            m_previous = code;
        } else if (code == m_nextCode) {
            // A string followed by its own first byte (the KwKwK case).
            addEntry(m_previous, m_first[m_previous]);
            emit(m_nextCode - 1);
            m_previous = code;
        } else {
            m_ended = true;
        }
    }
    if (m_inBuffer < m_rowLength) {
        std::memset(m_buffer.data() + m_inBuffer, 0, m_rowLength - m_inBuffer);
        m_inBuffer = m_rowLength;
    }
    return {m_buffer.data(), m_rowLength};
}

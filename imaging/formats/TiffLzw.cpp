// The TIFF LZW decoder: a string table of prefix links, strings written back to front
// straight into the row buffer.
#include "imaging/formats/TiffLzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/formats/LzwStringCopy.h"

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

inline std::uint64_t bigEndian64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

}  // namespace

// The same decoding as DecodeRow's, over the whole strip: an entry is the string before
// it followed by one byte, and those bytes already stand side by side in the output.
// The 256 single bytes stand in a row ahead of the output, so a literal is copied like
// any other string: on a grainy picture literals and strings alternate at random, and a
// branch between them would be guessed wrong half the time.
// Each entry is one word, its place in the low half and its length in the high half, so
// a code costs one load; the clear and end codes have length 0, which sends them out of
// the common path with the test that a code names a string at all. The first code after
// a clear is read where the clear is handled, so the common path never asks whether an
// entry is due.
// The state lives in locals: stores through the byte pointer could otherwise alias the
// members and force them to be read again for every code.
void TTIFLZWDec::decodeStrip() {
    const std::size_t total = m_stripBytes;
    m_strip = std::make_unique_for_overwrite<std::uint8_t[]>(kLiteralArea + total + kStripSlack);
    // Every place is counted from base, the output's too: one pointer held for the loop.
    std::uint8_t* const base = m_strip.get();
    for (int i = 0; i < kLiteralArea; ++i) base[i] = static_cast<std::uint8_t>(i);  // 256.. only pad the words
    const std::uint8_t* const data = m_data.data();
    const std::size_t size = m_data.size();
    const std::uint64_t endBits = static_cast<std::uint64_t>(size) * 8;
    // Below this bit a code is read as one eight-byte word wholly inside the strip's bytes.
    const std::uint64_t wordBits = size >= 8 ? static_cast<std::uint64_t>(size - 7) * 8 : 0;
    std::uint64_t* const table = m_entry.data();  // offset from base | length << 32
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint64_t>(i) | std::uint64_t{1} << 32;
    table[kClearCode] = 0;
    table[kEndCode] = 0;
    std::uint64_t bitPos = m_bitPos;
    unsigned width = 9;
    unsigned widthGrows = 511;  // the next free code at which the width grows
    unsigned nextCode = kFirstFree;
    const std::size_t end = kLiteralArea + total;
    std::size_t at = kLiteralArea;  // where the next string goes
    std::size_t prevAt = 0, prevLength = 0;

    // The next code when it lies near the end of the strip's bytes, or -1 past them.
    auto readCodeNearEnd = [&]() -> int {
        if (bitPos + width > endBits) return -1;
        const std::size_t first = static_cast<std::size_t>(bitPos >> 3);
        std::uint32_t word = std::uint32_t{data[first]} << 16;
        if (first + 1 < size) word |= std::uint32_t{data[first + 1]} << 8;
        if (first + 2 < size) word |= data[first + 2];
        const unsigned shift = 24 - static_cast<unsigned>(bitPos & 7) - width;
        bitPos += width;
        return static_cast<int>((word >> shift) & ((1u << width) - 1));
    };
    auto readCode = [&]() -> int {
        if (bitPos < wordBits) [[likely]] {
            // A code of up to 12 bits starting anywhere in the first byte lies within
            // the eight.
            const std::uint64_t word = bigEndian64(data + (bitPos >> 3)) << (bitPos & 7);
            bitPos += width;
            return static_cast<int>(word >> (64 - (width)));
        }
        return readCodeNearEnd();
    };

    // After a clear (and at the start) only a single byte may follow, and it makes no entry.
    // Returns false when the strip ends there.
    auto afterClear = [&](int clearsInARow) -> bool {
        nextCode = kFirstFree;
        width = 9;
        widthGrows = 511;
        int code = readCode();
        while (code == kClearCode) {
            if (++clearsInARow > kClearsInARow) return false;
            code = readCode();
        }
        if (code < 0 || code >= 256) return false;  // the end of the data or code, or damage
        base[at] = static_cast<std::uint8_t>(code);
        prevAt = at;
        prevLength = 1;
        ++at;
        return true;
    };

    if (total > 0 && afterClear(0)) {
        while (at < end) {
            const int read = readCode();
            if (read < 0) break;
            const auto code = static_cast<unsigned>(read);
            const std::uint64_t entry = table[code];  // code < 4096: a code has at most 12 bits
            std::size_t length = static_cast<std::size_t>(entry >> 32);
            if (code < nextCode && length != 0) [[likely]] {
                parlune::imaging::copyLzwString(base + at, base + static_cast<std::uint32_t>(entry), length);
            } else if (code == nextCode) {
                // The KwKwK case: the previous string and its own first byte.
                length = prevLength + 1;
                parlune::imaging::copyLzwString(base + at, base + prevAt, prevLength);
                base[at + prevLength] = base[prevAt];
            } else if (code == kClearCode) {
                if (!afterClear(1)) break;
                continue;
            } else {
                break;  // the end code, or beyond the next free code
            }
            // A full table takes no more entries: the last slot is written and never read,
            // as no code reaches it.
            table[nextCode] = prevAt | static_cast<std::uint64_t>(prevLength + 1) << 32;
            nextCode += nextCode < kTableSize ? 1 : 0;
            if (nextCode == widthGrows) [[unlikely]] {
                // Early change: the width grows one entry before the next power of two,
                // up to 12 bits.
                ++width;
                widthGrows = width < 12 ? widthGrows * 2 + 1 : ~0u;
            }
            prevAt = at;
            prevLength = length;
            at += length;
        }
    }
    // Rows the codes never reached come out as zeros (the buffer was not cleared, and
    // the last copy may have written past its string).
    if (at < end) std::memset(base + at, 0, end - at);
    m_bitPos = bitPos;
    m_codeWidth = static_cast<int>(width);
    m_nextCode = static_cast<int>(nextCode);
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

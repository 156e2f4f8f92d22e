// The TIFF LZW decoder: a string table of prefix links, strings written back to front
// straight into the row buffer.
#include "imaging/formats/TiffLzw.h"

#include <algorithm>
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

// The same decoding as DecodeRow's, over the whole strip: an entry is the string before
// it followed by one byte, and those bytes already stand side by side in the output.
void TTIFLZWDec::decodeStrip() {
    m_strip.assign(m_stripBytes + kTableSize + 1, 0);
    std::uint8_t* out = m_strip.data();
    std::size_t pos = 0;
    std::size_t prevOffset = 0, prevLength = 0;
    while (pos < m_stripBytes) {
        const int code = readCode();
        if (code == kEndCode) break;
        if (code == kClearCode) {
            if (++m_clearsInARow > kClearsInARow) break;
            reset();
            continue;
        }
        m_clearsInARow = 0;
        if (m_afterClear) {
            if (code >= 256) break;  // the first code after a clear names a single byte
            out[pos] = static_cast<std::uint8_t>(code);
            prevOffset = pos;
            prevLength = 1;
            ++pos;
            m_afterClear = false;
            continue;
        }
        std::size_t length;
        if (code < 256) {
            out[pos] = static_cast<std::uint8_t>(code);
            length = 1;
        } else if (code < m_nextCode) {
            length = m_length[code];
            std::memcpy(out + pos, out + m_offset[code], length);
        } else if (code == m_nextCode && m_nextCode < kTableSize) {
            // The KwKwK case: the previous string and its own first byte.
            length = prevLength + 1;
            std::memcpy(out + pos, out + prevOffset, prevLength);
            out[pos + prevLength] = out[prevOffset];
        } else {
            break;
        }
        if (m_nextCode < kTableSize) {
            m_offset[m_nextCode] = static_cast<std::uint32_t>(prevOffset);
            m_length[m_nextCode] = static_cast<std::uint16_t>(prevLength + 1);
            ++m_nextCode;
            if (m_nextCode == 511) m_codeWidth = 10;
            else if (m_nextCode == 1023) m_codeWidth = 11;
            else if (m_nextCode == 2047) m_codeWidth = 12;
        }
        prevOffset = pos;
        prevLength = length;
        pos += length;
    }
}

std::span<const std::uint8_t> TTIFLZWDec::DecodeRow() {
    if (m_stripBytes > 0) {
        if (m_strip.empty()) decodeStrip();
        if (m_nextRow * m_rowLength >= m_stripBytes) {
            m_buffer.assign(m_rowLength, 0);  // rows past the ones asked for at creation
            return m_buffer;
        }
        return {m_strip.data() + m_rowLength * m_nextRow++, m_rowLength};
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

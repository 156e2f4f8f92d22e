// TTIFLZWDec: undoes TIFF Compression 5 (LZW with codes most significant bit first and
// the early change of the code width, TIFF 6.0 section 13) for one strip, one row at a time.
//
// Damage ends the strip, never the program: after a clear code only a literal may follow,
// a code beyond the next free code, the end of the strip's bytes, more than a few clear
// codes in a row or a table already full of 4096 entries stops decoding; rows not
// reached come out as zeros.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TTIFLZWDec {
public:
    // rows, when known, lets a strip of moderate size be decoded whole at the first row:
    // each string is then copied from where it was last written instead of being
    // walked link by link.
    TTIFLZWDec(std::span<const std::uint8_t> stripData, std::size_t rowLength, std::size_t rows = 0);

    // The next row: rowLength bytes.
    std::span<const std::uint8_t> DecodeRow();

private:
    static constexpr int kClearCode = 256;
    static constexpr int kEndCode = 257;
    static constexpr int kFirstFree = 258;
    static constexpr int kTableSize = 4096;
    // Clear codes with nothing between them: one is all a writer makes; a strip of
    // nothing else is damage and ends there, so no strip is walked for nothing.
    static constexpr int kClearsInARow = 8;

    void reset();
    int readCode();
    void emit(int code);
    void addEntry(int prefix, std::uint8_t appended);
    void decodeStrip();

    std::span<const std::uint8_t> m_data;
    std::size_t m_rowLength;
    std::vector<std::uint8_t> m_buffer;  // the row and the surplus of the last string
    std::size_t m_inBuffer = 0;
    std::uint64_t m_bitPos = 0;
    int m_codeWidth = 9;
    int m_nextCode = kFirstFree;
    int m_previous = -1;
    bool m_ended = false;
    bool m_afterClear = true;
    int m_clearsInARow = 0;
    // String table: each entry's prefix code, last byte, first byte and length.
    std::array<std::uint16_t, kTableSize> m_prefix{};
    std::array<std::uint8_t, kTableSize> m_last{};
    std::array<std::uint8_t, kTableSize> m_first{};
    std::array<std::uint16_t, kTableSize> m_length{};
    // Whole-strip decoding: the output, each entry's place in it, the row handed out next.
    static constexpr std::size_t kWholeStripLimit = std::size_t{64} << 20;
    // Past the strip's end: a string started on its last byte, and the whole words the
    // short strings are copied in.
    static constexpr std::size_t kStripSlack = kTableSize + 16;
    // Ahead of the strip: the 256 single bytes, and room for a whole word read from the last.
    static constexpr int kLiteralArea = 256 + 16;
    std::size_t m_stripBytes = 0;
    std::unique_ptr<std::uint8_t[]> m_strip;  // every byte is written before it is read
    // Each entry's place from the start of the literal area (low half) and length (high
    // half); one slot more than codes can name, for the entry a full table drops.
    std::array<std::uint64_t, kTableSize + 1> m_entry{};
    std::size_t m_nextRow = 0;
};

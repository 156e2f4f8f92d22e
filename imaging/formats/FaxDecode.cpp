// The fax row decoders over the lookup tables of FaxTables.h.
#include "imaging/formats/FaxDecode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "imaging/formats/FaxTables.h"

namespace {

constexpr std::array<std::uint8_t, 256> makeReversed() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned r = 0;
        for (unsigned b = 0; b < 8; ++b)
            if (i & (1u << b)) r |= 0x80u >> b;
        t[i] = static_cast<std::uint8_t>(r);
    }
    return t;
}
constexpr auto kReversed = makeReversed();

// The coded bits of one strip, read most significant first in FillOrder 1 and least
// significant first in FillOrder 2 (TIFF 6.0, FillOrder).
class BitSource {
public:
    BitSource(std::span<const std::uint8_t> data, int fillOrder, std::int64_t pos)
        : m_data(data), m_reverse(fillOrder == 2), m_pos(std::max<std::int64_t>(pos, 0)),
          m_end(static_cast<std::int64_t>(data.size()) * 8) {}

    bool exhausted() const { return m_pos >= m_end; }
    std::int64_t position() const { return m_pos; }
    void consume(int bits) { m_pos += bits; }

    // The next 32 bits, the next bit on top; bits past the end are zeros.
    std::uint32_t peek() const {
        if (exhausted()) return 0;
        const std::size_t first = static_cast<std::size_t>(m_pos >> 3);
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < 5; ++i) {
            std::uint8_t b = first + i < m_data.size() ? m_data[first + i] : 0;
            if (m_reverse) b = kReversed[b];
            word = (word << 8) | b;
        }
        return static_cast<std::uint32_t>(word >> (8 - (m_pos & 7)));
    }

private:
    std::span<const std::uint8_t> m_data;
    bool m_reverse;
    std::int64_t m_pos;
    std::int64_t m_end;
};

enum class Kind { Run, ZeroPrefix, EndOfLine, NoMatch };
struct Code {
    Kind kind;
    int run;
    int length;
};

// Patterns of 8 or more zeros: 8 to 10 zeros and a one are the zero prefixes that carry
// no run; 11 to 19 zeros and a one are an end-of-line code (with up to 8 fill zeros,
// T.4 section 4.1.2).
Code matchZeros(std::uint32_t word) {
    if (word == 0) return {Kind::NoMatch, 0, 0};
    const int zeros = std::countl_zero(word);
    if (zeros <= 10) return {Kind::ZeroPrefix, 0, zeros + 1};
    if (zeros <= 19) return {Kind::EndOfLine, 0, zeros + 1};
    return {Kind::NoMatch, 0, 0};
}

Code matchRun(const BitSource& bits, bool white) {
    if (bits.exhausted()) return {Kind::NoMatch, 0, 0};
    const std::uint32_t word = bits.peek();
    if ((word >> 24) == 0) return matchZeros(word);
    const auto& table = white ? fax::kWhiteLookup : fax::kBlackLookup;
    const fax::RunEntry e = table[word >> (32 - fax::kRunLookupBits)];
    if (e.length == 0) return {Kind::NoMatch, 0, 0};
    return {Kind::Run, e.run, e.length};
}

bool pixelWhite(std::span<const std::uint8_t> line, int x) { return (line[x >> 3] >> (7 - (x & 7))) & 1; }

// Clears (blacks out) pixels [from, to) of a row that starts white.
void fillBlack(std::span<std::uint8_t> row, int from, int to) {
    if (from >= to) return;
    int x = from;
    while (x < to && (x & 7) != 0) {
        row[x >> 3] &= static_cast<std::uint8_t>(~(0x80u >> (x & 7)));
        ++x;
    }
    if (to - x >= 8) {
        const int bytes = (to - x) >> 3;
        std::memset(row.data() + (x >> 3), 0, static_cast<std::size_t>(bytes));
        x += bytes * 8;
    }
    while (x < to) {
        row[x >> 3] &= static_cast<std::uint8_t>(~(0x80u >> (x & 7)));
        ++x;
    }
}

void fillColour(std::span<std::uint8_t> row, int from, int to, bool white) {
    if (white) {
        for (int x = std::max(from, 0); x < to; ++x) row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
    } else {
        fillBlack(row, std::max(from, 0), to);
    }
}

// The first position at or after from (from >= 0) whose pixel is white (or black), or width.
int findNext(std::span<const std::uint8_t> line, int from, bool white, int width) {
    int x = from;
    const std::uint8_t skip = white ? 0x00 : 0xFF;  // whole bytes of the other colour
    while (x < width) {
        if ((x & 7) == 0 && line[x >> 3] == skip) {
            x += 8;
            continue;
        }
        if (pixelWhite(line, x) == white) return x;
        ++x;
    }
    return width;
}

std::size_t rowBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

bool usable(std::span<std::uint8_t> row, int width) { return width > 0 && row.size() >= rowBytes(width); }

// The 1D loop of DecodeFaxLine1D on a row already set white.
std::int64_t decode1D(std::span<std::uint8_t> row, BitSource& bits, int width) {
    bool white = true;
    std::int64_t count = 0;
    bool makeUpPending = false;
    bool anyRun = false;
    while (count < width || makeUpPending) {
        const Code c = matchRun(bits, white);
        if (c.kind == Kind::NoMatch) break;
        bits.consume(c.length);
        if (c.kind == Kind::EndOfLine) {
            // Rows may begin with an end-of-line code; later it ends the row, the rest white.
            if (!anyRun && !makeUpPending) continue;
            break;
        }
        if (c.kind == Kind::ZeroPrefix) continue;
        anyRun = true;
        if (!white && count < width) fillBlack(row, static_cast<int>(count), static_cast<int>(std::min<std::int64_t>(count + c.run, width)));
        count += c.run;
        if (c.run < 64) {
            white = !white;
            makeUpPending = false;
        } else {
            makeUpPending = true;
        }
    }
    return bits.position();
}

// A horizontal-mode run: make-up codes then a terminating code; -1 when the codes break off.
int readRunSum(BitSource& bits, bool white) {
    std::int64_t sum = 0;
    for (;;) {
        const Code c = matchRun(bits, white);
        if (c.kind != Kind::Run) {
            if (c.kind != Kind::NoMatch) bits.consume(c.length);
            return -1;
        }
        bits.consume(c.length);
        sum += c.run;
        if (sum > (1 << 30)) return -1;
        if (c.run < 64) return static_cast<int>(sum);
    }
}

}  // namespace

std::int64_t DecodeFaxLine1D(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int width,
                             int fillOrder, std::int64_t bitPos) {
    if (!usable(row, width)) return bitPos;
    std::memset(row.data(), 0xFF, rowBytes(width));
    BitSource bits(data, fillOrder, bitPos);
    return decode1D(row, bits, width);
}

std::size_t DecodeFaxLineMH(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int width,
                            int fillOrder) {
    const std::int64_t end = DecodeFaxLine1D(row, data, width, fillOrder, 0);
    return std::min(static_cast<std::size_t>((end + 7) / 8), data.size());
}

std::int64_t DecodeFaxLine2D(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int width,
                             int fillOrder, std::int64_t bitPos, std::span<std::uint8_t> refLine) {
    if (!usable(row, width) || refLine.size() < rowBytes(width)) return bitPos;
    const std::size_t bytes = rowBytes(width);
    std::memset(row.data(), 0xFF, bytes);
    BitSource bits(data, fillOrder, bitPos);
    const std::span<const std::uint8_t> ref(refLine.data(), bytes);

    // A T.4 two-dimensional row begins with an end-of-line code and a tag bit: 1 for a
    // row coded one-dimensionally (T.4 section 4.2.3).
    if (const std::uint32_t word = bits.peek(); !bits.exhausted() && word != 0 && std::countl_zero(word) >= 11 &&
                                                std::countl_zero(word) <= 19) {
        bits.consume(std::countl_zero(word) + 1);
        const bool oneDimensional = (bits.peek() >> 31) != 0;
        bits.consume(1);
        if (oneDimensional) {
            const std::int64_t end = decode1D(row, bits, width);
            std::memcpy(refLine.data(), row.data(), bytes);
            return end;
        }
    }

    int a0 = -1;
    bool white = true;
    // Every mode code but a damaged one moves a0 or flips the colour; this bound keeps a
    // hostile row from spinning through the whole strip.
    const std::int64_t maxCodes = 4 * static_cast<std::int64_t>(width) + 64;
    for (std::int64_t codes = 0; a0 < width && codes < maxCodes; ++codes) {
        if (bits.exhausted()) break;
        const std::uint32_t word = bits.peek();
        if (word == 0) {
            bits.consume(12);
            continue;
        }
        const int zeros = std::countl_zero(word);
        if (zeros >= 11) {
            // An end-of-line code inside the row (fill zeros before it allowed): the rest of
            // the row takes the current colour and the code is left for the next row.
            fillColour(row, a0, width, white);
            break;
        }
        const fax::ModeEntry m = fax::kModeLookup[word >> (32 - fax::kModeLookupBits)];
        if (m.length == 0) {
            bits.consume(12);
            continue;
        }
        bits.consume(m.length);
        const int start = std::max(a0, 0);
        switch (m.mode) {
            case fax::Mode::Pass:
            case fax::Mode::Vertical: {
                const int n = a0 < 0 ? -1 : findNext(ref, a0, white, width);
                const int b1 = n >= width ? width : findNext(ref, std::max(n, 0), !white, width);
                if (m.mode == fax::Mode::Pass) {
                    const int b2 = b1 >= width ? width : findNext(ref, b1, white, width);
                    fillColour(row, start, b2, white);
                    a0 = b2;
                    break;
                }
                const int a1 = b1 + m.offset;
                if (a1 < start) {
                    a0 = width;  // a changing element left of a0: damaged data ends the row
                    break;
                }
                fillColour(row, start, std::min(a1, width), white);
                a0 = a1;
                white = !white;
                break;
            }
            case fax::Mode::Horizontal: {
                const int run1 = readRunSum(bits, white);
                const int run2 = run1 < 0 ? -1 : readRunSum(bits, !white);
                if (run1 < 0 || run2 < 0) break;
                const int end1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + run1, width));
                const int end2 = static_cast<int>(std::min<std::int64_t>(std::int64_t{end1} + run2, width));
                fillColour(row, start, end1, white);
                fillColour(row, end1, end2, !white);
                a0 = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + run1 + run2, width));
                break;
            }
            default:
                // Uncompressed mode (the extension codes) is not decoded: the row ends white.
                a0 = width;
                break;
        }
    }
    std::memcpy(refLine.data(), row.data(), bytes);
    return bits.position();
}

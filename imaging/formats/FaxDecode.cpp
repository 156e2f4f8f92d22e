// The fax row decoders over the lookup tables of FaxTables.h.
#include "imaging/formats/FaxDecode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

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

constexpr std::uint64_t byteSwap(std::uint64_t v) {
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r = (r << 8) | ((v >> (8 * i)) & 0xFF);
    return r;
}

// The coded bits of one strip, read most significant first in FillOrder 1 and least
// significant first in FillOrder 2 (TIFF 6.0, FillOrder).
class BitSource {
public:
    BitSource(std::span<const std::uint8_t> data, int fillOrder, std::int64_t pos)
        : m_data(data), m_reverse(fillOrder == 2), m_pos(std::max<std::int64_t>(pos, 0)),
          m_end(static_cast<std::int64_t>(data.size()) * 8) {}

    bool exhausted() const { return m_pos >= m_end; }
    std::int64_t remaining() const { return m_pos < m_end ? m_end - m_pos : 0; }
    std::int64_t position() const { return m_pos; }
    void consume(int bits) { m_pos += bits; }

    // The next 32 bits, the next bit on top; bits past the end are zeros.
    std::uint32_t peek() const {
        if (exhausted()) return 0;
        const std::size_t first = static_cast<std::size_t>(m_pos >> 3);
        std::uint64_t word = 0;
        if (!m_reverse && first + 8 <= m_data.size()) {
            std::memcpy(&word, m_data.data() + first, 8);
            if constexpr (std::endian::native == std::endian::little) word = byteSwap(word);
            return static_cast<std::uint32_t>((word << (m_pos & 7)) >> 32);
        }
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

// Clears (blacks out) pixels [from, to) of a row that starts white.
inline void fillBlack(std::span<std::uint8_t> row, int from, int to) {
    if (from >= to) return;
    const int firstByte = from >> 3, lastByte = (to - 1) >> 3;
    const auto head = static_cast<std::uint8_t>(0xFFu >> (from & 7));         // bits from 'from' on
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - ((to - 1) & 7)));  // bits up to 'to - 1'
    if (firstByte == lastByte) {
        row[firstByte] &= static_cast<std::uint8_t>(~(head & tail));
        return;
    }
    row[firstByte] &= static_cast<std::uint8_t>(~head);
    if (lastByte - firstByte > 1) std::memset(row.data() + firstByte + 1, 0, static_cast<std::size_t>(lastByte - firstByte - 1));
    row[lastByte] &= static_cast<std::uint8_t>(~tail);
}

// Rows start white, and every pixel is written at most once, so only black needs painting.
void fillColour(std::span<std::uint8_t> row, int from, int to, bool white) {
    if (!white) fillBlack(row, std::max(from, 0), to);
}

// The first position at or after from (from >= 0) whose pixel is white (or black), or
// width. Long runs of the other colour are passed eight bytes at a time.
int findNext(std::span<const std::uint8_t> line, int from, bool white, int width) {
    if (from >= width) return width;
    const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::size_t i = static_cast<std::size_t>(from) >> 3;
    const std::uint8_t flip = white ? 0x00 : 0xFF;  // look for set bits of line ^ flip
    auto b = static_cast<std::uint8_t>((line[i] ^ flip) & (0xFFu >> (from & 7)));
    if (b == 0) {
        ++i;
        const std::uint64_t flip64 = white ? 0 : ~std::uint64_t{0};
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, line.data() + i, 8);
            if ((w ^ flip64) != 0) break;
        }
        for (; i < bytes; ++i) {
            b = static_cast<std::uint8_t>(line[i] ^ flip);
            if (b != 0) break;
        }
        if (i >= bytes) return width;
    }
    return std::min(static_cast<int>(i * 8) + std::countl_zero(b), width);
}

std::size_t rowBytes(int width) { return (static_cast<std::size_t>(width) + 7) / 8; }

bool usable(std::span<std::uint8_t> row, int width) { return width > 0 && row.size() >= rowBytes(width); }

// Codes that move a row on by nothing: end-of-line codes before it, zero prefixes, runs
// of length 0 or past the row's end, codes that match nothing known. A row survives a
// few; more end it, so that the work of a row follows its width and not the data behind
// it (strips may share their bytes, and each would otherwise walk them to the end).
class IdleBudget {
public:
    bool spend() { return ++m_spent <= kIdleCodesPerRow; }

private:
    static constexpr int kIdleCodesPerRow = 64;
    int m_spent = 0;
};

// The 1D loop of DecodeFaxLine1D on a row already set white.
std::int64_t decode1D(std::span<std::uint8_t> row, BitSource& bits, int width) {
    bool white = true;
    std::int64_t count = 0;
    bool makeUpPending = false;
    bool anyRun = false;
    IdleBudget idle;
    while (count < width || makeUpPending) {
        const Code c = matchRun(bits, white);
        if (c.kind == Kind::NoMatch) break;
        bits.consume(c.length);
        if (c.kind == Kind::EndOfLine) {
            // Rows may begin with an end-of-line code; later it ends the row, the rest white.
            if (!anyRun && !makeUpPending && idle.spend()) continue;
            break;
        }
        if (c.kind == Kind::ZeroPrefix) {
            if (idle.spend()) continue;
            break;
        }
        if ((c.run == 0 || count >= width) && !idle.spend()) break;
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

// A horizontal-mode run: make-up codes then a terminating code; -1 when the codes break
// off. Codes that start at or past room (the pixels left in the row) are idle.
int readRunSum(BitSource& bits, bool white, std::int64_t room, IdleBudget& idle) {
    std::int64_t sum = 0;
    for (;;) {
        const Code c = matchRun(bits, white);
        if (c.kind != Kind::Run) {
            if (c.kind != Kind::NoMatch) bits.consume(c.length);
            return -1;
        }
        bits.consume(c.length);
        if (sum >= room && !idle.spend()) return -1;
        sum += c.run;
        if (sum > (1 << 30)) return -1;
        if (c.run < 64) return static_cast<int>(sum);
    }
}

// The changing elements of a bit row (T.4 section 4.2.1.1): even entries start a black
// run, odd ones a white run; three sentinels at the width end the list.
void changesOf(std::span<const std::uint8_t> line, int width, std::vector<int>& out) {
    out.clear();
    for (int x = 0, colourWhite = 1; (x = findNext(line, x, !colourWhite, width)) < width; colourWhite = !colourWhite)
        out.push_back(x);
    out.insert(out.end(), 3, width);
}

// A row's changing elements as they are decoded, written into the storage out already
// has (room for the three sentinels included). A change back at the same place cancels
// the last one, so zero-length runs leave no trace, as they leave none in the pixels.
class ChangeList {
public:
    explicit ChangeList(std::vector<int>* out) : m_out(out), m_data(out ? out->data() : nullptr) {}
    void record(int x, int width) {
        if (!m_data || x >= width) return;
        if (m_count > 0 && m_data[m_count - 1] == x) {
            --m_count;
        } else if (m_count + 3 < m_out->size()) {
            m_data[m_count++] = x;
        } else {
            m_full = true;  // never with the room decode2DRow gives; the pixels still say it all
        }
    }
    // Ends the list with its sentinels, or rebuilds it from the row when the decoded
    // changes may not match the pixels.
    void finish(std::span<const std::uint8_t> row, int width, bool exact) {
        if (!m_out) return;
        if (!exact || m_full) return changesOf(row, width, *m_out);
        for (int i = 0; i < 3; ++i) m_data[m_count++] = width;  // what follows is never read
    }

private:
    std::vector<int>* m_out;
    int* m_data;
    std::size_t m_count = 0;
    bool m_full = false;
};

// One row after its optional end-of-line code and tag bit: the 2D modes against the
// reference's changing elements. Paints black runs into a row already set white and,
// when out is given, lists the row's own changing elements for the next row.
std::int64_t decode2DRow(std::span<std::uint8_t> row, BitSource& bits, int width, std::span<const int> ref,
                         std::vector<int>* out) {
    // Every change costs a code of at least one bit, so a row has no more changes than the
    // strip has bits left: a row as wide as the picture cap over a few bytes of data does
    // not get storage for a change at every pixel.
    const std::size_t room = static_cast<std::size_t>(std::min<std::int64_t>(width, bits.remaining())) + 4;
    if (out && out->size() < room) out->resize(room);
    ChangeList changes(out);
    // A T.4 two-dimensional row begins with an end-of-line code and a tag bit: 1 for a
    // row coded one-dimensionally (T.4 section 4.2.3).
    if (const std::uint32_t word = bits.peek(); !bits.exhausted() && word != 0 && std::countl_zero(word) >= 11 &&
                                                std::countl_zero(word) <= 19) {
        bits.consume(std::countl_zero(word) + 1);
        const bool oneDimensional = (bits.peek() >> 31) != 0;
        bits.consume(1);
        if (oneDimensional) {
            const std::int64_t end = decode1D(row, bits, width);
            if (out) changesOf(row, width, *out);
            return end;
        }
    }

    std::size_t k = 0;
    // b1: the first changing element right of a0 whose colour is opposite the current
    // one; b2: the next changing element after it.
    auto findB1 = [&](int a0Now, bool whiteNow) {
        while (k > 0 && ref[k - 1] > a0Now) --k;
        while (ref[k] <= a0Now && ref[k] < width) ++k;
        if ((k & 1) != (whiteNow ? 0u : 1u) && ref[k] < width) ++k;
        return k;
    };

    int a0 = -1;
    bool white = true;
    bool exact = true;  // whether *out matches the pixels
    // Every mode code but a damaged one moves a0 or flips the colour; this bound keeps a
    // hostile row from spinning through the whole strip. A code that leaves a0 where it
    // was is idle: the row's work is then its width and a few codes more.
    const std::int64_t maxCodes = 4 * static_cast<std::int64_t>(width) + 64;
    std::int64_t codes = 0;
    IdleBudget idle;
    int lastA0 = -2;
    for (; a0 < width; ++codes) {
        if (bits.exhausted() || codes >= maxCodes || (a0 <= lastA0 && !idle.spend())) {
            exact = false;
            break;
        }
        lastA0 = a0;
        const std::uint32_t word = bits.peek();
        if (word == 0) {
            bits.consume(12);
            continue;
        }
        if (word >> 31) {
            // V0, the commonest code by far: a1 = b1.
            bits.consume(1);
            const std::size_t at = findB1(a0, white);
            const int a1 = ref[at];
            if (!white) fillBlack(row, std::max(a0, 0), std::min(a1, width));
            a0 = a1;
            white = !white;
            changes.record(a1, width);
            continue;
        }
        if (std::countl_zero(word) >= 11) {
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
        if (m.mode == fax::Mode::Vertical || m.mode == fax::Mode::Pass) {
            const std::size_t at = findB1(a0, white);
            const int b1 = ref[at];
            if (m.mode == fax::Mode::Pass) {
                const int b2 = ref[at + 1];
                fillColour(row, start, b2, white);
                a0 = b2;
                continue;
            }
            const int a1 = b1 + m.offset;
            if (a1 < start) {
                exact = false;  // a changing element left of a0: damaged data ends the row
                break;
            }
            fillColour(row, start, std::min(a1, width), white);
            a0 = a1;
            white = !white;
            changes.record(a1, width);
        } else if (m.mode == fax::Mode::Horizontal) {
            const int run1 = readRunSum(bits, white, width - start, idle);
            const std::int64_t after1 = run1 < 0 ? width : std::min<std::int64_t>(std::int64_t{start} + run1, width);
            const int run2 = run1 < 0 ? -1 : readRunSum(bits, !white, width - after1, idle);
            if (run1 < 0 || run2 < 0) continue;
            const int end1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + run1, width));
            const int end2 = static_cast<int>(std::min<std::int64_t>(std::int64_t{end1} + run2, width));
            fillColour(row, start, end1, white);
            fillColour(row, end1, end2, !white);
            changes.record(end1, width);
            changes.record(end2, width);
            a0 = end2;
        } else {
            // Uncompressed mode (the extension codes) is not decoded: the row ends white.
            exact = false;
            break;
        }
    }
    changes.finish(row, width, exact);
    return bits.position();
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
    std::vector<int> ref;
    changesOf(std::span<const std::uint8_t>(refLine.data(), bytes), width, ref);
    std::memset(row.data(), 0xFF, bytes);
    BitSource bits(data, fillOrder, bitPos);
    const std::int64_t end = decode2DRow(row, bits, width, ref, nullptr);
    std::memcpy(refLine.data(), row.data(), bytes);
    return end;
}

TFax2DDecoder::TFax2DDecoder(int width) : m_width(width) {
    m_reference.assign(3, std::max(width, 0));  // an all-white line has no changes
}

std::int64_t TFax2DDecoder::DecodeRow(std::span<std::uint8_t> row, std::span<const std::uint8_t> data, int fillOrder,
                                      std::int64_t bitPos) {
    if (!usable(row, m_width)) return bitPos;
    std::memset(row.data(), 0xFF, rowBytes(m_width));
    BitSource bits(data, fillOrder, bitPos);
    const std::int64_t end = decode2DRow(row, bits, m_width, m_reference, &m_current);
    std::swap(m_reference, m_current);
    return end;
}

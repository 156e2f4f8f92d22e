// The code tables of ITU-T T.4 (section 4.1: terminating, make-up and extended make-up
// codes; section 4.2: two-dimensional mode codes) kept as data in the standard's order,
// and the lookup tables the fax decoders index, derived from them at compile time.
// Building a lookup table fails to compile when two codes collide, so a mistyped code
// cannot slip in silently.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fax {

// One code as text, most significant bit first, with the run it stands for; makeRunLookup turns
// each into lookup slots, and any character other than '1' counts as a 0 bit.
struct RunCode {
    std::string_view bits;
    // Run length in pixels, from 0 to 2560, so it fits the uint16 of RunEntry.
    int run;
};

// White terminating codes (runs 0 to 63) and make-up codes (64 to 1728), T.4 tables 2 and 3.
inline constexpr RunCode kWhiteCodes[] = {
    {"00110101", 0}, {"000111", 1}, {"0111", 2}, {"1000", 3}, {"1011", 4}, {"1100", 5},
    {"1110", 6}, {"1111", 7}, {"10011", 8}, {"10100", 9}, {"00111", 10}, {"01000", 11},
    {"001000", 12}, {"000011", 13}, {"110100", 14}, {"110101", 15}, {"101010", 16},
    {"101011", 17}, {"0100111", 18}, {"0001100", 19}, {"0001000", 20}, {"0010111", 21},
    {"0000011", 22}, {"0000100", 23}, {"0101000", 24}, {"0101011", 25}, {"0010011", 26},
    {"0100100", 27}, {"0011000", 28}, {"00000010", 29}, {"00000011", 30}, {"00011010", 31},
    {"00011011", 32}, {"00010010", 33}, {"00010011", 34}, {"00010100", 35}, {"00010101", 36},
    {"00010110", 37}, {"00010111", 38}, {"00101000", 39}, {"00101001", 40}, {"00101010", 41},
    {"00101011", 42}, {"00101100", 43}, {"00101101", 44}, {"00000100", 45}, {"00000101", 46},
    {"00001010", 47}, {"00001011", 48}, {"01010010", 49}, {"01010011", 50}, {"01010100", 51},
    {"01010101", 52}, {"00100100", 53}, {"00100101", 54}, {"01011000", 55}, {"01011001", 56},
    {"01011010", 57}, {"01011011", 58}, {"01001010", 59}, {"01001011", 60}, {"00110010", 61},
    {"00110011", 62}, {"00110100", 63},
    {"11011", 64}, {"10010", 128}, {"010111", 192}, {"0110111", 256}, {"00110110", 320},
    {"00110111", 384}, {"01100100", 448}, {"01100101", 512}, {"01101000", 576},
    {"01100111", 640}, {"011001100", 704}, {"011001101", 768}, {"011010010", 832},
    {"011010011", 896}, {"011010100", 960}, {"011010101", 1024}, {"011010110", 1088},
    {"011010111", 1152}, {"011011000", 1216}, {"011011001", 1280}, {"011011010", 1344},
    {"011011011", 1408}, {"010011000", 1472}, {"010011001", 1536}, {"010011010", 1600},
    {"011000", 1664}, {"010011011", 1728},
};

// Black terminating and make-up codes, T.4 tables 2 and 3.
inline constexpr RunCode kBlackCodes[] = {
    {"0000110111", 0}, {"010", 1}, {"11", 2}, {"10", 3}, {"011", 4}, {"0011", 5},
    {"0010", 6}, {"00011", 7}, {"000101", 8}, {"000100", 9}, {"0000100", 10},
    {"0000101", 11}, {"0000111", 12}, {"00000100", 13}, {"00000111", 14},
    {"000011000", 15}, {"0000010111", 16}, {"0000011000", 17}, {"0000001000", 18},
    {"00001100111", 19}, {"00001101000", 20}, {"00001101100", 21}, {"00000110111", 22},
    {"00000101000", 23}, {"00000010111", 24}, {"00000011000", 25}, {"000011001010", 26},
    {"000011001011", 27}, {"000011001100", 28}, {"000011001101", 29}, {"000001101000", 30},
    {"000001101001", 31}, {"000001101010", 32}, {"000001101011", 33}, {"000011010010", 34},
    {"000011010011", 35}, {"000011010100", 36}, {"000011010101", 37}, {"000011010110", 38},
    {"000011010111", 39}, {"000001101100", 40}, {"000001101101", 41}, {"000011011010", 42},
    {"000011011011", 43}, {"000001010100", 44}, {"000001010101", 45}, {"000001010110", 46},
    {"000001010111", 47}, {"000001100100", 48}, {"000001100101", 49}, {"000001010010", 50},
    {"000001010011", 51}, {"000000100100", 52}, {"000000110111", 53}, {"000000111000", 54},
    {"000000100111", 55}, {"000000101000", 56}, {"000001011000", 57}, {"000001011001", 58},
    {"000000101011", 59}, {"000000101100", 60}, {"000001011010", 61}, {"000001100110", 62},
    {"000001100111", 63},
    {"0000001111", 64}, {"000011001000", 128}, {"000011001001", 192}, {"000001011011", 256},
    {"000000110011", 320}, {"000000110100", 384}, {"000000110101", 448},
    {"0000001101100", 512}, {"0000001101101", 576}, {"0000001001010", 640},
    {"0000001001011", 704}, {"0000001001100", 768}, {"0000001001101", 832},
    {"0000001110010", 896}, {"0000001110011", 960}, {"0000001110100", 1024},
    {"0000001110101", 1088}, {"0000001110110", 1152}, {"0000001110111", 1216},
    {"0000001010010", 1280}, {"0000001010011", 1344}, {"0000001010100", 1408},
    {"0000001010101", 1472}, {"0000001011010", 1536}, {"0000001011011", 1600},
    {"0000001100100", 1664}, {"0000001100101", 1728},
};

// Extended make-up codes shared by both colours (runs 1792 to 2560), T.4 table 4.
inline constexpr RunCode kExtendedCodes[] = {
    {"00000001000", 1792}, {"00000001100", 1856}, {"00000001101", 1920},
    {"000000010010", 1984}, {"000000010011", 2048}, {"000000010100", 2112},
    {"000000010101", 2176}, {"000000010110", 2240}, {"000000010111", 2304},
    {"000000011100", 2368}, {"000000011101", 2432}, {"000000011110", 2496},
    {"000000011111", 2560},
};

// Two-dimensional mode codes, T.4 table 5 (section 4.2.1.3.3).
enum class Mode : std::uint8_t { None, Pass, Horizontal, Vertical, Extension, EndOfLine };
// A mode code as text with what it selects; only the vertical modes carry a nonzero offset, from
// -3 to 3, which fits the int8 of ModeEntry.
struct ModeCode {
    std::string_view bits;
    Mode mode;
    int offset;  // a1 - b1 for the vertical modes
};
// Both extension codes select Mode::Extension but differ in length, so each gets its own slots and
// the decoder moves on by the length of the one matched.
inline constexpr ModeCode kModeCodes[] = {
    {"0001", Mode::Pass, 0},          {"001", Mode::Horizontal, 0},
    {"0000010", Mode::Vertical, -3},  {"000010", Mode::Vertical, -2},
    {"010", Mode::Vertical, -1},      {"1", Mode::Vertical, 0},
    {"011", Mode::Vertical, 1},       {"000011", Mode::Vertical, 2},
    {"0000011", Mode::Vertical, 3},   {"0000001111", Mode::Extension, 0},
    {"000000001111", Mode::Extension, 0}, {"000000000001", Mode::EndOfLine, 0},
};

// Every run code has fewer than 8 leading zeros and at most 13 bits, so the next 13 bits
// name it; patterns of 8 or more zeros are told apart by counting the zeros.
inline constexpr int kRunLookupBits = 13;
// The end-of-line code, at 12 bits, is the longest mode code, so a 12-bit window names any mode
// code and the mode table has 4096 slots.
inline constexpr int kModeLookupBits = 12;

// One slot of a run lookup, indexed by the next 13 bits: the decoder takes run from it and moves
// on by length bits, not by the window's 13.
struct RunEntry {
    std::uint8_t length = 0;  // 0: no code starts with these bits
    std::uint16_t run = 0;
};
// One slot of the mode lookup; a slot no code fills keeps length 0 and Mode::None.
struct ModeEntry {
    std::uint8_t length = 0;
    Mode mode = Mode::None;
    std::int8_t offset = 0;
};

// Reads the text as a binary number, most significant bit first: "1011" gives 1, 2, 5, then 11.
constexpr unsigned codeValue(std::string_view bits) {
    unsigned v = 0;
    for (char c : bits) v = (v << 1) | (c == '1' ? 1u : 0u);
    // Codes of at most 13 characters fit an unsigned without loss.
    return v;
}

// Fills every slot whose leading bits equal the code, so any lookup bits that start with it find
// it; for example white "1011" (run 4) in the 13-bit table has 9 spare bits, starts at 11 << 9 =
// 5632 and fills the 512 slots 5632 to 6143.
template <typename Entry, std::size_t N>
constexpr void fillCode(std::array<Entry, N>& table, int lookupBits, std::string_view bits, Entry entry) {
    const int spare = lookupBits - static_cast<int>(bits.size());
    // A throw reached during constant evaluation is not a constant expression, so the constexpr
    // tables that call this stop the build instead of throwing at run time.
    if (spare < 0) throw "code longer than the lookup";
    const unsigned first = codeValue(bits) << spare;
    for (unsigned i = 0; i < (1u << spare); ++i) {
        // A slot already taken means this code and an earlier one share a prefix or are equal;
        // checking before each write makes the outcome independent of the codes' order.
        if (table[first + i].length != 0) throw "two codes share a prefix";
        table[first + i] = entry;
    }
}

// Builds one colour's table from its own codes and then the extended codes both colours share, so
// an extended code clashing with either colour's codes is caught too.
template <std::size_t N>
constexpr std::array<RunEntry, 1u << kRunLookupBits> makeRunLookup(const RunCode (&codes)[N]) {
    // Value-initialised, so every slot starts with length 0, the no-code marker fillCode checks.
    std::array<RunEntry, 1u << kRunLookupBits> table{};
    for (const RunCode& c : codes)
        fillCode(table, kRunLookupBits, c.bits,
                 RunEntry{static_cast<std::uint8_t>(c.bits.size()), static_cast<std::uint16_t>(c.run)});
    for (const RunCode& c : kExtendedCodes)
        fillCode(table, kRunLookupBits, c.bits,
                 RunEntry{static_cast<std::uint8_t>(c.bits.size()), static_cast<std::uint16_t>(c.run)});
    return table;
}

// Same scheme over the 12-bit window for the two-dimensional mode codes.
constexpr std::array<ModeEntry, 1u << kModeLookupBits> makeModeLookup() {
    std::array<ModeEntry, 1u << kModeLookupBits> table{};
    for (const ModeCode& c : kModeCodes)
        fillCode(table, kModeLookupBits, c.bits,
                 ModeEntry{static_cast<std::uint8_t>(c.bits.size()), c.mode, static_cast<std::int8_t>(c.offset)});
    return table;
}

// Computed once at compile time; inline gives one object shared by every translation unit that
// includes this header.
inline constexpr auto kWhiteLookup = makeRunLookup(kWhiteCodes);
inline constexpr auto kBlackLookup = makeRunLookup(kBlackCodes);
inline constexpr auto kModeLookup = makeModeLookup();

}  // namespace fax

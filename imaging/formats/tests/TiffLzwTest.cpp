// The TIFF LZW decoder on hand-made code streams: table growth, the KwKwK case, strings
// that cross rows, and the damage that must end a strip instead of reaching outside it.
#include <gtest/gtest.h>

#include "imaging/formats/TiffLzw.h"
#include "imaging/formats/tests/FormatBytes.h"

using namespace parlune::test;

namespace {

std::vector<std::uint8_t> decodeRows(TTIFLZWDec& dec, int count) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i) {
        const auto row = dec.DecodeRow();
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Row by row and whole-strip decoding must agree; the result of either.
std::vector<std::uint8_t> rows(const Bytes& data, std::size_t rowLength, int count) {
    TTIFLZWDec byRow(data, rowLength);
    TTIFLZWDec whole(data, rowLength, static_cast<std::size_t>(count));
    const auto a = decodeRows(byRow, count);
    const auto b = decodeRows(whole, count + 1);  // one row more than announced comes out empty
    EXPECT_EQ(a, std::vector<std::uint8_t>(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(a.size())));
    EXPECT_EQ(std::vector<std::uint8_t>(b.end() - static_cast<std::ptrdiff_t>(rowLength), b.end()),
              std::vector<std::uint8_t>(rowLength, 0));
    return a;
}

}  // namespace

TEST(TiffLzw, LiteralsAndEndCode) {
    const Bytes data = packMsbFirst({{256, 9}, {'a', 9}, {'b', 9}, {257, 9}});
    EXPECT_EQ(rows(data, 2, 1), (std::vector<std::uint8_t>{'a', 'b'}));
}

TEST(TiffLzw, CodeEqualToNextCodeRepeatsThePreviousStringWithItsFirstByte) {
    // a, then 258 (not yet made) = "a" + "a".
    const Bytes data = packMsbFirst({{256, 9}, {'a', 9}, {258, 9}, {257, 9}});
    EXPECT_EQ(rows(data, 3, 1), (std::vector<std::uint8_t>{'a', 'a', 'a'}));
}

TEST(TiffLzw, StringsCrossingARowCarryTheirTailIntoTheNext) {
    // "ab", then 258 = "ab", 260 = "aba"? Build: a b 258(ab) 260(KwKwK: "ab"+"a") -> a b a b a b a
    const Bytes data = packMsbFirst({{256, 9}, {'a', 9}, {'b', 9}, {258, 9}, {260, 9}, {257, 9}});
    const auto out = rows(data, 3, 3);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'a', 'b', 'a', 'b', 'a', 'b', 'a', 0, 0}));
}

TEST(TiffLzw, CodeWidthGrowsOneEntryEarly) {
    // 253 literals after the first add entries 258..510; next code 511 switches to 10 bits.
    std::vector<std::pair<int, int>> codes{{256, 9}};
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < 254; ++i) {
        codes.emplace_back(i, 9);
        expected.push_back(static_cast<std::uint8_t>(i));
    }
    codes.emplace_back(7, 10);
    codes.emplace_back(258, 10);  // "\0\1"
    codes.emplace_back(257, 10);
    expected.push_back(7);
    expected.push_back(0);
    expected.push_back(1);
    EXPECT_EQ(rows(packMsbFirst(codes), expected.size(), 1), expected);
}

TEST(TiffLzw, DamageEndsTheStrip) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<std::uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"non-literal after clear", {{256, 9}, {300, 9}, {'a', 9}}, {0, 0}},
        {"code beyond next code", {{256, 9}, {'a', 9}, {400, 9}, {'b', 9}}, {'a', 0}},
        {"end code before the row is full", {{256, 9}, {'a', 9}, {257, 9}, {'b', 9}}, {'a', 0}},
        {"data ends", {{256, 9}, {'x', 9}}, {'x', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows(packMsbFirst(c.codes), 2, 1), c.expected);
    }
}

TEST(TiffLzw, FullTableTakesNoMoreEntries) {
    // Never clear: 4096 - 258 entries fill the table, then codes stay at 12 bits.
    std::vector<std::pair<int, int>> codes{{256, 9}};
    int next = 258, width = 9;
    std::size_t produced = 0;
    for (int i = 0; i < 5000; ++i) {
        codes.emplace_back(i % 256, width);
        ++produced;
        if (i > 0 && next < 4096) {
            ++next;
            if (next == 511) width = 10;
            else if (next == 1023) width = 11;
            else if (next == 2047) width = 12;
        }
    }
    codes.emplace_back(4095, 12);  // the last entry of the full table still decodes (into the next row)
    const auto out = rows(packMsbFirst(codes), produced, 1);
    for (std::size_t i = 0; i < produced; ++i) ASSERT_EQ(out[i], static_cast<std::uint8_t>(i % 256)) << i;
}

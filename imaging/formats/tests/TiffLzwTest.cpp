// The TIFF LZW decoder on hand-made code streams: table growth, the KwKwK case, strings
// that cross rows, and the damage that must end a strip instead of reaching outside it.
#include <gtest/gtest.h>

#include <map>
#include <random>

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

// A plain TIFF LZW encoder: it numbers its entries as the decoder will, one code later,
// widens the codes when the decoder does, and clears the table before it fills.
std::vector<std::pair<int, int>> encode(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::pair<int, int>> codes{{256, 9}};
    std::map<std::pair<int, int>, int> table;
    int next = 258, width = 9;
    bool first = true;  // the first code after a clear makes no entry in the decoder
    // decoderNext: the decoder's next free code once it has read this one.
    auto put = [&](int code, int decoderNext) {
        codes.emplace_back(code, width);
        if (first) {
            first = false;
            return;
        }
        if (decoderNext == 511) width = 10;
        else if (decoderNext == 1023) width = 11;
        else if (decoderNext == 2047) width = 12;
    };
    int string = bytes.at(0);
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        const auto found = table.find({string, bytes[i]});
        if (found != table.end()) {
            string = found->second;
            continue;
        }
        table[{string, bytes[i]}] = next++;
        put(string, next - 1);  // the decoder is one entry behind
        string = bytes[i];
        if (next == 4000) {
            codes.emplace_back(256, width);
            table.clear();
            next = 258;
            width = 9;
            first = true;
        }
    }
    put(string, next);
    codes.emplace_back(257, width);
    return codes;
}

}  // namespace

TEST(TiffLzw, EncodedPicturesComeBackWhole) {
    // Grainy rows, long runs (strings far longer than a machine word, and the KwKwK case)
    // and repeated patterns, over enough bytes to clear the table many times.
    std::mt19937 random(11);
    struct Case {
        const char* name;
        int alphabet;  // distinct byte values of the grain; 0 for runs and patterns
    };
    for (const Case c : {Case{"grain", 256}, Case{"few colours", 4}, Case{"runs and patterns", 0}}) {
        SCOPED_TRACE(c.name);
        const std::size_t rowLength = 301;
        const int count = 700;
        std::vector<std::uint8_t> picture;
        while (picture.size() < rowLength * count) {
            if (c.alphabet > 0) {
                picture.push_back(static_cast<std::uint8_t>(random() % static_cast<unsigned>(c.alphabet)));
            } else if (random() % 2 == 0) {
                picture.insert(picture.end(), random() % 3000, static_cast<std::uint8_t>(random()));
            } else {
                const std::vector<std::uint8_t> pattern = {1, 2, 3, static_cast<std::uint8_t>(random())};
                for (unsigned k = random() % 200; k > 0; --k) picture.insert(picture.end(), pattern.begin(), pattern.end());
            }
        }
        picture.resize(rowLength * count);
        EXPECT_EQ(rows(packMsbFirst(encode(picture)), rowLength, count), picture);
    }
}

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

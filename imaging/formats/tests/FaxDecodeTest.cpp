// The fax decoders on rows coded by hand from the T.4 code tables.
#include <gtest/gtest.h>

#include <string>

#include "imaging/formats/FaxDecode.h"
#include "imaging/formats/FaxTables.h"
#include "imaging/formats/tests/FormatBytes.h"

using namespace parlune::test;

namespace {

std::string runCode(bool white, int run) {
    for (const auto& c : white ? std::span<const fax::RunCode>(fax::kWhiteCodes) : std::span<const fax::RunCode>(fax::kBlackCodes))
        if (c.run == run) return std::string(c.bits);
    for (const auto& c : fax::kExtendedCodes)
        if (c.run == run) return std::string(c.bits);
    ADD_FAILURE() << "no code for run " << run;
    return {};
}

// A row as a string of 'w' and 'b' from a decoded bit row.
std::string pixels(const std::vector<std::uint8_t>& row, int width) {
    std::string s;
    for (int x = 0; x < width; ++x) s += ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 'w' : 'b';
    return s;
}

Bytes reversedBytes(Bytes b) {
    for (auto& v : b) {
        std::uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            if (v & (1 << i)) r |= static_cast<std::uint8_t>(0x80 >> i);
        v = r;
    }
    return b;
}

}  // namespace

TEST(FaxDecode, AllWhiteRowOfMakeUpAndTerminatingZero) {
    const Bytes data = bitString(runCode(true, 1728) + runCode(true, 0));
    std::vector<std::uint8_t> row(216, 0);
    const auto end = DecodeFaxLine1D(row, data, 1728, 1, 0);
    EXPECT_EQ(end, static_cast<std::int64_t>(runCode(true, 1728).size() + runCode(true, 0).size()));
    EXPECT_EQ(row, std::vector<std::uint8_t>(216, 0xFF));
}

TEST(FaxDecode, RowStartingBlackBeginsWithAWhiteRunOfZero) {
    const Bytes data = bitString(runCode(true, 0) + runCode(false, 3) + runCode(true, 2) + runCode(false, 5));
    std::vector<std::uint8_t> row(2, 0);
    DecodeFaxLine1D(row, data, 10, 1, 0);
    EXPECT_EQ(pixels(row, 10), "bbbwwbbbbb");
}

TEST(FaxDecode, LeadingEndOfLineIsIgnoredAndALaterOneWhitensTheRest) {
    const std::string eol = "000000000001";
    const Bytes data = bitString(eol + runCode(true, 2) + runCode(false, 2) + eol);
    std::vector<std::uint8_t> row(2, 0);
    DecodeFaxLine1D(row, data, 12, 1, 0);
    EXPECT_EQ(pixels(row, 12), "wwbbwwwwwwww");
}

TEST(FaxDecode, FillOrderTwoReadsTheBitReversedData) {
    const Bytes data = bitString(runCode(true, 5) + runCode(false, 64) + runCode(false, 7) + runCode(true, 4));
    std::vector<std::uint8_t> a(12, 0), b(12, 0);
    const auto endA = DecodeFaxLine1D(a, data, 90, 1, 0);
    const auto endB = DecodeFaxLine1D(b, reversedBytes(data), 90, 2, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(endA, endB);
    EXPECT_EQ(pixels(a, 90), std::string(5, 'w') + std::string(71, 'b') + std::string(14, 'w'));
}

TEST(FaxDecode, ModifiedHuffmanRowsAdvanceWholeBytes) {
    // Width 20: white 2, black 1, white 1, black 16 take 23 bits, so 3 bytes; the next
    // row starts on the next byte.
    const std::string row1 = runCode(true, 2) + runCode(false, 1) + runCode(true, 1) + runCode(false, 16);
    ASSERT_EQ(row1.size(), 23u);
    const std::string row2 = runCode(true, 20);
    const Bytes data = bitString(row1 + "0" + row2);
    std::vector<std::uint8_t> row(3, 0);
    const std::size_t used = DecodeFaxLineMH(row, data, 20, 1);
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(pixels(row, 20), "wwbwbbbbbbbbbbbbbbbb");
    DecodeFaxLineMH(row, std::span<const std::uint8_t>(data).subspan(used), 20, 1);
    EXPECT_EQ(pixels(row, 20), std::string(20, 'w'));
}

TEST(FaxDecode, TwoDimensionalRowsAgainstTheReferenceLine) {
    const int width = 16;
    std::vector<std::uint8_t> ref(2, 0xFF), row(2, 0);
    // All white against an all-white reference: a single V0.
    auto end = DecodeFaxLine2D(row, bitString("1"), width, 1, 0, ref);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(pixels(row, width), std::string(16, 'w'));
    // Horizontal: white 3, black 4; then V0 against the white rest of the reference.
    const Bytes h = bitString("001" + runCode(true, 3) + runCode(false, 4) + "1");
    DecodeFaxLine2D(row, h, width, 1, 0, ref);
    EXPECT_EQ(pixels(row, width), "wwwbbbbwwwwwwwww");
    EXPECT_EQ(pixels(ref, width), "wwwbbbbwwwwwwwww");  // the row became the reference
    // Next row: VR1 (black from 4), VL1 (white from 6), V0 to the end.
    DecodeFaxLine2D(row, bitString("011" "010" "1"), width, 1, 0, ref);
    EXPECT_EQ(pixels(row, width), "wwwwbbwwwwwwwwww");
    // Pass mode: the reference's black run is passed, the row stays white.
    DecodeFaxLine2D(row, bitString("0001" "1"), width, 1, 0, ref);
    EXPECT_EQ(pixels(row, width), std::string(16, 'w'));
}

TEST(FaxDecode, EndOfLineWithTagBitSwitchesToOneDimensional) {
    const int width = 8;
    std::vector<std::uint8_t> ref(1, 0xFF), row(1, 0);
    const Bytes data = bitString("000000000001" "1" + runCode(true, 2) + runCode(false, 6));
    DecodeFaxLine2D(row, data, width, 1, 0, ref);
    EXPECT_EQ(pixels(row, width), "wwbbbbbb");
    EXPECT_EQ(pixels(ref, width), "wwbbbbbb");
}

TEST(FaxDecode, GarbageNeverLeavesItsBuffers) {
    // Every byte pattern, decoded as every row kind, in both fill orders.
    for (int seed = 0; seed < 256; ++seed) {
        Bytes data(23);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(seed * 37 + i * (seed | 1));
        for (int order = 1; order <= 2; ++order) {
            std::vector<std::uint8_t> row(5), ref(5, 0xFF);
            std::int64_t pos = 0;
            for (int r = 0; r < 8; ++r) pos = DecodeFaxLine2D(row, data, 37, order, pos, ref);
            pos = 0;
            for (int r = 0; r < 8; ++r) pos = DecodeFaxLine1D(row, data, 37, order, pos);
            DecodeFaxLineMH(row, data, 37, order);
        }
    }
}

TEST(FaxDecode, StripDecoderMatchesTheRowByRowDecoder) {
    // Hand-made rows and garbage: the decoder that keeps the reference as changing elements
    // gives the same rows and bit positions as the one that reads the reference line.
    std::vector<Bytes> strips = {
        bitString("001" + runCode(true, 3) + runCode(false, 4) + "1" "011" "010" "1" "0001" "1" "000011" "1" "1"),
        bitString("000000000001" "1" + runCode(true, 2) + runCode(false, 6) + "000000000001" "0" "1" "0000010" "1"),
    };
    for (int seed = 0; seed < 64; ++seed) {
        Bytes data(40);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((seed * 131 + i * 29) ^ (i << seed % 7));
        strips.push_back(data);
    }
    for (int width : {8, 16, 37}) {
        for (const Bytes& data : strips) {
            TFax2DDecoder strip(width);
            const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
            std::vector<std::uint8_t> ref(bytes, 0xFF), a(bytes), b(bytes);
            std::int64_t posA = 0, posB = 0;
            for (int r = 0; r < 10; ++r) {
                posA = DecodeFaxLine2D(a, data, width, 1, posA, ref);
                posB = strip.DecodeRow(b, data, 1, posB);
                ASSERT_EQ(pixels(a, width), pixels(b, width)) << "width " << width << " row " << r;
                ASSERT_EQ(posA, posB);
            }
        }
    }
}

TEST(FaxDecode, CodesThatMoveNothingOnAreBoundedPerRow) {
    // A few leading end-of-line codes and zero-length runs are borne; a row of nothing
    // but them stops after a handful, where it is, and does not walk the rest of the data.
    const std::string eol = "000000000001";
    std::string few;
    for (int i = 0; i < 6; ++i) few += eol;
    const Bytes borne = bitString(few + runCode(true, 0) + runCode(false, 0) + runCode(true, 2) + runCode(false, 2));
    std::vector<std::uint8_t> row(1, 0);
    DecodeFaxLine1D(row, borne, 4, 1, 0);
    EXPECT_EQ(pixels(row, 4), "wwbb");

    std::string many;
    for (int i = 0; i < 1000; ++i) many += eol;
    const Bytes idle = bitString(many + runCode(false, 2));
    const auto end = DecodeFaxLine1D(row, idle, 4, 1, 0);
    EXPECT_EQ(pixels(row, 4), "wwww");
    EXPECT_LT(end, 100 * 12);

    // Two-dimensional: horizontal-mode runs far past the row's end are idle too.
    std::string past = "001";  // horizontal mode
    for (int i = 0; i < 1000; ++i) past += runCode(true, 2560);
    past += runCode(true, 0) + runCode(false, 0);
    std::vector<std::uint8_t> ref(1, 0xFF);
    const auto end2D = DecodeFaxLine2D(row, bitString(past), 4, 1, 0, ref);
    EXPECT_LT(end2D, 200 * 12);
}

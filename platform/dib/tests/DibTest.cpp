// The bitmap run-length decoder's tolerance rules, and the row reader over every format.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/dib/BmpRle.h"
#include "platform/dib/Dib.h"

using parlune::platform::decodeBmpRle;
using parlune::platform::DibFormat;
using parlune::platform::dibRowToBgr;

TEST(BmpRle, RunsLiteralsDeltaAndEndsBehaveAsDocumented) {
    // 4 x 3 picture, 8 bits: row 0 (bottom) "1 1 . .", a delta to (1, 2), literal "7 8".
    const std::uint8_t codes[] = {2, 1, 0, 0, 0, 2, 1, 1, 0, 3, 7, 8, 9, 0, 0, 1, 5, 5};
    std::vector<std::uint8_t> out(4 * 3, 0xEE);
    std::fill(out.begin(), out.end(), 0);
    EXPECT_TRUE(decodeBmpRle(codes, 8, 4, 3, 4, out));
    const std::vector<std::uint8_t> want = {1, 1, 0, 0, 0, 0, 0, 0, 0, 7, 8, 9};
    EXPECT_EQ(out, want);

    // Data ending inside a literal keeps what arrived and reports the early end.
    const std::uint8_t cut[] = {0, 4, 3, 4};
    std::vector<std::uint8_t> out2(4, 0);
    EXPECT_FALSE(decodeBmpRle(cut, 8, 4, 1, 4, out2));
    EXPECT_EQ(out2, (std::vector<std::uint8_t>{3, 4, 0, 0}));

    // RLE4 alternates the nibbles of a run; a run of 255 is clipped to the row.
    const std::uint8_t nibbles[] = {255, 0x12, 0, 1};
    std::vector<std::uint8_t> out3(4, 0);
    EXPECT_TRUE(decodeBmpRle(nibbles, 4, 5, 1, 4, out3));
    EXPECT_EQ(out3, (std::vector<std::uint8_t>{0x12, 0x12, 0x10, 0}));

    // Deltas far past the picture end decoding without touching anything.
    const std::uint8_t far[] = {0, 2, 255, 255, 0, 2, 255, 255, 1, 9};
    std::vector<std::uint8_t> out4(4, 0);
    EXPECT_TRUE(decodeBmpRle(far, 8, 4, 1, 4, out4));
    EXPECT_EQ(out4, (std::vector<std::uint8_t>(4, 0)));
}

TEST(DibRows, EveryFormatReadsAsBlueGreenRed) {
    const std::vector<RGBQUAD> palette = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    struct Case {
        DibFormat format;
        std::vector<std::uint8_t> row;
        int x0;
        std::vector<std::uint8_t> expected;  // blue, green, red of two pixels
    };
    const Case cases[] = {
        {DibFormat::Indexed1, {0b01000000}, 0, {1, 2, 3, 4, 5, 6}},
        {DibFormat::Indexed4, {0x12, 0x0F}, 1, {7, 8, 9, 1, 2, 3}},
        // Index 15 lies past the three entries: black.
        {DibFormat::Indexed4, {0x2F}, 0, {7, 8, 9, 0, 0, 0}},
        {DibFormat::Indexed8, {2, 1}, 0, {7, 8, 9, 4, 5, 6}},
        // 0RRRRRGGGGGBBBBB: full red, then full blue.
        {DibFormat::Rgb555, {0x00, 0x7C, 0x1F, 0x00}, 0, {0, 0, 255, 255, 0, 0}},
        // RRRRRGGGGGGBBBBB: full green, then one step of each channel (widened, not scaled).
        {DibFormat::Rgb565, {0xE0, 0x07, 0x21, 0x08}, 0, {0, 255, 0, 8, 4, 8}},
        {DibFormat::Bgr24, {1, 2, 3, 4, 5, 6}, 0, {1, 2, 3, 4, 5, 6}},
        {DibFormat::Bgrx32, {1, 2, 3, 99, 4, 5, 6, 99}, 0, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(6, 0xEE);
        dibRowToBgr(c.format, c.row.data(), palette, c.x0, 2, out.data());
        EXPECT_EQ(out, c.expected) << "format " << static_cast<int>(c.format);
    }
}

// The PCX reader on files built from a header and hand-coded lines: resolution, the
// palettes, the four sample layouts, run-length details and the damage it refuses or bears.
#include <gtest/gtest.h>

#include "imaging/formats/PcxFilter.h"
#include "imaging/formats/tests/FormatBytes.h"

using namespace parlune::test;

namespace {

Bytes header(int bits, int planes, int width, int height, int bytesPerLine, int encoding = 1, int xDpi = 72,
             int yDpi = 72) {
    Bytes h(128, 0);
    h[0] = 10;
    h[1] = 5;
    h[2] = static_cast<std::uint8_t>(encoding);
    h[3] = static_cast<std::uint8_t>(bits);
    auto word = [&](std::size_t at, int v) {
        h[at] = static_cast<std::uint8_t>(v);
        h[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    word(4, 0);
    word(6, 0);
    word(8, width - 1);
    word(10, height - 1);
    word(12, xDpi);
    word(14, yDpi);
    for (int i = 0; i < 16; ++i) {  // colour i of the header palette: (16 i, 1, 2)
        h[16 + i * 3] = static_cast<std::uint8_t>(i * 16);
        h[17 + i * 3] = 1;
        h[18 + i * 3] = 2;
    }
    h[65] = static_cast<std::uint8_t>(planes);
    word(66, bytesPerLine);
    return h;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::unique_ptr<TBitmap> read(const Bytes& file, int& xDpi, int& yDpi) {
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    stream.SetPosition(0);
    return ReadPcxStream(stream, xDpi, yDpi, stream.Size());
}

std::unique_ptr<TBitmap> read(const Bytes& file) {
    int x = 0, y = 0;
    return read(file, x, y);
}

std::string failure(const Bytes& file) {
    try {
        read(file);
    } catch (const EInvalidGraphic& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(PcxReader, ResolutionFallsBackToTheScreenWhenEitherIsZero) {
    int x = 0, y = 0;
    ASSERT_NE(read(join({header(8, 3, 1, 1, 1, 0, 300, 0), Bytes{1, 2, 3}}), x, y), nullptr);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    ASSERT_NE(read(join({header(8, 3, 1, 1, 1, 0, 300, 150), Bytes{1, 2, 3}}), x, y), nullptr);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 150);
}

TEST(PcxReader, PaletteIsTheLastBytesEvenWithoutItsMarker) {
    Bytes palette(768, 0);
    palette[5 * 3] = 0x11;
    palette[5 * 3 + 1] = 0x22;
    palette[5 * 3 + 2] = 0x33;
    const auto bmp = read(join({header(8, 1, 2, 1, 2), Bytes{5, 0xC1, 5, 0x99}, palette}));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x112233u);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x112233u);
}

TEST(PcxReader, FourBitPixelsTakeTheHighNibbleFirst) {
    // Width 3 from two bytes: 0x12 gives colours 1, 2; 0x3F gives 3 (the low nibble unused).
    const auto bmp = read(join({header(4, 1, 3, 1, 2, 0), Bytes{0x12, 0x3F}}));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x100102u);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x200102u);
    EXPECT_EQ(pixelAt(*bmp, 2, 0), 0x300102u);
}

TEST(PcxReader, OneBitRowsOfOddWidth) {
    const auto bmp = read(join({header(1, 1, 10, 1, 2, 0), Bytes{0xA5, 0x40}}));
    ASSERT_NE(bmp, nullptr);
    const char* expected = "wbwbbwbwbw";
    for (int x = 0; x < 10; ++x) EXPECT_EQ(pixelAt(*bmp, x, 0), expected[x] == 'w' ? 0xFFFFFFu : 0u) << x;
}

TEST(PcxReader, ThreePlanesAreRedGreenBlueLines) {
    const auto bmp = read(join({header(8, 3, 2, 1, 2), Bytes{0xC2, 0x10, 0x20, 0x21, 0xC2, 0x30}}));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x102030u);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x102130u);
}

TEST(PcxReader, RunLengthDetails) {
    // 0xC0 writes nothing and consumes its value. A run past the end of a plane line goes
    // on into the next plane line, of the same row or of the next one.
    const auto bmp = read(join({header(8, 3, 2, 2, 2),
                                Bytes{0xC0, 0x77, 0xC5, 0x10,   // red and green of row 0, blue of pixel 0
                                      0xC2, 0x30,               // blue of pixel 1, red of pixel 0 in row 1
                                      0x40, 0xC2, 0x41, 0xC2, 0x50}}));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x101010u);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x101030u);
    EXPECT_EQ(pixelAt(*bmp, 0, 1), 0x304150u);
    EXPECT_EQ(pixelAt(*bmp, 1, 1), 0x404150u);

    // One plane: a run carried over a whole row and into the next, past the pad byte.
    Bytes palette(768, 0);
    for (int i = 0; i < 256; ++i) palette[3 * i] = static_cast<std::uint8_t>(i);
    const auto one = read(join({header(8, 1, 3, 3, 4), Bytes{0xC8, 7, 1, 2, 3, 0}, palette}));
    ASSERT_NE(one, nullptr);
    const std::uint32_t expected[3][3] = {{0x070000, 0x070000, 0x070000}, {0x070000, 0x070000, 0x070000},
                                          {0x010000, 0x020000, 0x030000}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(pixelAt(*one, x, y), expected[y][x]) << x << "," << y;
}

TEST(PcxReader, DataEndingEarlyLeavesTheRestBlack) {
    const auto bmp = read(join({header(8, 3, 1, 3, 1, 0), Bytes{9, 9, 9, 8, 8}}));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x090909u);
    EXPECT_EQ(pixelAt(*bmp, 0, 1), 0u);
    EXPECT_EQ(pixelAt(*bmp, 0, 2), 0u);
}

TEST(PcxReader, RefusedHeaders) {
    struct Case {
        const char* name;
        Bytes file;
    };
    Bytes manufacturer = header(8, 3, 1, 1, 1);
    manufacturer[0] = 11;
    Bytes reversed = header(8, 3, 1, 1, 1);
    reversed[4] = 5;  // Xmin 5 > Xmax 0
    const std::vector<Case> cases = {
        {"manufacturer", manufacturer},
        {"16 bits", header(16, 1, 1, 1, 2)},
        {"one plane of 2 bits", join({header(2, 1, 4, 1, 1), Bytes{0x1B}})},
        {"one plane of 7 bits", join({header(7, 1, 1, 1, 1), Bytes(769, 1)})},
        {"four 1-bit planes (16-colour EGA)", join({header(1, 4, 8, 1, 1), Bytes(4, 0)})},
        {"four 8-bit planes (red, green, blue, alpha)", join({header(8, 4, 2, 1, 2), Bytes(8, 0x40)})},
        {"two 8-bit planes", join({header(8, 2, 2, 1, 2), Bytes(4, 0x40)})},
        // Narrow enough that its plane lines are as long as three 8-bit ones would be.
        {"three 1-bit planes (8 colours)", join({header(1, 3, 2, 1, 2), Bytes(6, 0x40)})},
        {"three 4-bit planes", join({header(4, 3, 2, 1, 2), Bytes(6, 0x40)})},
        {"encoding 2", header(8, 3, 1, 1, 1, 2)},
        {"Xmax below Xmin", reversed},
        {"bytes per line too small", join({header(8, 3, 4, 1, 2), Bytes(12, 0)})},
        {"256 colours without room for the palette", join({header(8, 1, 2, 1, 2), Bytes{1, 2}})},
        {"header cut short", Bytes(100, 10)},
        {"above the picture cap", header(8, 3, 65535, 65535, 65535)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.file), "unrecognized PCX");
    }
}

TEST(PcxReader, PicturesFarLargerThanTheDataCouldFillAreRefused) {
    // A run of two bytes gives at most 63; the header alone must not make the reader
    // build a picture of hundreds of megabytes.
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"run-length 16384 x 16384 in 8 bytes", join({header(8, 3, 16384, 16384, 16384), Bytes(8, 0xC1)}), false},
        {"raw 4096 x 4096 in 8 bytes", join({header(8, 3, 4096, 4096, 4096, 0), Bytes(8, 0)}), false},
        {"run-length 100 x 100, a quarter there", join({header(8, 3, 100, 100, 100), Bytes(250, 0xFF)}), true},
        {"raw 20 x 20, a sixteenth there", join({header(8, 3, 20, 20, 20, 0), Bytes(75, 0)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loads) {
            const auto bmp = read(c.file);
            ASSERT_NE(bmp, nullptr);
            EXPECT_EQ(bmp->Width(), bmp->Height());
        } else {
            EXPECT_EQ(failure(c.file), "unrecognized PCX");
        }
    }
}

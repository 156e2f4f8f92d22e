// The TIFF reader on small files built tag by tag: tag storage in both byte orders, the
// chain of directories, strips, resolution, sample layouts and the files it refuses.
#include <gtest/gtest.h>

#include "imaging/formats/TiffFilter.h"
#include "imaging/formats/tests/FormatBytes.h"

using namespace parlune::test;

namespace {

enum : std::uint16_t { kShort = 3, kLong = 4, kRational = 5 };

// A grey picture of width x height (8 bits, BlackIsZero) with the given rows per strip.
TiffBuilder grey8(bool big, int width, int height, const Bytes& pixels) {
    TiffBuilder b(big);
    b.tag(256, kShort, {static_cast<std::uint32_t>(width)})
        .tag(257, kShort, {static_cast<std::uint32_t>(height)})
        .tag(258, kShort, {8})
        .tag(262, kShort, {1})
        .strip(pixels);
    return b;
}

std::string message(const Bytes& file) {
    try {
        readTiffBytes(file);
    } catch (const EInvalidGraphic& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(TiffReader, BigEndianShortSamplesPerPixelReadsThree) {
    TiffBuilder b(true);
    b.tag(256, kShort, {2}).tag(257, kShort, {1}).tag(258, kShort, {8, 8, 8}).tag(262, kShort, {2})
        .tag(277, kShort, {3}).strip({10, 20, 30, 40, 50, 60});
    const auto bmp = readTiffBytes(b.build());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x0A141Eu);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x28323Cu);
}

TEST(TiffReader, ValuesThatFitFourBytesLiveInTheEntry) {
    // Two SHORTs of BitsPerSample (4 bytes) stand in the entry; a reader taking them as an
    // offset would read elsewhere and fail.
    for (bool big : {false, true}) {
        TiffBuilder b(big);
        b.tag(256, kShort, {1}).tag(257, kShort, {1}).tag(258, kShort, {8, 8}).tag(262, kShort, {1})
            .tag(277, kShort, {1}).strip({77});
        const auto bmp = readTiffBytes(b.build());
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x4D4D4Du);
    }
}

TEST(TiffReader, BitsPerSampleMustAgree) {
    TiffBuilder b;
    b.tag(256, kShort, {1}).tag(257, kShort, {1}).tag(258, kShort, {8, 8, 16}).tag(262, kShort, {2})
        .tag(277, kShort, {3}).strip({1, 2, 3, 4});
    EXPECT_EQ(message(b.build()), "Invalid TIFF stream");
}

TEST(TiffReader, ThreeDirectoriesCountThreePages) {
    const Bytes file = grey8(false, 2, 1, {5, 6}).build(3);
    int pages = 0, x = 0, y = 0;
    const auto bmp = readTiffBytes(file, 0, pages, x, y);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(readTiffBytes(file, 3, pages, x, y), nullptr);
    EXPECT_NE(readTiffBytes(file, 2, pages, x, y), nullptr);
}

TEST(TiffReader, ADirectoryChainThatLoopsEnds) {
    TiffBuilder b = grey8(false, 2, 1, {5, 6});
    const Bytes plain = b.build();
    const std::uint32_t first = plain[4] | plain[5] << 8 | plain[6] << 16 | std::uint32_t{plain[7]} << 24;
    const Bytes loop = b.buildWithNext(first);
    int pages = 0, x = 0, y = 0;
    EXPECT_NE(readTiffBytes(loop, 0, pages, x, y), nullptr);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(readTiffBytes(loop, 1, pages, x, y), nullptr);
}

TEST(TiffReader, RowsPerStripMissingOrAllOnesMeansOneStrip) {
    for (std::uint32_t rps : {0u, 0xFFFFFFFFu}) {
        TiffBuilder b = grey8(false, 1, 3, {1, 2, 3});
        if (rps) b.tag(278, kLong, {rps});
        const auto bmp = readTiffBytes(b.build());
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(pixelAt(*bmp, 0, 2), 0x030303u);
    }
}

TEST(TiffReader, Resolution) {
    struct Case {
        std::vector<std::uint32_t> unit;
        std::vector<std::uint32_t> x;
        int dpi;
    };
    const std::vector<Case> cases = {
        {{3}, {100, 1}, 254}, {{2}, {72, 1}, 72}, {{1}, {150, 2}, 75}, {{2}, {}, 0}, {{5}, {300, 1}, 0},
        {{2}, {72, 0}, 72}, {{3}, {0xFFFFFFFFu, 1}, 0},
    };
    for (const Case& c : cases) {
        TiffBuilder b = grey8(false, 1, 1, {9});
        b.tag(296, kShort, c.unit);
        if (!c.x.empty()) b.tag(282, kRational, c.x).tag(283, kRational, c.x);
        int pages = 0, x = -1, y = -1;
        ASSERT_NE(readTiffBytes(b.build(), 0, pages, x, y), nullptr);
        EXPECT_EQ(x, c.dpi);
        EXPECT_EQ(y, c.dpi);
    }
}

TEST(TiffReader, FourBitGreyTakesTheHighNibbleFirstAndSpansBlackToWhite) {
    // Photometric 1 (0 is black) and 0 (0 is white): levels 0, 8 and 15 of sixteen.
    for (const std::uint32_t photometric : {1u, 0u}) {
        SCOPED_TRACE(photometric);
        TiffBuilder b;
        b.tag(256, kShort, {4}).tag(257, kShort, {1}).tag(258, kShort, {4}).tag(262, kShort, {photometric})
            .strip({0x0F, 0xF8});
        const auto bmp = readTiffBytes(b.build());
        ASSERT_NE(bmp, nullptr);
        const auto grey = [&](std::uint32_t level) {
            const std::uint32_t g = photometric == 1 ? level * 17 : 255 - level * 17;
            return g * 0x010101u;
        };
        EXPECT_EQ(pixelAt(*bmp, 0, 0), grey(0));
        EXPECT_EQ(pixelAt(*bmp, 1, 0), grey(15));
        EXPECT_EQ(pixelAt(*bmp, 2, 0), grey(15));
        EXPECT_EQ(pixelAt(*bmp, 3, 0), grey(8));
    }
}

TEST(TiffReader, PlanarStripsComeFromEachPlane) {
    // Two rows, one row per strip: strips 0, 1 red; 2, 3 green; 4, 5 blue.
    TiffBuilder b;
    b.tag(256, kShort, {1}).tag(257, kShort, {2}).tag(258, kShort, {8, 8, 8}).tag(262, kShort, {2})
        .tag(277, kShort, {3}).tag(278, kShort, {1}).tag(284, kShort, {2});
    for (std::uint8_t v : {0x11, 0x12, 0x21, 0x22, 0x31, 0x32}) b.strip({v});
    const auto bmp = readTiffBytes(b.build());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x112131u);
    EXPECT_EQ(pixelAt(*bmp, 0, 1), 0x122232u);
}

TEST(TiffReader, PackBitsNoOpHeaderIsSkipped) {
    TiffBuilder b = grey8(false, 4, 1, {0x80, 0x01, 7, 8, 0xFF, 9});
    b.tag(259, kShort, {32773});
    const auto bmp = readTiffBytes(b.build());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x070707u);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x080808u);
    EXPECT_EQ(pixelAt(*bmp, 3, 0), 0x090909u);
}

TEST(TiffReader, BilevelBitsFollowThePhotometric) {
    // Uncompressed 1-bit data: WhiteIsZero inverts (0 is white), BlackIsZero copies.
    for (std::uint32_t photometric : {0u, 1u}) {
        TiffBuilder b;
        b.tag(256, kShort, {8}).tag(257, kShort, {1}).tag(258, kShort, {1}).tag(262, kShort, {photometric}).strip({0xF0});
        const auto bmp = readTiffBytes(b.build());
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bmp->PixelFormat(), pf1bit);
        const std::uint32_t left = photometric == 0 ? 0 : 0xFFFFFF;
        EXPECT_EQ(pixelAt(*bmp, 0, 0), left);
        EXPECT_EQ(pixelAt(*bmp, 7, 0), 0xFFFFFFu - left);
    }
}

TEST(TiffReader, RefusedFiles) {
    struct Case {
        const char* name;
        Bytes file;
    };
    TiffBuilder noMap;
    noMap.tag(256, kShort, {2}).tag(257, kShort, {1}).tag(258, kShort, {8}).tag(262, kShort, {3}).strip({0, 1});
    TiffBuilder shortMap = noMap;
    shortMap.tag(320, kShort, std::vector<std::uint32_t>(3 * 255, 0xFFFF));
    TiffBuilder tiled;
    tiled.tag(256, kShort, {2}).tag(257, kShort, {1}).tag(258, kShort, {8}).tag(262, kShort, {1});
    TiffBuilder jpeg = grey8(false, 2, 1, {1, 2});
    jpeg.tag(259, kShort, {7});
    TiffBuilder sixteen;
    sixteen.tag(256, kShort, {1}).tag(257, kShort, {1}).tag(258, kShort, {16}).tag(262, kShort, {1}).strip({1, 2});
    // 8-bit RGB with an alpha sample (extra sample 2, unassociated alpha): not decoded.
    TiffBuilder rgba;
    rgba.tag(256, kShort, {1}).tag(257, kShort, {1}).tag(258, kShort, {8, 8, 8, 8}).tag(262, kShort, {2})
        .tag(277, kShort, {4}).tag(338, kShort, {2}).strip({1, 2, 3, 255});
    TiffBuilder noWidth;
    noWidth.tag(257, kShort, {1}).tag(258, kShort, {8}).tag(262, kShort, {1}).strip({1});
    TiffBuilder huge;
    huge.tag(256, kLong, {1u << 20}).tag(257, kLong, {1u << 20}).tag(258, kShort, {8}).tag(262, kShort, {1}).strip({1});
    const std::vector<Case> cases = {
        {"byte order", Bytes{'I', 'M', 42, 0, 8, 0, 0, 0}},
        {"palette without a colour map", noMap.build()},
        {"palette with a short colour map", shortMap.build()},
        {"tiled", tiled.build()},
        {"unknown compression", jpeg.build()},
        {"16-bit samples", sixteen.build()},
        {"RGB with alpha", rgba.build()},
        {"no width", noWidth.build()},
        {"above the picture cap", huge.build()},
        {"header only", Bytes{'I', 'I', 42, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(message(c.file), "unrecognized TIFF");
    }
}

TEST(TiffReader, StripsOutsideTheFileLeaveTheirRowsBlack) {
    TiffBuilder b = grey8(false, 2, 2, {200, 201});
    b.tag(278, kShort, {1});
    Bytes file = b.build();
    // The only strip covers row 0; row 1 has none. Then a strip far past the end of the file.
    const auto bmp = readTiffBytes(file);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0xC9C9C9u);
    EXPECT_EQ(pixelAt(*bmp, 0, 1), 0u);

    TiffBuilder farNoStrips;
    farNoStrips.tag(256, kShort, {2}).tag(257, kShort, {1}).tag(258, kShort, {8}).tag(262, kShort, {1})
        .tag(273, kLong, {0x7FFFFFF0}).tag(279, kLong, {0xFFFFFFFF});
    const auto outside = readTiffBytes(farNoStrips.build());
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(pixelAt(*outside, 0, 0), 0u);
}

TEST(TiffReader, MissingStripByteCountsRunsToTheEndOfTheFile) {
    TiffBuilder b;
    b.tag(256, kShort, {2}).tag(257, kShort, {1}).tag(258, kShort, {8}).tag(262, kShort, {1})
        .tag(273, kLong, {8});
    Bytes file = b.build();
    // The directory starts at 8; put the pixels after it instead and point there.
    file.push_back(0x33);
    file.push_back(0x44);
    const std::uint32_t at = static_cast<std::uint32_t>(file.size() - 2);
    // StripOffsets is the only LONG with count 1: patch its value field.
    for (std::size_t i = 10; i + 12 <= file.size(); i += 12) {
        if (file[i] == 0x11 && file[i + 1] == 0x01) {
            for (int k = 0; k < 4; ++k) file[i + 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(at >> (8 * k));
            break;
        }
    }
    const auto bmp = readTiffBytes(file);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x333333u);
    EXPECT_EQ(pixelAt(*bmp, 1, 0), 0x444444u);
}

TEST(TiffReader, ReversedBitOrderWithManyOverlappingStripsLoads) {
    // Thirty thousand one-row strips, each running from the start to the end of the file:
    // the bytes of the file are turned round once, not once per strip.
    constexpr std::uint32_t kRows = 30000;
    TiffBuilder b;
    b.tag(256, kShort, {1}).tag(257, kShort, {kRows}).tag(258, kShort, {8}).tag(262, kShort, {1})
        .tag(266, kShort, {2}).tag(278, kShort, {1}).tag(273, kShort, std::vector<std::uint32_t>(kRows, 0));
    const auto bmp = readTiffBytes(b.build());
    ASSERT_NE(bmp, nullptr);
    // Every row is the file's first byte, 'I' (0x49), with its bits turned round: 0x92.
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x929292u);
    EXPECT_EQ(pixelAt(*bmp, 0, kRows - 1), 0x929292u);
}

TEST(TiffReader, StripTableIsReadBeforeTheBitsAreTurnedRound) {
    // FillOrder 2 with the strip's offset and count stored outside the entries (two
    // strips, so LONG pairs): the table must be read in the file's own bit order.
    TiffBuilder b;
    b.tag(256, kShort, {1}).tag(257, kShort, {2}).tag(258, kShort, {8}).tag(262, kShort, {1})
        .tag(266, kShort, {2}).tag(278, kShort, {1}).strip({0x01}).strip({0x80});
    const auto bmp = readTiffBytes(b.build());
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(pixelAt(*bmp, 0, 0), 0x808080u);
    EXPECT_EQ(pixelAt(*bmp, 0, 1), 0x010101u);
}

TEST(TiffReader, PagesFarLargerThanTheFileCouldFillAreRefused) {
    // A few bytes of directory must not make the reader build and walk a picture of
    // hundreds of megabytes; each compression is given what it could expand to.
    struct Case {
        const char* name;
        std::uint32_t width, height, bits, compression;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"uncompressed 16384 x 16384", 16384, 16384, 8, 1, false},
        {"uncompressed, a sixteenth there", 40, 40, 8, 1, true},
        {"PackBits 16384 x 16384", 16384, 16384, 8, 32773, false},
        {"PackBits 300 x 300", 300, 300, 8, 32773, true},
        {"LZW 16384 x 16384", 16384, 16384, 8, 5, false},
        {"LZW 600 x 600", 600, 600, 8, 5, true},
        {"fax one pixel wide, 2^28 rows", 1, 1u << 28, 1, 4, false},
        {"fax 1728 x 2200", 1728, 2200, 1, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TiffBuilder b;
        b.tag(256, kLong, {c.width}).tag(257, kLong, {c.height}).tag(258, kShort, {c.bits})
            .tag(259, kShort, {c.compression}).tag(262, kShort, {c.bits == 1 ? 0u : 1u}).strip(Bytes(16, 0));
        if (c.loads) {
            const auto bmp = readTiffBytes(b.build());
            ASSERT_NE(bmp, nullptr);
            EXPECT_EQ(bmp->Height(), static_cast<int>(c.height));
        } else {
            EXPECT_EQ(message(b.build()), "unrecognized TIFF");
        }
    }
}

namespace {

// A one-row-per-strip page whose strips all start on the same bytes, put at the end of
// the file; with no StripByteCounts each strip runs to the end of the file.
Bytes sharedStrips(std::uint32_t width, std::uint32_t rows, std::uint32_t bits, std::uint32_t compression,
                   const Bytes& shared) {
    auto with = [&](std::uint32_t at) {
        TiffBuilder b;
        b.tag(256, kShort, {width}).tag(257, kShort, {rows}).tag(258, kShort, {bits}).tag(259, kShort, {compression})
            .tag(262, kShort, {bits == 1 ? 0u : 1u}).tag(278, kShort, {1})
            .tag(273, kLong, std::vector<std::uint32_t>(rows, at));
        return b.build();
    };
    Bytes file = with(with(0).size());
    file.insert(file.end(), shared.begin(), shared.end());
    return file;
}

Bytes repeated(std::initializer_list<std::uint8_t> pattern, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), pattern);
    return out;
}

}  // namespace

TEST(TiffReader, StripsSharingBytesThatMoveNothingOnEachEndEarly) {
    // Thousands of strips over the same tens of kilobytes of codes that produce no pixel
    // (clear codes, no-op headers, end-of-line codes, zeros): each strip gives up after a
    // few such codes instead of walking the shared bytes to their end, so the page loads
    // in the time of its pixels. The rows hold what damaged data leaves: black for the
    // byte-oriented codings, white for fax.
    struct Case {
        const char* name;
        std::uint32_t width, bits, compression;
        Bytes shared;
        std::uint32_t pixel;
    };
    const std::vector<Case> cases = {
        // The LZW clear code 256 in 9 bits, eight times over in 9 bytes.
        {"LZW clear codes", 1, 8, 5, repeated({0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}, 4000), 0},
        {"PackBits no-ops", 1, 8, 32773, Bytes(36000, 0x80), 0},
        {"G4 zeros", 2048, 1, 4, Bytes(36000, 0), 0xFFFFFF},
        {"T4 end-of-line codes", 2048, 1, 3, repeated({0x00, 0x10, 0x01}, 12000), 0xFFFFFF},
        {"MH end-of-line codes", 2048, 1, 2, repeated({0x00, 0x10, 0x01}, 12000), 0xFFFFFF},
    };
    constexpr std::uint32_t kRows = 12000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bmp = readTiffBytes(sharedStrips(c.width, kRows, c.bits, c.compression, c.shared));
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(pixelAt(*bmp, 0, 0), c.pixel);
        EXPECT_EQ(pixelAt(*bmp, static_cast<int>(c.width) - 1, kRows - 1), c.pixel);
    }
}

TEST(TiffReader, AStripStillDecodesAfterAFewIdleCodes) {
    // Two clear codes in a row, then the literal 0x41 and the end code: a writer's
    // stutter, not damage. And a PackBits row behind three no-op headers.
    TiffBuilder lzw = grey8(false, 1, 1, packMsbFirst({{256, 9}, {256, 9}, {0x41, 9}, {257, 9}}));
    lzw.tag(259, kShort, {5});
    const auto a = readTiffBytes(lzw.build());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pixelAt(*a, 0, 0), 0x414141u);

    TiffBuilder packed = grey8(false, 2, 1, {0x80, 0x80, 0x80, 0x01, 0x12, 0x34});
    packed.tag(259, kShort, {32773});
    const auto b = readTiffBytes(packed.build());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(pixelAt(*b, 0, 0), 0x121212u);
    EXPECT_EQ(pixelAt(*b, 1, 0), 0x343434u);
}

TEST(TiffReader, RgbRowsOfEveryWidthKeepEachPixelsColours) {
    // Widths below, at and past a group of four pixels, with a ragged tail.
    for (int width = 1; width <= 9; ++width) {
        SCOPED_TRACE(width);
        const int height = 2;
        Bytes pixels;
        for (int i = 0; i < width * height * 3; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 5 + 3));
        TiffBuilder b(false);
        b.tag(256, kShort, {static_cast<std::uint32_t>(width)}).tag(257, kShort, {static_cast<std::uint32_t>(height)})
            .tag(258, kShort, {8, 8, 8}).tag(262, kShort, {2}).tag(277, kShort, {3}).strip(pixels);
        const auto bmp = readTiffBytes(b.build());
        ASSERT_NE(bmp, nullptr);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::size_t at = static_cast<std::size_t>((y * width + x) * 3);
                const std::uint32_t expected = std::uint32_t{pixels[at]} << 16 | std::uint32_t{pixels[at + 1]} << 8 | pixels[at + 2];
                EXPECT_EQ(pixelAt(*bmp, x, y), expected) << x << "," << y;
            }
    }
}

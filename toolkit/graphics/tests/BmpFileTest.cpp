// Windows bitmap files: every header version, depth and compression against Pillow's
// decoding of the same file, round trips of every storage format, and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/BmpFile.h"
#include "toolkit/graphics/PixelRows.h"
#include "toolkit/graphics/Streams.h"
#include "toolkit/graphics/tests/TestPictures.h"

using parlune::test::fixture;

TEST(BmpFile, EveryHeaderDepthAndCompressionMatchesTheReference) {
    struct Case { const char* name; TPixelFormat format; int tolerance; };
    const Case cases[] = {
        {"core-1bit", pf1bit, 0}, {"core-4bit", pf4bit, 0}, {"core-8bit", pf8bit, 0}, {"core-24bit", pf24bit, 0},
        {"info40-1bit", pf1bit, 0}, {"info40-1bit-white-first", pf1bit, 0}, {"info40-4bit", pf4bit, 0}, {"info40-8bit", pf8bit, 0},
        {"info40-24bit", pf24bit, 0}, {"info40-24bit-topdown", pf24bit, 0},
        {"info40-8bit-16colours", pf8bit, 0},
        // Pillow widens 5- and 6-bit channels with its own rounding: allow one step.
        {"info40-16bit-555", pf15bit, 1}, {"info40-16bit-565", pf16bit, 1}, {"info52-16bit-565", pf16bit, 1},
        {"info40-16bit-444", pf32bit, 0}, {"info40-32bit", pf32bit, 0}, {"info40-32bit-fields", pf32bit, 0},
        {"info56-32bit-alpha", pf32bit, 0}, {"info108-24bit", pf24bit, 0}, {"info124-8bit", pf8bit, 0},
        {"info124-32bit", pf32bit, 0}, {"info40-rle8", pf8bit, 0}, {"info40-rle4", pf4bit, 0},
        {"rle8-delta", pf8bit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b;
        b.LoadFromFile(fixture(std::string("bmp/") + c.name + ".bmp").string());
        EXPECT_EQ(b.PixelFormat(), c.format);
        const auto ref = parlune::test::readPnm(fixture(std::string("bmp/") + c.name + ".ppm"));
        EXPECT_LE(parlune::test::maxDifference(b, ref), c.tolerance);
        EXPECT_GE(parlune::test::maxDifference(b, ref), 0) << "size differs";
    }
}

TEST(BmpFile, RoundTripKeepsEveryFormatExactly) {
    for (TPixelFormat f : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(f);
        for (int width : {1, 3, 13, 32}) {
            const TBitmap original = parlune::test::patternBitmap(f, width, 5);
            TMemoryStream stream;
            TBitmap(original).SaveToStream(stream);
            stream.SetPosition(0);
            TBitmap loaded;
            loaded.LoadFromStream(stream);
            EXPECT_EQ(stream.Position(), stream.Size());
            ASSERT_EQ(loaded.PixelFormat(), f);
            ASSERT_EQ(loaded.Width(), width);
            ASSERT_EQ(loaded.Height(), 5);
            EXPECT_EQ(loaded.Palette().size(), f <= pf8bit ? (1u << loaded.BitsPerPixel()) : 0u);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < width; ++x) EXPECT_EQ(readPixel(loaded, x, y), readPixel(original, x, y));
        }
    }
}

TEST(BmpFile, StreamIsLeftAfterTheBitmapData) {
    TMemoryStream stream;
    parlune::test::patternBitmap(pf24bit, 4, 4).SaveToStream(stream);
    const std::int64_t end = stream.Position();
    stream.WriteBuffer("tail", 4);
    stream.SetPosition(0);
    TBitmap b;
    b.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), end);
}

TEST(BmpFile, DamagedFilesRaiseInvalidGraphic) {
    const auto good = parlune::test::readFileBytes(fixture("bmp/info40-24bit.bmp"));
    auto withByte = [&](std::size_t at, std::uint8_t v) { auto b = good; b[at] = v; return b; };
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'B'},
        {'B', 'M', 0, 0},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 30),   // header cut
        std::vector<std::uint8_t>(good.begin(), good.end() - 40),     // pixels cut
        withByte(0, 'X'),                                             // magic
        withByte(14, 41),                                             // unknown header size
        withByte(28, 7),                                              // 7 bits per pixel
        withByte(30, 9),                                              // unknown compression
        withByte(30, 1),                                              // RLE8 with 24 bits
        withByte(30, 4),                                              // embedded JPEG
        withByte(18, 0),                                              // width 0
        parlune::test::readFileBytes(fixture("bmp/bad-huge.bmp")),     // over 2^28 pixels
        parlune::test::readFileBytes(fixture("bmp/bad-truncated.bmp")),
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(readBmpFile(bad[i]), EInvalidGraphic);
    }
}

// The growth of this process's peak memory, in kilobytes, while work runs in a child
// process (so the measure starts fresh and an allocation cannot outlive the test).
long peakGrowthKb(const std::function<void()>& work) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        rusage before {}, after {};
        ::getrusage(RUSAGE_SELF, &before);
        work();
        ::getrusage(RUSAGE_SELF, &after);
        const long growth = after.ru_maxrss - before.ru_maxrss;
        [[maybe_unused]] auto n = ::write(pipeEnds[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long growth = -1;
    if (::read(pipeEnds[0], &growth, sizeof growth) != sizeof growth) growth = -1;
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return growth;
}

TEST(BmpFile, HeaderAloneDoesNotMakeTheReaderReserveThePicture) {
    // A 54-byte file that claims 16384 x 16384 pixels of 32 bits (a gigabyte) and holds
    // none of them: refused before the picture is made.
    std::vector<std::uint8_t> file(54, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(10, 54);      // pixel data offset
    put32(14, 40);      // header size
    put32(18, 16384);   // width
    put32(22, 16384);   // height
    file[26] = 1;       // planes
    file[28] = 32;      // bits per pixel
    const long growth = peakGrowthKb([&] {
        try {
            readBmpFile(file);
        } catch (const EInvalidGraphic&) {
        }
    });
    ASSERT_GE(growth, 0);
    EXPECT_LT(growth, 64 * 1024) << "the reader reserved " << growth / 1024 << " MB";
    EXPECT_THROW(readBmpFile(file), EInvalidGraphic);
}

TEST(BmpFile, NegativeHeightWithRunLengthIsRefused) {
    auto data = parlune::test::readFileBytes(fixture("bmp/info40-rle8.bmp"));
    data[22] = static_cast<std::uint8_t>(-7);
    data[23] = data[24] = data[25] = 0xFF;
    EXPECT_THROW(readBmpFile(data), EInvalidGraphic);
}

TEST(BmpFile, MissingPaddingOfTheLastRowIsTolerated) {
    auto data = parlune::test::readFileBytes(fixture("bmp/info40-24bit.bmp"));
    data.resize(data.size() - 1);  // 13 pixels of 3 bytes: one byte of padding a row
    const TBitmap b = readBmpFile(data);
    EXPECT_EQ(b.Width(), 13);
}

TEST(BmpFile, WrittenHeaderIsPlainWindowsBitmap) {
    const auto file = writeBmpFile(parlune::test::patternBitmap(pf8bit, 3, 2));
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[14], 40);
    EXPECT_EQ(file[28], 8);
    const std::uint32_t off = file[10] | (file[11] << 8) | (file[12] << 16) | (file[13] << 24);
    EXPECT_EQ(off, 14u + 40u + 1024u);
    EXPECT_EQ(file.size(), off + 4u * 2u);
}

// Headers that claim a picture of hundreds of megabytes over a few bytes of data: refused
// before anything of that size is made. The files are what the fuzzer kept.
TEST(BmpFile, PicturesFarLargerThanTheirDataAreRefused) {
    for (const char* name : {"bmp/fuzz/32bit-16384-square-in-62-bytes.bmp", "bmp/fuzz/rle8-16384-square-end-code-only.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(readBmpFile(parlune::test::readFileBytes(fixture(name))), EInvalidGraphic);
    }
}

TEST(BmpFile, RunLengthPictureMayBeMostlyEndOfLineCodes) {
    // 8192 x 64 in RLE8: every row only its end-of-line code, then the end of the bitmap.
    // 130 bytes of codes for half a million pixels stays within what codes can describe.
    std::vector<std::uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    put32(40);
    put32(8192);
    put32(64);
    file.insert(file.end(), {1, 0, 8, 0});
    put32(1);  // RLE8
    for (int i = 0; i < 5; ++i) put32(0);
    const std::uint32_t offBits = static_cast<std::uint32_t>(file.size()) + 1024;
    for (int i = 0; i < 4; ++i) file[10 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offBits >> (8 * i));
    file.resize(offBits, 0x40);  // the colour table
    for (int y = 0; y < 64; ++y) file.insert(file.end(), {0, 0});
    file.insert(file.end(), {0, 1});
    const TBitmap b = readBmpFile(file);
    EXPECT_EQ(b.Width(), 8192);
    EXPECT_EQ(b.Height(), 64);

    // The same header over two bytes of codes: a quarter of a million pixels a byte, refused.
    file.resize(offBits);
    file.insert(file.end(), {0, 1});
    EXPECT_THROW(readBmpFile(file), EInvalidGraphic);
}

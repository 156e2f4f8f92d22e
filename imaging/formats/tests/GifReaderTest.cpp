// The GIF reader on files built block by block: the signature, image counting, the graphic
// control extension, colour tables, interlacing, the LZW stream and the damage it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "imaging/formats/GifFilter.h"
#include "imaging/formats/tests/FormatBytes.h"
#include "tests/support/TestEnvironment.h"

using namespace parlune::test;

namespace {

// Header and logical screen descriptor with a global table of four colours (red, green,
// blue, white as stored red, green, blue) and background index 2.
Bytes header(const char* version = "89a", bool globalTable = true) {
    Bytes b{'G', 'I', 'F', static_cast<std::uint8_t>(version[0]), static_cast<std::uint8_t>(version[1]),
            static_cast<std::uint8_t>(version[2]), 4, 0, 3, 0, static_cast<std::uint8_t>(globalTable ? 0x81 : 0), 2, 0};
    if (globalTable) {
        const Bytes table{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        b.insert(b.end(), table.begin(), table.end());
    }
    return b;
}

Bytes image(int width, int height, const std::vector<std::uint8_t>& indices, std::uint8_t packed = 0,
            const Bytes& localTable = {}, std::size_t subBlock = 255) {
    Bytes b{0x2C, 0, 0, 0, 0, static_cast<std::uint8_t>(width), 0, static_cast<std::uint8_t>(height), 0, packed};
    b.insert(b.end(), localTable.begin(), localTable.end());
    const Bytes data = gifLiteralData(indices, 2, subBlock);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes control(std::uint8_t flags, std::uint16_t delay, std::uint8_t transparentIndex) {
    return {0x21, 0xF9, 4, flags, static_cast<std::uint8_t>(delay), static_cast<std::uint8_t>(delay >> 8), transparentIndex, 0};
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct Result {
    std::unique_ptr<TBitmap> bitmap;
    int count = -1;
    TGifScreenInfo screen;
    TGifFrameInfo frame;
};

Result read(const Bytes& file, int wanted = 0) {
    TMemoryStream stream;
    stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size()));
    stream.SetPosition(0);
    Result r;
    r.bitmap = ReadGifStream(stream, wanted, r.count, r.screen, r.frame);
    return r;
}

std::string failure(const Bytes& file) {
    try {
        read(file);
    } catch (const EInvalidGraphic& e) {
        return e.what();
    }
    return "";
}

Bytes fixtureBytes(const std::string& name) {
    std::ifstream in(fixture(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Bytes cut(const Bytes& file, std::size_t size) { return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)); }

// The pixels of a picture in the order its data holds them (interlaced rows by pass).
std::vector<std::uint32_t> storedPixels(const TBitmap& bitmap, bool interlaced) {
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    std::vector<int> rows;
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? kStart[pass] : 0; y < bitmap.Height(); y += interlaced ? kStep[pass] : 1)
            rows.push_back(y);
    std::vector<std::uint32_t> out;
    for (const int y : rows)
        for (int x = 0; x < bitmap.Width(); ++x) out.push_back(pixelAt(bitmap, x, y));
    return out;
}

const Bytes kTrailer{0x3B};
const std::vector<std::uint8_t> kPattern{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};  // 4 x 3

}  // namespace

TEST(GifReader, DecodesAnImageThroughTheGlobalTable) {
    const Result r = read(join({header(), image(4, 3, kPattern), kTrailer}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.screen.width, 4);
    EXPECT_EQ(r.screen.height, 3);
    // Background index 2: blue, held blue, green, red.
    EXPECT_EQ(r.screen.background[0], 255);
    EXPECT_EQ(r.screen.background[2], 0);
    EXPECT_EQ(pixelAt(*r.bitmap, 0, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(*r.bitmap, 3, 0), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(*r.bitmap, 1, 1), 0x0000FFu);
    EXPECT_EQ(pixelAt(*r.bitmap, 3, 2), 0x0000FFu);
}

TEST(GifReader, SignatureIsTheOnlyTest) {
    for (const char* version : {"87a", "89a", "zzz"}) {
        EXPECT_NE(read(join({header(version), image(4, 3, kPattern), kTrailer})).bitmap, nullptr) << version;
    }
    Bytes bad = join({header(), image(4, 3, kPattern), kTrailer});
    bad[2] = 'X';
    EXPECT_EQ(failure(bad), "unrecognized GIF");
}

TEST(GifReader, SecondImageIsCountedNotDecodedAndItsControlHasNoEffect) {
    const Result r = read(join({header(), image(4, 3, kPattern), control(1, 50, 3), image(4, 3, kPattern), kTrailer}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_EQ(r.count, 2);
    EXPECT_FALSE(r.frame.transparent);
    EXPECT_EQ(r.frame.delay, 0);
}

TEST(GifReader, LocalTableGivesPixelsAndTransparentColour) {
    const Bytes local{10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3};
    const Result r = read(join({header(), control(1, 25, 1), image(4, 3, kPattern, 0x81, local), kTrailer}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_TRUE(r.frame.transparent);
    EXPECT_EQ(r.frame.delay, 25);
    EXPECT_EQ(r.frame.transparentColour[0], 60);  // blue of entry 1
    EXPECT_EQ(r.frame.transparentColour[2], 40);
    EXPECT_EQ(pixelAt(*r.bitmap, 0, 0), 0x0A141Eu);
    EXPECT_EQ(r.screen.background[0], 255);  // still from the global table
}

TEST(GifReader, InterlacedRowsLandInPassOrder) {
    for (int height : {1, 2, 3, 4, 5, 8, 9}) {
        // Row r of the stream carries the value of its pass position; decoded rows must
        // come out in picture order 0..height-1.
        std::vector<int> order;
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < height; y += (start == 0 || start == 4) ? 8 : start == 2 ? 4 : 2) order.push_back(y);
        std::vector<std::uint8_t> indices;
        for (int y : order) indices.push_back(static_cast<std::uint8_t>(y % 4));
        const Result r = read(join({header(), image(1, height, indices, 0x40), kTrailer}));
        ASSERT_NE(r.bitmap, nullptr);
        EXPECT_TRUE(r.frame.interlaced);
        const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
        for (int y = 0; y < height; ++y) EXPECT_EQ(pixelAt(*r.bitmap, 0, y), colours[y % 4]) << height << " " << y;
    }
}

TEST(GifReader, CodesSpanningOneByteSubBlocks) {
    const Result r = read(join({header(), image(4, 3, kPattern, 0, {}, 1), kTrailer}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_EQ(pixelAt(*r.bitmap, 3, 2), 0x0000FFu);
}

TEST(GifReader, ExtraClearAfterTheFirstIsIgnored) {
    // Minimum code size 2: clear 4, end 5, 3-bit codes, low bit first.
    const Bytes data{2, 2, static_cast<std::uint8_t>(4 | 4 << 3 | (1 & 3) << 6), static_cast<std::uint8_t>(1 >> 2 | 5 << 1), 0};
    Bytes img{0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    img.insert(img.end(), data.begin(), data.end());
    const Result r = read(join({header(), img, kTrailer}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_EQ(pixelAt(*r.bitmap, 0, 0), 0x00FF00u);
}

TEST(GifReader, EndsCleanlyWhereTheFileEnds) {
    const Bytes full = join({header(), image(4, 3, kPattern), kTrailer});
    // No trailer: the image stands.
    EXPECT_NE(read(Bytes(full.begin(), full.end() - 1)).bitmap, nullptr);
    // No image at all: no bitmap.
    const Result none = read(join({header(), kTrailer}));
    EXPECT_EQ(none.bitmap, nullptr);
    EXPECT_EQ(none.count, 0);
    // Every shorter cut: a clean result or the format's text, never a crash.
    for (std::size_t n = 0; n < full.size(); ++n) {
        try {
            read(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "unrecognized GIF");
        }
    }
}

TEST(GifReader, RefusedData) {
    Bytes bigMinimum = join({header(), image(4, 3, kPattern), kTrailer});
    bigMinimum[header().size() + 10] = 12;  // minimum code size 12
    EXPECT_EQ(failure(bigMinimum), "unrecognized GIF");

    Bytes huge = join({header(), Bytes{0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 1, 0x44, 0}, kTrailer});
    EXPECT_EQ(failure(huge), "unrecognized GIF");
}

TEST(GifReader, CodeNotYetInTheTableEndsTheImage) {
    // Clear (4), index 1, then code 7 while the next free code is 6: the image stops
    // after its first pixel; the rest take index 0.
    const Bytes data{2, 2, static_cast<std::uint8_t>(4 | 1 << 3 | (7 & 3) << 6), static_cast<std::uint8_t>(7 >> 2), 0};
    Bytes img{0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0};
    img.insert(img.end(), data.begin(), data.end());
    const Result r = read(join({header(), img, kTrailer}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_EQ(pixelAt(*r.bitmap, 0, 0), 0x00FF00u);
    EXPECT_EQ(pixelAt(*r.bitmap, 1, 0), 0xFF0000u);
    EXPECT_EQ(pixelAt(*r.bitmap, 2, 0), 0xFF0000u);
}

TEST(GifReader, RowsTheDataNeverReachesTakeColourZero) {
    // Two pixels of index 3 (white) for a 2 x 3 image, interlaced and not.
    for (std::uint8_t packed : {std::uint8_t{0}, std::uint8_t{0x40}}) {
        const Result r = read(join({header(), image(2, 3, {3, 3}, packed), kTrailer}));
        ASSERT_NE(r.bitmap, nullptr);
        EXPECT_EQ(pixelAt(*r.bitmap, 1, 0), 0xFFFFFFu);
        EXPECT_EQ(pixelAt(*r.bitmap, 0, 1), 0xFF0000u);
        EXPECT_EQ(pixelAt(*r.bitmap, 1, 2), 0xFF0000u);
    }
}

// A download cut short ends inside the image's data: in a sub-block (the last the file
// has), between two, or before the first. The data ends where the file ends: the pixels
// it reaches are those of the whole file, every pixel after them is colour 0, and the
// more of the file there is, the more pixels are there.
TEST(GifReader, AFileCutInsideItsImageDataShowsThePixelsItHolds) {
    for (const char* name : {"gif/plain.gif", "gif/interlaced.gif", "gif/subblocks-3.gif", "gif/subblocks-1.gif",
                             "gif/local-table.gif"}) {
        SCOPED_TRACE(name);
        const Bytes whole = fixtureBytes(name);
        const GifImageLayout layout = gifFirstImageLayout(whole);
        const Result full = read(whole);
        ASSERT_NE(full.bitmap, nullptr);
        const std::vector<std::uint32_t> expected = storedPixels(*full.bitmap, full.frame.interlaced);
        // Colour 0 of the image's own table when it has one, else of the global table.
        const bool local = whole[layout.descriptor + 9] & 0x80;
        const std::size_t table = local ? layout.descriptor + 10 : 13;
        const std::uint32_t colourZero = whole[table] << 16 | whole[table + 1] << 8 | whole[table + 2];

        // How many pixels, in the order the data holds them, are those of the whole file.
        auto reachedIn = [&](const Result& r) {
            const std::vector<std::uint32_t> got = storedPixels(*r.bitmap, r.frame.interlaced);
            const auto reached =
                static_cast<std::size_t>(std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin());
            for (std::size_t i = reached; i < got.size(); ++i) EXPECT_EQ(got[i], colourZero) << "pixel " << i;
            return reached;
        };
        std::size_t before = 0;
        for (std::size_t size = layout.data; size <= layout.terminator; ++size) {
            SCOPED_TRACE("cut after " + std::to_string(size) + " bytes");
            const Result r = read(cut(whole, size));
            ASSERT_NE(r.bitmap, nullptr);
            EXPECT_EQ(r.count, 1);
            ASSERT_EQ(r.bitmap->Width(), full.bitmap->Width());
            ASSERT_EQ(r.bitmap->Height(), full.bitmap->Height());
            const std::size_t reached = reachedIn(r);
            EXPECT_GE(reached, before);
            before = reached;
        }
        // Every sub-block there, only the terminator missing: the whole picture.
        EXPECT_EQ(before, expected.size());
        // Halfway through the data: part of the picture, not all of it.
        const Result r = read(cut(whole, (layout.data + layout.terminator) / 2));
        ASSERT_NE(r.bitmap, nullptr);
        const std::size_t reached = reachedIn(r);
        EXPECT_GT(reached, 0u);
        EXPECT_LT(reached, expected.size());
    }
}

// Where else a cut falls decides what it gives: before the image's data begins there is
// nothing to decode.
TEST(GifReader, WhatACutGivesDependsOnWhereItFalls) {
    const Bytes whole = fixtureBytes("gif/plain.gif");  // header, global table, graphic control, image
    const GifImageLayout layout = gifFirstImageLayout(whole);
    ASSERT_EQ(layout.descriptor, 213u);
    enum Answer { Refused, NoPicture, Picture, WholePicture };
    const struct {
        const char* where;
        std::size_t size;
        Answer answer;
    } cases[] = {
        {"in the header", 10, Refused},
        {"in the global colour table", 100, Refused},
        {"in the graphic control extension", 208, NoPicture},
        {"before the image separator", layout.descriptor, NoPicture},
        {"in the image descriptor", layout.descriptor + 5, NoPicture},
        {"before the minimum code size", layout.data, Picture},
        {"after the first size byte", layout.subBlocks[0] + 1, Picture},
        {"in the first sub-block", layout.subBlocks[0] + 100, Picture},
        {"between two sub-blocks", layout.subBlocks[1], Picture},
        {"in the last sub-block", layout.terminator - 3, Picture},
        {"before the terminator", layout.terminator, WholePicture},
        {"before the trailer", whole.size() - 1, WholePicture},
    };
    const Result full = read(whole);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const Bytes file = cut(whole, c.size);
        if (c.answer == Refused) {
            EXPECT_EQ(failure(file), "unrecognized GIF");
            continue;
        }
        const Result r = read(file);
        if (c.answer == NoPicture) {
            EXPECT_EQ(r.bitmap, nullptr);
            EXPECT_EQ(r.count, 0);
            continue;
        }
        ASSERT_NE(r.bitmap, nullptr);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(storedPixels(*r.bitmap, false) == storedPixels(*full.bitmap, false), c.answer == WholePicture);
    }

    // A sub-block whose stated size runs past the end of the file: its bytes there are data.
    Bytes data = gifLiteralData(kPattern, 2);  // code size, one sub-block, terminator
    data[1] = 200;
    data.resize(2 + 3);  // three bytes: the codes clear, 0, 1, clear, 2, 3, clear, 3
    const Result r = read(join({header(), Bytes{0x2C, 0, 0, 0, 0, 4, 0, 3, 0, 0}, data}));
    ASSERT_NE(r.bitmap, nullptr);
    EXPECT_EQ(pixelAt(*r.bitmap, 2, 0), 0x0000FFu);
    EXPECT_EQ(pixelAt(*r.bitmap, 0, 1), 0xFFFFFFu);
    EXPECT_EQ(pixelAt(*r.bitmap, 1, 1), 0xFF0000u);  // colour 0 where the whole file has blue
    EXPECT_EQ(pixelAt(*r.bitmap, 3, 2), 0xFF0000u);
}

// The LZW decoder on code streams written code by code: code sizes, clear and end codes,
// the growing dictionary, interlaced row order, and the damage it refuses or tolerates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GifBuilder.h"
#include "convert/gifimage/GifDecoder.h"
#include "toolkit/graphics/Graphic.h"

namespace {

using gifbuild::Bytes;
using gifbuild::CodeWriter;

struct Rows : TDecoder::RowSink {
    void Row(int y, const std::uint8_t* indexes, int count) override {
        order.push_back(y);
        rows.emplace_back(indexes, indexes + count);
    }
    std::vector<int> order;
    std::vector<Bytes> rows;
};

Rows decode(int minimum, const Bytes& raster, int width, int height, bool interlaced = false) {
    Rows rows;
    TDecoder decoder(minimum, raster);
    decoder.Decode(width, height, interlaced, rows);
    return rows;
}

std::string failure(int minimum, const Bytes& raster, int width, int height) {
    try {
        decode(minimum, raster, width, height);
    } catch (const Exception& error) {
        return error.what();
    }
    return "no error";
}

TEST(GifDecoder, MinimumCodeSizesOutsideTwoToNineAreRefused) {
    for (int size : {0, 1, 10, 12}) {
        try {
            TDecoder decoder(size, {});
            FAIL() << size;
        } catch (const EInvalidGraphicOperation& error) {
            EXPECT_EQ(std::string(error.what()), "Invalid LZW Code Size: " + std::to_string(size));
        }
    }
    for (int size : {2, 8, 9}) EXPECT_NO_THROW(TDecoder(size, {}));
}

TEST(GifDecoder, LiteralAndDictionaryCodesGiveThePixels) {
    // Minimum size 2: clear 4, end 5, first free entry 6. The stream "1 1 6 8" holds 1, 1,
    // entry 6 (1 1), and entry 8 (1 1 1), which is the entry being made when it arrives.
    CodeWriter w;
    w.put(4, 3);
    w.put(1, 3);
    w.put(1, 3);  // adds 6 = 1 1
    w.put(6, 3);  // adds 7 = 1 1 1 (code size grows to 4 as 8 is reached)
    w.put(8, 4);  // the entry being made: 8 = (1 1) + 1
    w.put(5, 4);
    const Rows rows = decode(2, w.finish(), 7, 1);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], Bytes(7, 1));
}

TEST(GifDecoder, AClearCodeFollowedByTheEndCodeIsAnInvalidStream) {
    CodeWriter w;
    w.put(4, 3);
    w.put(5, 3);
    EXPECT_EQ(failure(2, w.finish(), 4, 1), "Invalid stream format");
    CodeWriter repeated;  // several clear codes, then the end
    for (int i = 0; i < 3; ++i) repeated.put(4, 3);
    repeated.put(5, 3);
    EXPECT_EQ(failure(2, repeated.finish(), 4, 1), "Invalid stream format");
}

TEST(GifDecoder, ACodeAboveTheNextFreeCodeIsAnInvalidStream) {
    CodeWriter w;
    w.put(4, 3);
    w.put(1, 3);
    w.put(7, 3);  // next free is 6
    EXPECT_EQ(failure(2, w.finish(), 8, 1), "Invalid stream format");
}

TEST(GifDecoder, AFirstCodeAfterAClearThatIsNoColourIsTakenAsZero) {
    CodeWriter w;
    w.put(4, 3);
    w.put(6, 3);
    w.put(5, 3);
    const Rows rows = decode(2, w.finish(), 1, 1);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], Bytes{0});
}

TEST(GifDecoder, AStreamWithoutALeadingClearCodeDecodesAsIfItHadOne) {
    CodeWriter w;
    w.put(2, 3);
    w.put(3, 3);  // adds 6 = 2 3
    w.put(6, 3);
    w.put(5, 3);
    const Rows rows = decode(2, w.finish(), 4, 1);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], (Bytes{2, 3, 2, 3}));
}

TEST(GifDecoder, RowsOfAnInterlacedImageArriveInTheFourPasses) {
    struct Case {
        int height;
        std::vector<int> order;
    };
    const Case cases[] = {
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {3, {0, 2, 1}},
        {1, {0}},
        {2, {0, 1}},
        {5, {0, 4, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        Bytes indexes;
        for (int y = 0; y < c.height; ++y) indexes.insert(indexes.end(), {std::uint8_t(y % 4), 1});
        const Rows rows = decode(2, gifbuild::literalLzw(2, indexes), 2, c.height, true);
        EXPECT_EQ(rows.order, c.order) << c.height;
        // The n-th stored row is the n-th of the pass order.
        for (std::size_t n = 0; n < rows.rows.size(); ++n) EXPECT_EQ(rows.rows[n][0], n % 4) << c.height;
    }
}

TEST(GifDecoder, DataThatEndsEarlyKeepsTheRowsDecodedSoFar) {
    Bytes indexes(5 * 4, 2);
    Bytes raster = gifbuild::literalLzw(2, indexes);
    raster.resize(raster.size() / 2);
    const Rows rows = decode(2, raster, 5, 4);
    ASSERT_FALSE(rows.rows.empty());
    EXPECT_LT(rows.rows.size(), 4u);
    for (const Bytes& row : rows.rows) EXPECT_EQ(row, Bytes(row.size(), 2));
    EXPECT_NO_THROW(decode(2, {}, 5, 4));
}

TEST(GifDecoder, DecodingEndsOnceEveryRowIsFilled) {
    // Garbage after the image (a code above the next free code) is never reached.
    CodeWriter w;
    w.put(4, 3);
    w.put(1, 3);
    w.put(2, 3);
    w.put(7, 4);
    const Rows rows = decode(2, w.finish(), 2, 1);
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], (Bytes{1, 2}));
}

// Writes codes the way the decoder reads them, tracking the dictionary's growth, so a
// stream can fill the whole 12-bit dictionary.
struct GrowingWriter {
    explicit GrowingWriter(int minimum) : minimum(minimum), size(minimum + 1), clear(1 << minimum) {}
    void code(int value) {
        w.put(value, size);
        if (value == clear) {
            size = minimum + 1;
            nextFree = clear + 2;
            first = true;
            return;
        }
        if (first) {
            first = false;
            return;
        }
        if (nextFree < 4096) {
            ++nextFree;
            if (nextFree == (1 << size) && size < 12) ++size;
        }
    }
    bool full() const { return nextFree == 4096; }
    int minimum, size, clear;
    int nextFree = 0;
    bool first = true;
    CodeWriter w;
};

TEST(GifDecoder, AfterTheDictionaryFillsOnlyAClearOrTheEndCodeMayFollow) {
    auto filled = [] {
        auto g = std::make_unique<GrowingWriter>(2);
        g->code(4);
        while (!g->full()) g->code(1);
        return g;
    };
    const int pixels = 4096 - 6 + 1;
    {
        auto g = filled();
        g->code(1);
        EXPECT_EQ(failure(2, g->w.finish(), pixels + 10, 1), "Code size overflow");
    }
    {
        auto g = filled();
        g->code(4);
        g->code(3);
        g->code(5);
        const Rows rows = decode(2, g->w.finish(), pixels + 1, 1);
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0].back(), 3);
    }
    {
        auto g = filled();
        g->code(5);
        const Rows rows = decode(2, g->w.finish(), pixels + 5, 1);
        ASSERT_EQ(rows.rows.size(), 1u);
        EXPECT_EQ(rows.rows[0].size(), static_cast<std::size_t>(pixels));
    }
}

TEST(GifDecoder, TheLongestStringsFitThePixelStack) {
    // A run of one colour in which every code is the entry being made: strings of length
    // 1, 2, 3, ... up to the last entry of the 12-bit dictionary.
    GrowingWriter g(2);
    g.code(4);
    g.code(3);
    std::size_t produced = 1, length = 1;
    while (!g.full()) {
        g.code(g.nextFree);
        produced += ++length;
    }
    g.code(5);
    ASSERT_EQ(length, 4091u);
    ASSERT_EQ(produced, 2046u * 4091u);
    const Rows rows = decode(2, g.w.finish(), 2046, 4091);
    ASSERT_EQ(rows.rows.size(), 4091u);
    for (const Bytes& row : rows.rows) ASSERT_EQ(row, Bytes(2046, 3));
}

}  // namespace

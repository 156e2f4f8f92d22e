// The GIF LZW decoder on streams made by a real encoder: strings far longer than a
// machine word, the string-plus-its-own-first-byte case, growing code sizes, clears when
// the table fills, interlaced rows and data that stops early.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "imaging/formats/GifDecoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Codes least significant bit first, each with its own size.
class BitPacker {
public:
    void put(int code, int size) {
        m_bits |= static_cast<std::uint64_t>(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_bytes.push_back(static_cast<std::uint8_t>(m_bits));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    Bytes finish() {
        if (m_count > 0) m_bytes.push_back(static_cast<std::uint8_t>(m_bits));
        return m_bytes;
    }

private:
    std::uint64_t m_bits = 0;
    int m_count = 0;
    Bytes m_bytes;
};

// A plain GIF encoder: it widens its codes when the decoder does (the decoder makes each
// entry one code later) and clears the table when it is full. Returns the minimum code
// size byte and the data sub-blocks with their terminator; withEnd false leaves out the
// end code and the last part of the data, as a file cut short would.
Bytes encode(const Bytes& indices, int minimum, bool withEnd = true) {
    const int clear = 1 << minimum;
    BitPacker bits;
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2, size = minimum + 1, decoderNext = clear + 2;
    bool first = true;
    auto put = [&](int code) {
        bits.put(code, size);
        if (first) {
            first = false;
            return;
        }
        if (decoderNext < 4096 && ++decoderNext >= (1 << size) && size < 12) ++size;
    };
    bits.put(clear, size);
    int string = indices.at(0);
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto found = table.find({string, indices[i]});
        if (found != table.end()) {
            string = found->second;
            continue;
        }
        put(string);
        table[{string, indices[i]}] = next++;
        string = indices[i];
        if (next == 4096) {
            bits.put(clear, size);
            table.clear();
            next = decoderNext = clear + 2;
            size = minimum + 1;
            first = true;
        }
    }
    put(string);
    if (withEnd) bits.put(clear + 1, size);
    Bytes data = bits.finish();
    if (!withEnd) data.resize(data.size() * 2 / 3);
    Bytes out{static_cast<std::uint8_t>(minimum)};
    for (std::size_t at = 0; at < data.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - at);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
}

// The picture the decoder hands out, row y at y * width; rows never handed out stay 0xEE.
Bytes decode(const Bytes& data, int width, int height, bool interlaced, std::size_t* rowsDone = nullptr) {
    Bytes picture(static_cast<std::size_t>(width * height), 0xEE);
    std::size_t done = 0;
    ByteReader in(data);
    DecodeGifImage(in, height, width, interlaced, [&](int y, std::span<const std::uint8_t> row) {
        EXPECT_EQ(row.size(), static_cast<std::size_t>(width));
        std::copy(row.begin(), row.end(), picture.begin() + static_cast<std::ptrdiff_t>(y * width));
        ++done;
    });
    EXPECT_TRUE(in.atEnd());  // the reader ends after the terminator
    if (rowsDone) *rowsDone = done;
    return picture;
}

Bytes makePicture(const char* kind, int width, int height, int colours) {
    std::mt19937 random(5);
    Bytes picture;
    const auto size = static_cast<std::size_t>(width * height);
    while (picture.size() < size) {
        if (std::string(kind) == "grain") {
            picture.push_back(static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours)));
        } else {
            picture.insert(picture.end(), random() % 900 + 1, static_cast<std::uint8_t>(random() % static_cast<unsigned>(colours)));
        }
    }
    picture.resize(size);
    return picture;
}

// The rows of a picture in the order the data holds them, placed where they are shown:
// interlaced rows come in four passes (every 8th from 0, every 8th from 4, every 4th
// from 2, every 2nd from 1).
Bytes shown(const Bytes& stored, int width, int height, bool interlaced) {
    if (!interlaced) return stored;
    Bytes out(stored.size());
    std::size_t r = 0;
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass], ++r)
            std::copy_n(stored.begin() + static_cast<std::ptrdiff_t>(r * width), width,
                        out.begin() + static_cast<std::ptrdiff_t>(y * width));
    return out;
}

}  // namespace

TEST(GifDecoder, EncodedPicturesComeBackWhole) {
    struct Case {
        const char* kind;
        int width, height, colours, minimum;
        bool interlaced;
    };
    const Case cases[] = {
        {"grain", 301, 200, 256, 8, false},
        {"grain", 97, 61, 4, 2, true},
        {"runs", 640, 100, 256, 8, false},
        {"runs", 33, 250, 2, 2, true},
        {"grain", 50, 40, 2000, 11, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        Bytes picture = makePicture(c.kind, c.width, c.height, std::min(c.colours, 256));
        if (c.colours > 256)  // root codes above 255 give their low byte
            for (std::size_t i = 0; i < picture.size(); i += 3) picture[i] = static_cast<std::uint8_t>(i % 256);
        std::size_t rows = 0;
        EXPECT_EQ(decode(encode(picture, c.minimum), c.width, c.height, c.interlaced, &rows),
                  shown(picture, c.width, c.height, c.interlaced));
        EXPECT_EQ(rows, static_cast<std::size_t>(c.height));
    }
}

TEST(GifDecoder, DataCutShortEndsInARowFinishedWithZero) {
    const int width = 200, height = 150;
    const Bytes picture = makePicture("grain", width, height, 16);
    std::size_t rows = 0;
    const Bytes out = decode(encode(picture, 4, false), width, height, false, &rows);
    ASSERT_GT(rows, 0u);
    ASSERT_LT(rows, static_cast<std::size_t>(height));
    const std::size_t whole = (rows - 1) * width;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(whole), picture.begin()));
    // The last row handed out matches up to where the data stopped, then holds 0.
    std::size_t x = whole;
    while (x < rows * width && out[x] == picture[x]) ++x;
    for (; x < rows * width; ++x) ASSERT_EQ(out[x], 0) << x;
    for (; x < out.size(); ++x) ASSERT_EQ(out[x], 0xEE) << x;
}

// Picture helpers shared by the graphics and JPEG tests.
#include "toolkit/graphics/tests/TestPictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/PixelRows.h"
#include "toolkit/graphics/Streams.h"

namespace parlune::test {

// Reads the whole file as raw bytes; a file that cannot be opened raises std::runtime_error naming
// the path.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RgbPicture readPnm(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> data = readFileBytes(path);
    std::size_t pos = 0;
    // Returns the next header token, skipping '#' comments to the end of their line; it stops at
    // the white space after a token without consuming it, and at the end of the data returns an
    // empty string, on which std::stoi throws.
    auto token = [&]() {
        std::string t;
        while (pos < data.size()) {
            const char c = static_cast<char>(data[pos]);
            if (c == '#') {
                while (pos < data.size() && data[pos] != '\n') ++pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                if (!t.empty()) break;
                ++pos;
            } else {
                t += c;
                ++pos;
            }
        }
        return t;
    };
    const std::string magic = token();
    RgbPicture p;
    p.width = std::stoi(token());
    p.height = std::stoi(token());
    // The maximum sample value is read and discarded; every sample is taken as one byte.
    std::stoi(token());
    ++pos;  // the single white space before the samples
    const bool grey = magic == "P5";
    if (!grey && magic != "P6") throw std::runtime_error("not a binary PNM: " + path.string());
    // data.at throws std::out_of_range when the samples are shorter than width times height; a
    // grey sample is copied into all three channels.
    const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
    for (std::size_t i = 0; i < n; ++i) {
        if (grey) {
            const std::uint8_t v = data.at(pos + i);
            p.rgb.insert(p.rgb.end(), {v, v, v});
        } else {
            p.rgb.insert(p.rgb.end(), {data.at(pos + 3 * i), data.at(pos + 3 * i + 1), data.at(pos + 3 * i + 2)});
        }
    }
    return p;
}

int maxDifference(const TBitmap& bitmap, const RgbPicture& reference) {
    if (bitmap.Width() != reference.width || bitmap.Height() != reference.height) return -1;
    int worst = 0;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(bitmap.Width()) * 3);
    for (int y = 0; y < bitmap.Height(); ++y) {
        // readRowBgr fills the row blue, green, red, so got[2] is compared with the reference's
        // red and got[0] with its blue.
        readRowBgr(bitmap, y, 0, bitmap.Width(), row.data());
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint8_t* ref = &reference.rgb[(static_cast<std::size_t>(y) * reference.width + x) * 3];
            const std::uint8_t* got = &row[static_cast<std::size_t>(x) * 3];
            worst = std::max({worst, std::abs(got[2] - ref[0]), std::abs(got[1] - ref[1]), std::abs(got[0] - ref[2])});
        }
    }
    return worst;
}

TBitmap patternBitmap(TPixelFormat format, int width, int height) {
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetSize(width, height);
    const int bpp = b.BitsPerPixel();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Formats of up to 8 bits a pixel take a palette index cycling through every entry: at
            // 4 bits, pixel (3, 1) gets (21 + 3) mod 16 = 8. Deeper formats get channels that wrap
            // to 8 bits.
            if (bpp <= 8) {
                writeIndex(b, x, y, static_cast<unsigned>((x * 7 + y * 3) % (1 << bpp)));
            } else {
                PaletteMatcher none(b.Palette());
                writePixel(b, x, y,
                           {static_cast<std::uint8_t>(x * 29 + y), static_cast<std::uint8_t>(y * 41 + x * 3),
                            static_cast<std::uint8_t>((x ^ y) * 17)},
                           none);
            }
        }
    }
    return b;
}

TBitmap drawnOnWhite(TGraphic& picture) {
    TBitmap b;
    b.SetSize(picture.Width(), picture.Height());
    // White is laid down first so anything the picture leaves undrawn reads as white.
    b.Canvas().Brush.Color = clWhite;
    b.Canvas().FillRect(Rect(0, 0, b.Width(), b.Height()));
    b.Canvas().Draw(0, 0, picture);
    return b;
}

TBitmap metafileFixtureOnWhite(const std::string& name) {
    TMetafile metafile;
    metafile.LoadFromFile(fixture("metafile/" + name).string());
    return drawnOnWhite(metafile);
}

namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Little-endian: the lowest byte goes first.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> emfOf(const EmfRecords& records, int width, int height) {
    std::vector<std::uint8_t> body;
    for (const auto& [type, words] : records) {
        // Each record's size counts its type and size fields plus four bytes per word.
        put32(body, type);
        put32(body, static_cast<std::uint32_t>(8 + 4 * words.size()));
        for (std::uint32_t w : words) put32(body, w);
    }
    put32(body, 14);  // EMR_EOF
    // The end record is 20 bytes: type, size and three more words.
    put32(body, 20);
    for (std::uint32_t w : {0u, 16u, 20u}) put32(body, w);
    std::vector<std::uint8_t> out;
    // The frame in hundredths of a millimetre at 96 pixels an inch.
    const auto frame = [](int pixels) { return static_cast<std::uint32_t>(std::lround(pixels * 2540.0 / 96)); };
    // The header is 27 words, 108 bytes, which is why its size field is 108 plus the body; the
    // bounds are inclusive, hence width - 1 and height - 1. A 100 x 60 picture gets a frame of
    // lround(100 * 2540 / 96) = 2646 by lround(1587.5) = 1588.
    for (std::uint32_t w : {1u, 108u, 0u, 0u, static_cast<std::uint32_t>(width - 1), static_cast<std::uint32_t>(height - 1), 0u, 0u,
                            frame(width), frame(height), 0x464D4520u, 0x10000u, static_cast<std::uint32_t>(108 + body.size()), 0u})
        put32(out, w);
    put32(out, 8);  // handles, reserved
    for (std::uint32_t w : {0u, 0u, 0u, 960u, 960u, 254u, 254u, 0u, 0u, 0u, 254000u, 254000u}) put32(out, w);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TBitmap metafileBytesOnWhite(const std::vector<std::uint8_t>& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // WriteBuffer leaves the position at the end, so the stream is rewound before the metafile
    // loads from it.
    stream.SetPosition(0);
    TMetafile metafile;
    metafile.LoadFromStream(stream);
    return drawnOnWhite(metafile);
}

}  // namespace parlune::test

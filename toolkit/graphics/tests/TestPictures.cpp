// Picture helpers shared by the graphics and JPEG tests.
#include "toolkit/graphics/tests/TestPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/Metafile.h"
#include "toolkit/graphics/PixelRows.h"

namespace parlune::test {

std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RgbPicture readPnm(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> data = readFileBytes(path);
    std::size_t pos = 0;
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
    std::stoi(token());
    ++pos;  // the single white space before the samples
    const bool grey = magic == "P5";
    if (!grey && magic != "P6") throw std::runtime_error("not a binary PNM: " + path.string());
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

}  // namespace parlune::test

// The plain-text extension drawn into its frame: the text grid filled with the table's
// background colour, the first line in the foreground colour from the grid's corner at
// the cell height, nothing outside the grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GifBuilder.h"
#include "convert/gifimage/GifData.h"
#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/tests/TextFonts.h"

namespace {

using gifbuild::Bytes;
using parlune::test::inkOf;

constexpr TColor clYellow = 0x00FFFF;
// White, black, red, yellow.
const Bytes kColours = gifbuild::table({0xFFFFFF, 0x000000, 0xFF0000, 0xFFFF00});

struct PlainText {
    int left, top, width, height, cellWidth, cellHeight, foreground, background;
    std::vector<std::string> lines;
};

// A white 64 x 32 image with the plain-text extension just before it.
std::shared_ptr<TGIFData> pictureWith(const PlainText& t) {
    gifbuild::File file;
    file.width = 64;
    file.height = 32;
    file.globalTable = kColours;
    gifbuild::Frame frame;
    frame.width = 64;
    frame.height = 32;
    frame.indexes.assign(64 * 32, 0);
    file.frames.push_back(frame);
    Bytes bytes = gifbuild::build(file);
    Bytes extension = {0x21, 0x01, 12};
    for (int v : {t.left, t.top, t.width, t.height}) {
        extension.push_back(static_cast<std::uint8_t>(v));
        extension.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    for (int v : {t.cellWidth, t.cellHeight, t.foreground, t.background}) extension.push_back(static_cast<std::uint8_t>(v));
    for (const std::string& line : t.lines) {
        extension.push_back(static_cast<std::uint8_t>(line.size()));
        extension.insert(extension.end(), line.begin(), line.end());
    }
    extension.push_back(0);
    const std::size_t imageAt = 13 + kColours.size();
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(imageAt), extension.begin(), extension.end());
    auto data = std::make_shared<TGIFData>();
    data->Stream = std::make_unique<TMemoryStream>();
    data->Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return data;
}

void skipWithoutFonts() {
    if (parlune::test::matchedFamily("MS Sans Serif").empty()) GTEST_SKIP() << "no fonts installed";
}

TEST(GifPlainText, FirstLineDrawnInTheGridInTheTablesColours) {
    skipWithoutFonts();
    if (testing::Test::IsSkipped()) return;
    auto data = pictureWith({4, 4, 40, 20, 8, 16, 2, 3, {"Hi!", "second line"}});
    ASSERT_EQ(data->GIFFrameCount(), 1);
    TBitmap& b = data->GetFrameBitmap(0);
    // The grid is filled with the background colour, opaque.
    const auto grid = inkOf(b, clYellow, Rect(0, 0, 64, 32));
    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->left, 4);
    EXPECT_EQ(grid->top, 4);
    EXPECT_EQ(grid->right, 43);
    EXPECT_EQ(grid->bottom, 23);
    // The text in red from the grid's corner: a 16 px cell puts capitals about 9 to 12
    // px high below its top; "Hi!" is far narrower than the grid.
    const auto text = inkOf(b, clRed, Rect(0, 0, 64, 32));
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->left, 4);
    EXPECT_LE(text->left, 7);
    EXPECT_GE(text->top, 4);
    EXPECT_LE(text->top, 9);
    EXPECT_GE(text->bottom - text->top + 1, 8);
    EXPECT_LE(text->bottom - text->top + 1, 14);
    EXPECT_LE(text->right, 30);
    // Everything else stays white.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x < 4 || x > 43 || y < 4 || y > 23) {
                ASSERT_EQ(b.Canvas().Pixels(x, y), clWhite) << x << "," << y;
            }
        }
    }
}

TEST(GifPlainText, TextIsClippedToTheGrid) {
    skipWithoutFonts();
    if (testing::Test::IsSkipped()) return;
    // A line far wider than a grid shorter than its cell.
    auto data = pictureWith({2, 2, 20, 8, 8, 16, 1, 3, {"WWWWWWWWWWWW"}});
    TBitmap& b = data->GetFrameBitmap(0);
    const auto text = inkOf(b, clBlack, Rect(0, 0, 64, 32));
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->left, 2);
    EXPECT_LE(text->right, 21);
    EXPECT_GE(text->top, 2);
    EXPECT_LE(text->bottom, 9);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x < 2 || x > 21 || y < 2 || y > 9) {
                ASSERT_EQ(b.Canvas().Pixels(x, y), clWhite) << x << "," << y;
            }
        }
    }
}

TEST(GifPlainText, WithoutLinesOnlyTheColoursAreTaken) {
    // No text: nothing is drawn, not even the background.
    auto data = pictureWith({0, 0, 64, 32, 8, 16, 1, 3, {}});
    TBitmap& b = data->GetFrameBitmap(0);
    EXPECT_FALSE(inkOf(b, clYellow, Rect(0, 0, 64, 32)).has_value());
}

}  // namespace

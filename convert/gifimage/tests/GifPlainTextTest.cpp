// The plain-text extension drawn into its frame: the text grid filled with the table's
// background colour, the first line in the foreground colour from the grid's corner at
// the cell height, nothing outside the grid.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GifBuilder.h"
#include "convert/gifimage/GifComposer.h"
#include "convert/gifimage/GifData.h"
#include "toolkit/app/Application.h"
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

Bytes plainTextBlock(const PlainText& t) {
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
    return extension;
}

// A white image, by default 64 x 32 at the screen's corner, on a screen of the image's
// size unless given, with plain-text extensions at the start of its first frame.
std::shared_ptr<TGIFData> pictureWith(const std::vector<PlainText>& texts, gifbuild::File file = {}) {
    if (file.frames.empty()) {
        gifbuild::Frame frame;
        frame.width = 64;
        frame.height = 32;
        file.frames.push_back(frame);
    }
    for (gifbuild::Frame& frame : file.frames) frame.indexes.assign(static_cast<std::size_t>(frame.width * frame.height), 0);
    if (file.width == 1 && file.height == 1) {
        file.width = file.frames.front().left + file.frames.front().width;
        file.height = file.frames.front().top + file.frames.front().height;
    }
    file.globalTable = kColours;
    Bytes bytes = gifbuild::build(file);
    Bytes extensions;
    for (const PlainText& t : texts) {
        const Bytes block = plainTextBlock(t);
        extensions.insert(extensions.end(), block.begin(), block.end());
    }
    const std::size_t firstFrameAt = 13 + kColours.size();
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(firstFrameAt), extensions.begin(), extensions.end());
    auto data = std::make_shared<TGIFData>();
    data->Stream = std::make_unique<TMemoryStream>();
    data->Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return data;
}

std::shared_ptr<TGIFData> pictureWith(const PlainText& t) { return pictureWith(std::vector<PlainText>{t}); }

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

TEST(GifPlainText, TheGridLiesOnTheLogicalScreenWhereverTheImageLies) {
    skipWithoutFonts();
    if (testing::Test::IsSkipped()) return;
    // A 40 x 20 image at (60, 30) on a 128 x 64 screen; one grid outside the image at
    // (4, 4), one inside it at (70, 36).
    gifbuild::File file;
    file.width = 128;
    file.height = 64;
    gifbuild::Frame frame;
    frame.left = 60;
    frame.top = 30;
    frame.width = 40;
    frame.height = 20;
    file.frames.push_back(frame);
    auto data = pictureWith({{4, 4, 30, 14, 8, 12, 2, 3, {"Hi"}}, {70, 36, 20, 10, 8, 12, 1, 3, {"x"}}}, file);
    ASSERT_EQ(data->GIFFrameCount(), 1);
    TGifComposer composer;
    TBitmap& screen = composer.Compose(*data, 0);
    // Each grid is filled with the yellow background at its own place on the screen.
    const auto outsideGrid = inkOf(screen, clYellow, Rect(0, 0, 60, 30));
    ASSERT_TRUE(outsideGrid.has_value()) << "the grid outside the image is not drawn";
    EXPECT_EQ(outsideGrid->left, 4);
    EXPECT_EQ(outsideGrid->top, 4);
    EXPECT_EQ(outsideGrid->right, 33);
    EXPECT_EQ(outsideGrid->bottom, 17);
    const auto text = inkOf(screen, clRed, Rect(0, 0, 128, 64));
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->left, 4);
    EXPECT_LE(text->right, 33);
    EXPECT_LE(text->bottom, 17);
    const auto insideGrid = inkOf(screen, clYellow, Rect(60, 30, 128, 64));
    ASSERT_TRUE(insideGrid.has_value());
    EXPECT_EQ(insideGrid->left, 70);
    EXPECT_EQ(insideGrid->top, 36);
    EXPECT_EQ(insideGrid->right, 89);
    EXPECT_EQ(insideGrid->bottom, 45);
    // The frame's own bitmap holds the part of the grids inside the image, at the same
    // place: (70, 36) on the screen is (10, 6) in the image.
    TBitmap& image = data->GetFrameBitmap(0);
    const auto inImage = inkOf(image, clYellow, Rect(0, 0, 40, 20));
    ASSERT_TRUE(inImage.has_value());
    EXPECT_EQ(inImage->left, 10);
    EXPECT_EQ(inImage->top, 6);
}

TEST(GifPlainText, DisposalClearsTheTextWithTheImage) {
    skipWithoutFonts();
    if (testing::Test::IsSkipped()) return;
    // The first image asks its area to be restored to the background; its grid lies
    // outside it and must go with it when the second image comes.
    gifbuild::File file;
    file.width = 64;
    file.height = 32;
    gifbuild::Frame first;
    first.left = 40;
    first.width = 8;
    first.height = 8;
    first.delay = 10;
    first.disposal = 2;
    gifbuild::Frame second = first;
    second.disposal = 0;
    file.frames = {first, second};
    auto data = pictureWith({{2, 2, 20, 12, 8, 12, 2, 3, {"Hi"}}}, file);
    ASSERT_EQ(data->GIFFrameCount(), 2);
    TGifComposer composer;
    EXPECT_TRUE(inkOf(composer.Compose(*data, 0), clYellow, Rect(0, 0, 40, 32)).has_value());
    EXPECT_FALSE(inkOf(composer.Compose(*data, 1), clYellow, Rect(0, 0, 40, 32)).has_value());
}

TEST(GifPlainText, AnExtensionThatFailsIsShownAndTheParseGoesOn) {
    // A foreground colour beyond the four-colour table: the error goes to the application
    // and the graphic control after it still gives the frame its delay.
    std::vector<std::string> shown;
    Application->OnShowException = [&](const std::exception& e) { shown.push_back(e.what()); };
    gifbuild::File file;
    gifbuild::Frame frame;
    frame.width = 8;
    frame.height = 8;
    frame.delay = 50;
    file.frames = {frame, frame};
    auto data = pictureWith({{0, 0, 8, 8, 8, 8, 9, 3, {"x"}}}, file);
    const int frames = data->GIFFrameCount();
    const int delay = frames > 0 ? data->GetFrameDelay(0) : -1;
    Application->OnShowException = nullptr;
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(delay, 50);  // hundredths, as the file gives them
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front(), "Index 9 out of range [0..3]");
}

}  // namespace

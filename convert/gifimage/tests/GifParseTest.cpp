// Parsing GIF files written block by block: the header and colour tables, extension
// runs, frames without images, graphic control, damage, and how the frames are composed
// on the logical screen (offsets, transparency, the three disposal methods).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GifBuilder.h"
#include "convert/gifimage/GifData.h"
#include "convert/gifimage/GifComposer.h"
#include "toolkit/graphics/Canvas.h"

namespace {

using gifbuild::Bytes;

// Wraps the bytes in a fresh TGIFData's memory stream without parsing them. The tests rely on the
// first query, such as GIFFrameCount, GetFrameBitmap or ParseData, to read the stream. Each check
// needs its own object, since a TGIFData is parsed only once.
std::shared_ptr<TGIFData> dataOf(const Bytes& bytes) {
    auto data = std::make_shared<TGIFData>();
    data->Stream = std::make_unique<TMemoryStream>();
    data->Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return data;
}

// Turns the outcome of a parse into a string so cases can compare messages directly. "no error"
// means ParseData returned normally. A fresh object is built each call because a second ParseData
// on the same data does not parse again.
std::string parseError(const Bytes& bytes) {
    auto data = dataOf(bytes);
    try {
        data->ParseData();
    } catch (const Exception& error) {
        return error.what();
    }
    return "no error";
}

// Four colours: black, red, green, blue.
const Bytes kColours = gifbuild::table({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});

// Builds a frame of width × height pixels all set to one colour index at the given offset. For
// example, 3 × 2 gives six indexes.
gifbuild::Frame solid(int left, int top, int width, int height, std::uint8_t index) {
    gifbuild::Frame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.indexes.assign(static_cast<std::size_t>(width * height), index);
    return f;
}

// Builds a 3 × 2 screen covered by one frame. Through kColours, its indexes 1,2,3 / 3,2,1 read
// "rgb/bgr" in screen().
gifbuild::File oneFrame() {
    gifbuild::File file;
    file.width = 3;
    file.height = 2;
    file.globalTable = kColours;
    gifbuild::Frame f = solid(0, 0, 3, 2, 0);
    f.indexes = {1, 2, 3, 3, 2, 1};
    file.frames.push_back(f);
    return file;
}

// The screen as text, one letter a pixel: k black, r red, g green, b blue, w white, ?.
std::string screen(TBitmap& bitmap) {
    std::string out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Rows are joined by '/', so a 3 × 2 bitmap reads like "rgb/bgr".
        if (y) out += '/';
        for (int x = 0; x < bitmap.Width(); ++x) {
            switch (bitmap.Canvas().Pixels(x, y)) {
            case clBlack: out += 'k'; break;
            case clRed: out += 'r'; break;
            case clLime: out += 'g'; break;
            case clBlue: out += 'b'; break;
            case clWhite: out += 'w'; break;
            // Any colour outside the five named ones shows as '?', so an unexpected pixel is
            // visible in the string rather than dropped.
            default: out += '?'; break;
            }
        }
    }
    return out;
}

std::vector<std::string> composeAll(const Bytes& bytes) {
    auto data = dataOf(bytes);
    TGifComposer composer;
    std::vector<std::string> out;
    // One composer serves all frames in order, so each Compose builds on the screen left by the
    // frame before it, disposal included.
    for (int i = 0; i < data->GIFFrameCount(); ++i) out.push_back(screen(composer.Compose(*data, i)));
    return out;
}

TEST(GifParse, TheHeaderAndGlobalTableAreRead) {
    gifbuild::File file = oneFrame();
    // Index 2 of kColours is green, which is why BackgroundColor() must give clLime.
    file.background = 2;
    auto data = dataOf(gifbuild::build(file));
    EXPECT_EQ(data->GIFFrameCount(), 1);
    EXPECT_EQ(data->Width, 3);
    EXPECT_EQ(data->Height, 2);
    EXPECT_EQ(data->BackgroundIndex, 2);
    ASSERT_NE(data->GlobalColorTable, nullptr);
    EXPECT_EQ(data->GlobalColorTable->Count(), 4);
    EXPECT_EQ(data->GlobalColorTable->GetColorValue(1), clRed);
    EXPECT_EQ(data->BackgroundColor(), clLime);
    EXPECT_EQ(data->GetFrameDelay(0), 0);
    TBitmap& bitmap = data->GetFrameBitmap(0);
    EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
    EXPECT_EQ(screen(bitmap), "rgb/bgr");
}

TEST(GifParse, AFileWithADamagedSignatureStillParses) {
    // None of the three signatures is rejected: the frame count stays 1 whether the six signature
    // bytes are a real version, letters or control bytes.
    for (const char* signature : {"GIF87a", "XXXXXX", "\x01\x02\x03\x04\x05\x06"}) {
        gifbuild::File file = oneFrame();
        file.signature = signature;
        auto data = dataOf(gifbuild::build(file));
        EXPECT_EQ(data->GIFFrameCount(), 1) << signature;
    }
}

TEST(GifParse, ExtensionsBeforeTheTrailerMakeALastFrameWithAnEmptyBitmap) {
    gifbuild::File file = oneFrame();
    // A comment extension: introducer 0x21, label 0xFE, one 5-byte sub-block "hello", then the 0
    // terminator. Placed after the last image, it opens a frame that never gets an image.
    file.beforeTrailer = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0};
    auto data = dataOf(gifbuild::build(file));
    ASSERT_EQ(data->GIFFrameCount(), 2);
    EXPECT_TRUE(data->GetFrameBitmap(1).Empty());
    EXPECT_FALSE(data->GetFrame(1).HasImage);
    // Shown, it leaves the screen as the image before it left it.
    EXPECT_EQ(composeAll(gifbuild::build(file)), (std::vector<std::string>{"rgb/bgr", "rgb/bgr"}));
}

TEST(GifParse, EveryExtensionKindIsReadOrSkippedBeforeTheImage) {
    gifbuild::File file = oneFrame();
    Bytes bytes = gifbuild::build(file);
    const Bytes extensions = {
        0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,  // application
        0x21, 0x01, 12, 100, 0, 0, 0, 3, 0, 2, 0, 8, 8, 1, 0, 2, 'h', 'i', 0,  // plain text, grid beyond the image
        0x21, 0xFE, 0,                                                                        // empty comment
        0x21, 0x99, 2, 7, 7, 0,                                                               // unknown label
        0x21, 0xF9, 6, 0, 30, 0, 0, 9, 9, 0,  // a longer first sub-block than its four fields
    };
    // The first block after the header starts after 13 bytes (the 6-byte signature plus the 7-byte
    // logical screen descriptor) and the global table. The extensions are spliced in there, ahead
    // of the image.
    const std::size_t imageAt = 13 + kColours.size();
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(imageAt), extensions.begin(), extensions.end());
    auto data = dataOf(bytes);
    ASSERT_EQ(data->GIFFrameCount(), 1);
    // The delay 30 comes from the graphic control's bytes 0, 30, 0: packed fields, then the
    // little-endian delay. The extra 9, 9 in its longer sub-block are skipped, and the plain-text
    // and other extensions add no frame.
    EXPECT_EQ(data->GetFrameDelay(0), 30);
    EXPECT_EQ(screen(data->GetFrameBitmap(0)), "rgb/bgr");
}

TEST(GifParse, GraphicControlGivesDelayTransparencyAndDisposal) {
    struct Case {
        int delay;
        int disposal;
        int transparent;
        TGifDisposal expected;
    };
    // Disposal 6 lies outside the defined values 0 to 3 and maps to Unspecified. A transparent
    // value of -1 means the frame has no transparent index.
    for (const Case c : {Case{50, 1, -1, TGifDisposal::Keep}, Case{1000, 2, 3, TGifDisposal::RestoreBackground},
                         Case{0, 3, 0, TGifDisposal::RestorePrevious}, Case{7, 6, -1, TGifDisposal::Unspecified}}) {
        gifbuild::File file = oneFrame();
        file.frames[0].delay = c.delay;
        file.frames[0].disposal = c.disposal;
        file.frames[0].transparent = c.transparent;
        auto data = dataOf(gifbuild::build(file));
        ASSERT_EQ(data->GIFFrameCount(), 1);
        const TGIFFrame& frame = data->GetFrame(0);
        EXPECT_EQ(frame.Delay, c.delay);
        EXPECT_EQ(frame.Disposal, c.expected);
        EXPECT_EQ(frame.TransparentIndex, c.transparent);
    }
}

TEST(GifParse, ABadByteAfterTheExtensionsNamesItselfInHex) {
    gifbuild::File file = oneFrame();
    Bytes bytes = gifbuild::build(file);
    // Overwrites the byte where the image separator stands, after the header and global table.
    bytes[13 + kColours.size()] = 0x99;
    EXPECT_EQ(parseError(bytes), "Invalid GIF format seperator: $99");
    bytes[13 + kColours.size()] = 0x0A;
    // The hex is written without leading zeros, so 0x0A reads "$A".
    EXPECT_EQ(parseError(bytes), "Invalid GIF format seperator: $A");
}

TEST(GifParse, DamageGivesTheMessageOfItsKind) {
    struct Case {
        const char* name;
        std::string expected;  // empty: any error of the stream
        Bytes bytes;
        int frames = 0;        // kept from before the damage
    };
    std::vector<Case> cases;
    {
        gifbuild::File file = oneFrame();
        // Code sizes 1 and 10 are both refused, and the message carries the value read from the
        // file.
        file.frames[0].minimumCodeSize = 1;
        file.frames[0].raster = {0x01};
        cases.push_back({"code size 1", "Invalid LZW Code Size: 1", gifbuild::build(file)});
        file.frames[0].minimumCodeSize = 10;
        cases.push_back({"code size 10", "Invalid LZW Code Size: 10", gifbuild::build(file)});
    }
    {
        gifbuild::File file = oneFrame();
        gifbuild::CodeWriter w;
        // With a four-colour table, the clear code is 4 and the end code 5, each 3 bits wide. This
        // raster therefore ends before giving a single pixel, which the reader reports as an
        // invalid stream.
        w.put(4, 3);
        w.put(5, 3);
        file.frames[0].raster = w.finish();
        cases.push_back({"clear then end", "Invalid stream format", gifbuild::build(file)});
    }
    {
        Bytes bytes = gifbuild::build(oneFrame());
        // Dropping the last six bytes removes the trailer and block terminators and cuts into the
        // raster data.
        bytes.resize(bytes.size() - 6);  // inside the raster sub-block
        // The frame stands with what its data holds; the parse ends at the end of the
        // file, as without a trailer.
        cases.push_back({"cut in the raster", "", bytes, 1});
        // Nine bytes stop inside the 13-byte header; seventeen stop inside the global table.
        // Neither leaves a frame.
        cases.push_back({"cut in the header", "", Bytes(bytes.begin(), bytes.begin() + 9)});
        cases.push_back({"cut in the colour table", "", Bytes(bytes.begin(), bytes.begin() + 17)});
        cases.push_back({"no trailer", "", gifbuild::build([] {
                             auto f = oneFrame();
                             f.trailer = false;
                             return f;
                         }()),
                         1});
    }
    for (const Case& c : cases) {
        const std::string error = parseError(c.bytes);
        // An empty expectation accepts any message but still demands that parsing fails.
        if (c.expected.empty()) EXPECT_NE(error, "no error") << c.name;
        else EXPECT_EQ(error, c.expected) << c.name;
        // A second fresh object is needed here, because the one inside parseError has already been
        // parsed.
        EXPECT_EQ(dataOf(c.bytes)->GIFFrameCount(), c.frames) << c.name;
    }
}

TEST(GifParse, AFailureKeepsTheFramesBeforeItAndIsRaisedForTheFramesAfter) {
    gifbuild::File file = oneFrame();
    file.frames.push_back(solid(0, 0, 3, 2, 2));
    // The second frame's code size 11 is refused. The first frame is decoded before that, so it
    // survives the failure.
    file.frames[1].minimumCodeSize = 11;
    file.frames[1].raster = {0};
    auto data = dataOf(gifbuild::build(file));
    EXPECT_THROW(data->ParseData(), EInvalidGraphicOperation);
    // The failed parse is not repeated: later calls see the frames kept so far. The stored error
    // is raised again only for frame 1.
    EXPECT_NO_THROW(data->ParseData());  // parsed once only
    EXPECT_EQ(data->GIFFrameCount(), 1);
    EXPECT_EQ(screen(data->GetFrameBitmap(0)), "rgb/bgr");
    try {
        data->GetFrameBitmap(1);
        FAIL();
    } catch (const EInvalidGraphicOperation& error) {
        EXPECT_EQ(std::string(error.what()), "Invalid LZW Code Size: 11");
    }
}

TEST(GifParse, FrameNumbersOutsideTheFramesAreRefused) {
    auto data = dataOf(gifbuild::build(oneFrame()));
    try {
        data->CheckFrameIndex(1);
        FAIL();
    } catch (const EInvalidGraphicOperation& error) {
        // The bracket gives the valid range, which is 0..0 for a one-frame file.
        EXPECT_EQ(std::string(error.what()), "Invalid frame number 1 (0..0)");
    }
    EXPECT_THROW(data->SetFrameDelay(4, 1), EInvalidGraphicOperation);
    // A negative index fails in the list with EListError, not in the frame-number check.
    EXPECT_THROW(data->GetFrameBitmap(-1), EListError);
    auto empty = std::make_shared<TGIFData>();
    EXPECT_EQ(empty->GIFFrameCount(), 0);
}

TEST(GifParse, ColourTablesCheckTheirIndexes) {
    auto data = dataOf(gifbuild::build(oneFrame()));
    data->ParseData();
    const TColorTable& table = *data->GlobalColorTable;
    // GetColor returns red, green and blue bytes, so blue (0x0000FF) reads 0, 0, 255.
    EXPECT_EQ((table.GetColor(3)), (std::array<std::uint8_t, 3>{0, 0, 255}));
    for (int index : {-1, 4}) {
        try {
            table.GetColor(index);
            FAIL() << index;
        } catch (const EListError& error) {
            EXPECT_EQ(std::string(error.what()), "Index " + std::to_string(index) + " out of range [0..3]");
        }
    }
}

TEST(GifParse, SixteenColoursOnAPaletteDisplayTakeTheStaticColours) {
    Bytes sixteen;
    // Sixteen entries, each red = i × 16, green 1, blue 2, for 48 bytes in all.
    for (int i = 0; i < 16; ++i) sixteen.insert(sixteen.end(), {std::uint8_t(i * 16), 1, 2});
    TMemoryStream stream;
    stream.WriteBuffer(sixteen.data(), 48);
    stream.SetPosition(0);
    const TColorTable table(48, stream);
    // On a 256-colour palette display, a 16-entry table gets the sixteen static colours instead of
    // its own. TRGBQuad holds blue, green, red, reserved, so {0, 0, 128, 0} is dark red.
    const auto onPalette = table.CreatePalette(256);
    ASSERT_EQ(onPalette.size(), 16u);
    EXPECT_EQ(onPalette[1], (TRGBQuad{0, 0, 128, 0}));       // dark red
    EXPECT_EQ(onPalette[7], (TRGBQuad{192, 192, 192, 0}));   // light grey
    EXPECT_EQ(onPalette[8], (TRGBQuad{128, 128, 128, 0}));   // grey
    EXPECT_EQ(onPalette[15], (TRGBQuad{255, 255, 255, 0}));  // white
    const auto trueColour = table.CreatePalette(0);
    // For 0 and 8, the table keeps its own colours: entry 5 is red 80, green 1, blue 2, stored
    // blue first.
    EXPECT_EQ(trueColour[5], (TRGBQuad{2, 1, 80, 0}));
    EXPECT_EQ(table.CreatePalette(8)[5], (TRGBQuad{2, 1, 80, 0}));
    TMemoryStream none;
    EXPECT_TRUE(TColorTable(0, none).CreatePalette(256).empty());
}

TEST(GifParse, FrameBitmapsCannotBeChangedAfterTheParse) {
    auto data = dataOf(gifbuild::build(oneFrame()));
    TBitmap& bitmap = data->GetFrameBitmap(0);
    try {
        // Once parsed, the frame bitmap refuses both pixel writes and resizing.
        bitmap.Canvas().SetPixels(0, 0, clWhite);
        FAIL();
    } catch (const EInvalidGraphicOperation& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot modify TGIFFrame bitmap");
    }
    EXPECT_THROW(bitmap.SetSize(1, 1), EInvalidGraphicOperation);
}

TEST(GifParse, ALocalColourTableServesItsFrameOnly) {
    gifbuild::File file = oneFrame();
    gifbuild::Frame second = solid(0, 0, 3, 2, 1);
    // The second frame's index 1 picks blue from its own table. The third frame falls back to the
    // global table, where index 1 is red.
    second.localTable = gifbuild::table({0xFFFFFF, 0x0000FF});
    file.frames.push_back(second);
    file.frames.push_back(solid(0, 0, 3, 2, 1));
    EXPECT_EQ(composeAll(gifbuild::build(file)), (std::vector<std::string>{"rgb/bgr", "bbb/bbb", "rrr/rrr"}));
}

TEST(GifParse, AnInterlacedFrameIsShownInItsRowOrder) {
    gifbuild::File file;
    file.width = 1;
    file.height = 10;
    file.globalTable = kColours;
    gifbuild::Frame f = solid(0, 0, 1, 10, 0);
    // The screen must show these indexes in their given row order. Ten rows touch all four
    // interlace passes: rows 0 and 8, then 4, then 2 and 6, then the odd rows.
    f.indexes = {1, 2, 3, 1, 2, 3, 1, 2, 3, 1};
    f.interlaced = true;
    file.frames.push_back(f);
    EXPECT_EQ(composeAll(gifbuild::build(file)), (std::vector<std::string>{"r/g/b/r/g/b/r/g/b/r"}));
}

TEST(GifParse, FramesAreComposedAtTheirOffsetsWithTransparencyAndDisposal) {
    struct Case {
        const char* name;
        int disposal;
        std::vector<std::string> expected;
    };
    // A red 4 x 3 screen (frame 0), a 2 x 2 patch at (1, 1) whose left column is
    // transparent (frame 1, disposed as the case says), then a blue pixel at (3, 0).
    const Case cases[] = {
        {"unspecified", 0, {"rrrr/rrrr/rrrr", "rrrr/rrg?/rrg?", "rrrb/rrg?/rrg?"}},
        {"keep", 1, {"rrrr/rrrr/rrrr", "rrrr/rrg?/rrg?", "rrrb/rrg?/rrg?"}},
        {"background", 2, {"rrrr/rrrr/rrrr", "rrrr/rrg?/rrg?", "rrrb/rggg/rggg"}},
        {"previous", 3, {"rrrr/rrrr/rrrr", "rrrr/rrg?/rrg?", "rrrb/rrrr/rrrr"}},
    };
    for (const Case& c : cases) {
        gifbuild::File file;
        file.width = 4;
        file.height = 3;
        file.globalTable = kColours;
        file.background = 2;  // green
        file.frames.push_back(solid(0, 0, 4, 3, 1));
        // The patch covers x 1 to 3 on rows 1 and 2. Its transparent column leaves the red below
        // it, the middle column shows green and the right column black. The blue third frame then
        // decides what disposal left behind.
        gifbuild::Frame patch = solid(1, 1, 3, 2, 0);
        patch.indexes = {3, 2, 0, 3, 2, 0};  // transparent blue, green, black
        patch.transparent = 3;
        patch.disposal = c.disposal;
        file.frames.push_back(patch);
        file.frames.push_back(solid(3, 0, 1, 1, 3));
        std::vector<std::string> expected = c.expected;
        // Black is written '?' in the tables above and swapped back to 'k' here before comparing.
        for (auto& s : expected)
            for (auto& ch : s)
                if (ch == '?') ch = 'k';
        EXPECT_EQ(composeAll(gifbuild::build(file)), expected) << c.name;
    }
}

TEST(GifParse, TheScreenStartsInTheBackgroundColourAndClipsFramesOutsideIt) {
    gifbuild::File file;
    file.width = 3;
    file.height = 2;
    file.globalTable = kColours;
    // Blue fills the screen first. The 4 × 4 red frame at (2, 1) shows only its one pixel on the
    // screen. The frame at 60000 changes nothing.
    file.background = 3;
    gifbuild::Frame f = solid(2, 1, 4, 4, 1);  // mostly off the screen
    file.frames.push_back(f);
    file.frames.push_back(solid(60000, 60000, 2, 2, 2));  // wholly off it
    EXPECT_EQ(composeAll(gifbuild::build(file)), (std::vector<std::string>{"bbb/bbr", "bbb/bbr"}));
}

TEST(GifParse, IndexesBeyondTheColourTableShowBlack) {
    gifbuild::File file;
    file.width = 2;
    file.height = 1;
    file.globalTable = gifbuild::table({0xFF0000, 0x00FF00});
    gifbuild::Frame f = solid(0, 0, 2, 1, 0);
    // Index 3 lies past the two-entry table and is drawn black.
    f.indexes = {1, 3};
    file.frames.push_back(f);
    EXPECT_EQ(composeAll(gifbuild::build(file)), (std::vector<std::string>{"gk"}));
}

TEST(GifParse, ComposingBackwardsStartsAgainFromTheFirstFrame) {
    gifbuild::File file = oneFrame();
    file.frames.push_back(solid(0, 0, 1, 1, 0));
    file.frames.push_back(solid(2, 1, 1, 1, 0));
    auto data = dataOf(gifbuild::build(file));
    TGifComposer composer;
    // Asking for frame 2 directly composes frames 0, 1 and 2 in turn. The black pixels at (0, 0)
    // and (2, 1) both appear.
    EXPECT_EQ(screen(composer.Compose(*data, 2)), "kgb/bgk");
    // Going back to frame 0 restarts from the first frame instead of undoing later ones. Frame 1
    // then shows only its own black pixel.
    EXPECT_EQ(screen(composer.Compose(*data, 0)), "rgb/bgr");
    EXPECT_EQ(screen(composer.Compose(*data, 1)), "kgb/bgr");
    // Frame 3 does not exist, and the screen composed next is unaffected by the refusal.
    EXPECT_THROW(composer.Compose(*data, 3), EInvalidGraphicOperation);
    EXPECT_EQ(screen(composer.Compose(*data, 2)), "kgb/bgk");
    TBitmap& shown = composer.Compose(*data, 2);
    EXPECT_THROW(shown.Canvas().SetPixels(0, 0, clWhite), EInvalidGraphicOperation);
}

TEST(GifParse, HugeImageDescriptorsAreRefusedBeforeAnythingIsReserved) {
    gifbuild::File file;
    file.width = 4;
    file.height = 4;
    file.globalTable = kColours;
    gifbuild::Frame f = solid(0, 0, 1, 1, 1);
    f.width = 65535;
    f.height = 65535;
    file.frames.push_back(f);
    auto data = dataOf(gifbuild::build(file));
    // 65535 × 65535 needs about 4.3 GB at one byte a pixel, so the parse refuses it with
    // EOutOfResources and keeps no frame.
    EXPECT_THROW(data->ParseData(), EOutOfResources);
    EXPECT_EQ(data->GIFFrameCount(), 0);

    // Many frames that each fit, but not all together (the limit lowered for the test).
    gifbuild::File many;
    many.width = 1;
    many.height = 1;
    many.globalTable = kColours;
    gifbuild::Frame big = solid(0, 0, 1, 1, 1);
    big.width = 100;
    big.height = 100;  // 10000 bytes each
    for (int i = 0; i < 5; ++i) many.frames.push_back(big);
    auto manyData = dataOf(gifbuild::build(many));
    // Four frames take 40000 bytes. The fifth would reach 50000, above the 45000 limit, so it is
    // refused and four frames remain.
    manyData->FrameByteLimit = 45000;
    EXPECT_THROW(manyData->ParseData(), EOutOfResources);
    EXPECT_EQ(manyData->GIFFrameCount(), 4);
}

}  // namespace

// The GIF picture against files made by Pillow and ImageMagick (frame counts, delays,
// every frame's pixels against ImageMagick's composed frames), and its own behaviour:
// frame stepping, shared data, streams, the clipboard form, the shared pool and animation
// on its timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <fstream>
#include <thread>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GifBuilder.h"
#include "toolkit/app/Application.h"
#include "convert/gifimage/GifDecoder.h"
#include "convert/gifimage/GifImage.h"
#include "platform/system/DibHandles.h"
#include "platform/windows/Windows.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/Canvas.h"

namespace {

using gifbuild::Bytes;

// Reads the whole file as raw bytes; a missing file gives an empty vector rather than an error,
// which later shows up as a failed comparison.
Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Copies the bytes into a memory stream and rewinds it to position 0, because LoadFromStream reads
// from the stream's current position on (see the junk-prefix test below).
void load(TGIFImage& picture, const Bytes& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    picture.LoadFromStream(stream);
}

struct Ppm {
    int width = 0, height = 0;
    Bytes rgb;
};

// Parses a binary PPM: the magic word, width, height and maximum value as text, then exactly one
// whitespace byte, after which the pixel bytes run to the end of the file.
Ppm readPpm(const std::filesystem::path& path) {
    const Bytes bytes = fileBytes(path);
    std::string text(bytes.begin(), bytes.end());
    std::istringstream in(text);
    std::string magic;
    int maxValue = 0;
    Ppm ppm;
    in >> magic >> ppm.width >> ppm.height >> maxValue;
    // Skips the single whitespace byte after the maximum value; without it the first pixel byte
    // would be off by one and every pixel would shift.
    in.get();
    // tellg now gives the offset of the first pixel byte in the text, which is the same offset in
    // the raw bytes because the text is a byte-for-byte copy.
    const auto start = static_cast<std::size_t>(in.tellg());
    ppm.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    return ppm;
}

struct Manifest {
    std::string name;
    int width, height;
    std::vector<int> delays;
};

// Each manifest line holds a file name, width, height and a comma-separated delay list with no
// spaces, for example "anim.gif 24 16 10,20,5,7"; the list's length is the expected frame count.
std::vector<Manifest> manifest() {
    std::ifstream in(parlune::test::fixture("gifimage/manifest.txt"));
    std::vector<Manifest> out;
    std::string name, delays;
    int width, height;
    while (in >> name >> width >> height >> delays) {
        Manifest m{name, width, height, {}};
        std::istringstream list(delays);
        // Splits the delay field on commas; std::stoi throws on an empty or non-numeric entry, so
        // a malformed manifest fails the test.
        for (std::string d; std::getline(list, d, ',');) m.delays.push_back(std::stoi(d));
        out.push_back(m);
    }
    return out;
}

// Differences between the shown frame and the reference, as "x,y" of the first one.
std::string compare(TBitmap& shown, const Ppm& reference) {
    // A size mismatch is reported before any pixel is read, so the loop below can index both
    // images with the reference's width and height.
    if (shown.Width() != reference.width || shown.Height() != reference.height)
        return "size " + std::to_string(shown.Width()) + "x" + std::to_string(shown.Height());
    for (int y = 0; y < reference.height; ++y) {
        const std::uint8_t* row = shown.ScanLine(y);
        for (int x = 0; x < reference.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * reference.width + x) * 3;
            // The frame's scan line stores blue, green, red while the PPM stores red, green, blue,
            // hence byte 2 of the frame is compared with byte 0 of the reference.
            if (row[3 * x + 2] != reference.rgb[at] || row[3 * x + 1] != reference.rgb[at + 1] ||
                row[3 * x] != reference.rgb[at + 2])
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "same";
}

class GifImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Collects every exception the application would show, so a test can check that nothing
        // reached the handler (see the test where pictures free themselves during a tick).
        Application->OnShowException = [this](const std::exception& e) { shown.push_back(e.what()); };
    }
    // Clears the handler so the lambda, which captures this fixture, is never called after the
    // fixture is destroyed.
    void TearDown() override { Application->OnShowException = nullptr; }

    Bytes fixtureBytes(const std::string& name) { return fileBytes(parlune::test::fixture("gifimage/" + name)); }

    std::vector<std::string> shown;
};

TEST_F(GifImageTest, FixturesMatchTheReferenceToolsFrameByFrame) {
    const auto files = manifest();
    // The manifest must list exactly five files, so a lost or extra fixture fails here instead of
    // silently reducing coverage.
    ASSERT_EQ(files.size(), 5u);
    for (const Manifest& m : files) {
        SCOPED_TRACE(m.name);
        TGIFImage picture;
        load(picture, fixtureBytes(m.name));
        EXPECT_EQ(picture.Width(), m.width);
        EXPECT_EQ(picture.Height(), m.height);
        ASSERT_EQ(picture.FrameCount(), static_cast<int>(m.delays.size()));
        EXPECT_EQ(picture.FrameIndex(), 0);
        for (int i = 0; i < picture.FrameCount(); ++i) {
            EXPECT_EQ(picture.Data()->GetFrameDelay(i), m.delays[static_cast<std::size_t>(i)]) << i;
            picture.SetFrameIndex(i);
            // Drops the ".gif" extension; frame i of "anim.gif" is compared with "anim-i.ppm".
            const std::string stem = m.name.substr(0, m.name.size() - 4);
            const Ppm reference = readPpm(parlune::test::fixture("gifimage/" + stem + "-" + std::to_string(i) + ".ppm"));
            EXPECT_EQ(compare(picture.FrameBitmap(), reference), "same") << "frame " << i;
        }
        // Stepping back to the start and forward again gives the same frames.
        picture.SetFrameIndex(0);
        // From frame 0 one step must land on frame 1, so stepping is checked against the same
        // reference as direct selection.
        picture.NextFrame();
        if (picture.FrameCount() > 1) {
            const Ppm second = readPpm(parlune::test::fixture("gifimage/" + m.name.substr(0, m.name.size() - 4) + "-1.ppm"));
            EXPECT_EQ(compare(picture.FrameBitmap(), second), "same");
        }
    }
}

TEST_F(GifImageTest, DrawingStretchesTheCurrentFrameIntoTheRectangle) {
    TGIFImage picture;
    load(picture, fixtureBytes("anim.gif"));
    picture.SetFrameIndex(2);
    TBitmap target;
    target.SetSize(48, 32);
    // anim.gif is 24 x 16 and the target is 48 x 32, exactly twice each way, so frame pixel (x, y)
    // lands at (2x, 2y); for example (23, 15) maps to (46, 30).
    target.Canvas().StretchDraw(Rect(0, 0, 48, 32), picture);
    TBitmap& frame = picture.FrameBitmap();
    for (auto [x, y] : {std::pair{0, 0}, {10, 5}, {23, 15}, {17, 7}})
        EXPECT_EQ(target.Canvas().Pixels(2 * x, 2 * y), frame.Canvas().Pixels(x, y)) << x << "," << y;
}

TEST_F(GifImageTest, FrameIndexesAreClampedAndNextFrameWraps) {
    TGIFImage picture;
    load(picture, fixtureBytes("anim.gif"));
    ASSERT_EQ(picture.FrameCount(), 4);
    // Index 7 is past the last frame and is clamped to 3; -5 is clamped to 0.
    picture.SetFrameIndex(7);
    EXPECT_EQ(picture.FrameIndex(), 3);
    picture.SetFrameIndex(-5);
    EXPECT_EQ(picture.FrameIndex(), 0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        // Starting from 0, four steps visit 1, 2, 3 and then wrap back to 0.
        picture.NextFrame();
        seen.push_back(picture.FrameIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(GifImageTest, FrameChangesAreSignalledAndSetTheTriggersInterval) {
    TGIFImage picture;
    int changes = 0;
    picture.OnChange = [&](TGraphic*) { ++changes; };
    load(picture, fixtureBytes("anim.gif"));  // delays 10, 20, 5, 7 hundredths
    // Loading signals one change; each NextFrame signals one more.
    EXPECT_EQ(changes, 1);
    TQKTimerPool& pool = *TGIFImage::SharedTimerPool();
    // The trigger's interval follows the current frame's delay in milliseconds: 10 hundredths give
    // 100 ms and 20 give 200 ms.
    EXPECT_EQ(pool.TriggerByHandle(picture.TriggerHandle()).Interval(), 100);
    picture.NextFrame();
    EXPECT_EQ(pool.TriggerByHandle(picture.TriggerHandle()).Interval(), 200);
    picture.NextFrame();
    // The third frame's 5 hundredths give 55 ms rather than 50, the same interval a fresh trigger
    // has in the pool test below.
    EXPECT_EQ(pool.TriggerByHandle(picture.TriggerHandle()).Interval(), 55);
    picture.SetFrameIndex(2);  // unchanged: no signal
    EXPECT_EQ(changes, 3);
}

TEST_F(GifImageTest, AssignedPicturesShareTheirDataAndOutliveEachOther) {
    auto source = std::make_unique<TGIFImage>();
    load(*source, fixtureBytes("cropped.gif"));
    source->SetFrameIndex(2);
    TGIFImage copy;
    int changes = 0;
    copy.OnChange = [&](TGraphic*) { ++changes; };
    // Assign signals once and takes the source's data object itself (the pointers compare equal)
    // together with its frame index.
    copy.Assign(source.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.Data(), source->Data());
    EXPECT_EQ(copy.FrameCount(), 4);
    EXPECT_EQ(copy.FrameIndex(), 2);
    EXPECT_EQ(copy.Width(), 24);
    EXPECT_EQ(copy.Height(), 16);
    // The colour is read before the source is freed, to show the shared data and the copy's frame
    // survive the source.
    const TColor before = copy.FrameBitmap().Canvas().Pixels(8, 5);
    source.reset();
    EXPECT_EQ(copy.FrameBitmap().Canvas().Pixels(8, 5), before);
    TBitmap target;
    target.SetSize(24, 16);
    EXPECT_NO_THROW(target.Canvas().Draw(0, 0, copy));

    auto clone = copy.Clone();
    EXPECT_EQ(dynamic_cast<TGIFImage&>(*clone).Data(), copy.Data());
    // After the source is gone the data is held by exactly two owners: the copy and the clone.
    EXPECT_EQ(copy.Data().use_count(), 2);
}

TEST_F(GifImageTest, AssigningNilEmptiesAndOtherGraphicsAreRefused) {
    TGIFImage picture;
    load(picture, fixtureBytes("still.gif"));
    TBitmap bitmap;
    try {
        // Any graphic other than a GIF picture or null is refused, and the picture keeps its
        // single frame.
        picture.Assign(&bitmap);
        FAIL();
    } catch (const EInvalidGraphicOperation& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot assign to TGIFImage");
    }
    EXPECT_EQ(picture.FrameCount(), 1);
    // Assigning null empties the picture: no frames, a frame index of -1 and a width of 0.
    picture.Assign(nullptr);
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.FrameCount(), 0);
    EXPECT_EQ(picture.FrameIndex(), -1);
    EXPECT_EQ(picture.Width(), 0);
}

TEST_F(GifImageTest, SavingWritesTheLoadedBytesUnchanged) {
    TGIFImage fresh;
    EXPECT_TRUE(fresh.Empty());
    TMemoryStream out;
    try {
        // An empty picture refuses to save; the stream is reused below, so the check that it
        // equals the file also shows the failed save wrote nothing.
        fresh.SaveToStream(out);
        FAIL();
    } catch (const EInvalidGraphicOperation& error) {
        EXPECT_EQ(std::string(error.what()), "No GIF data");
    }
    const Bytes bytes = fixtureBytes("local.gif");
    TGIFImage picture;
    load(picture, bytes);
    picture.SaveToStream(out);
    EXPECT_EQ(out.Data(), bytes);
}

// A copy handed over for the clipboard, read back from its handle as 24-bit blue, green,
// red rows and compared with the bitmap it was taken from; the handle is closed.
std::string readBackAndClose(HANDLE handle, const TBitmap& expected) {
    // Rebuilds a device-independent bitmap from the handle; an empty result means the handle holds
    // no picture.
    const auto copy = parlune::platform::dibOfHandle(handle);
    if (!copy) return "no picture behind the handle";
    std::string result = "same";
    if (copy->width != expected.Width() || copy->height != expected.Height())
        result = "size " + std::to_string(copy->width) + "x" + std::to_string(copy->height);
    // One row of 24-bit blue, green, red bytes; the width is clamped at 0 so a negative width from
    // a bad handle cannot give a negative size.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(3 * std::max(copy->width, 0)));
    for (int y = 0; y < copy->height && result == "same"; ++y) {
        // Converts one row of whatever format the copy uses, through its palette if it has one,
        // into the same layout as the frame's scan line, so the two can be compared byte for byte.
        parlune::platform::dibRowToBgr(copy->format, copy->row(y), copy->palette, 0, copy->width, row.data());
        const std::uint8_t* shown = expected.ScanLine(y);
        for (int x = 0; x < copy->width && result == "same"; ++x)
            if (!std::equal(row.begin() + 3 * x, row.begin() + 3 * x + 3, shown + 3 * x))
                result = "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
    // The handle is closed here on every path, so each caller passes ownership of it in.
    if (!CloseHandle(handle)) result += ", and the handle would not close";
    return result;
}

TEST_F(GifImageTest, TheClipboardFormIsACopyOfTheCurrentFrameAsShown) {
    auto picture = std::make_unique<TGIFImage>();
    load(*picture, fixtureBytes("anim.gif"));
    ASSERT_EQ(picture->FrameCount(), 4);
    int changes = 0;
    picture->OnChange = [&](TGraphic*) { ++changes; };
    std::vector<Bytes> copies;
    // Frames are selected out of order so that a copy which kept an earlier frame would show up as
    // a mismatch.
    for (int i : {0, 3, 1, 2}) {  // out of order: each copy is of the frame selected then
        SCOPED_TRACE(i);
        picture->SetFrameIndex(i);
        // The counter is reset after the frame is selected, so only signals raised by the save
        // itself are counted.
        changes = 0;
        UINT format = 0;
        HANDLE data = 0;
        // Palette starts at -1 so the check below proves the save wrote 0 into it.
        HPALETTE palette = -1;
        TGraphic& graphic = *picture;  // as a picture's holder calls it
        graphic.SaveToClipboardFormat(format, data, palette);
        EXPECT_EQ(format, CF_BITMAP);
        EXPECT_EQ(palette, 0);
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(picture->FrameIndex(), i);
        ASSERT_NE(data, 0);
        // The copy's raw bits are kept before readBackAndClose closes the handle; they are
        // compared between frames below.
        copies.push_back(parlune::platform::dibOfHandle(data)->bits);
        EXPECT_EQ(readBackAndClose(data, picture->FrameBitmap()), "same");
    }
    // The frames differ, so each copy followed the frame selected.
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_NE(copies[2], copies[3]);

    // The copy belongs to the caller: it outlives the picture and the data it shared.
    picture->SetFrameIndex(2);
    // A copy of the shown frame is taken now, because the picture and its data are freed before
    // the handle is read.
    const TBitmap shown = picture->FrameBitmap();
    TGIFImage sharing;
    sharing.Assign(picture.get());
    UINT format = 0;
    HANDLE data = 0;
    HPALETTE palette = 0;
    sharing.SaveToClipboardFormat(format, data, palette);
    picture.reset();
    // Emptying the last sharer drops the shared data, so the handle must carry pixels of its own
    // to read back the same.
    sharing.Assign(nullptr);
    EXPECT_EQ(readBackAndClose(data, shown), "same");
}

TEST_F(GifImageTest, APictureWithoutAnImageHandsOverNoPictureAndADamagedOneItsParseError) {
    // A valid header and two-colour table with no image at all, so the picture loads bytes but has
    // no frame.
    gifbuild::File noImage;
    noImage.width = 3;
    noImage.height = 2;
    noImage.globalTable = gifbuild::table({0, 0xFFFFFF});
    struct Case {
        const char* name;
        std::function<void(TGIFImage&)> make;
    };
    const std::vector<Case> cases = {
        {"never loaded", [](TGIFImage&) {}},
        {"emptied", [&](TGIFImage& p) { load(p, fixtureBytes("still.gif")); p.Assign(nullptr); }},
        {"no bytes", [](TGIFImage& p) { load(p, {}); }},
        {"a file of no image", [&](TGIFImage& p) { load(p, gifbuild::build(noImage)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage picture;
        c.make(picture);
        EXPECT_EQ(picture.FrameCount(), 0);
        UINT format = 0;
        // Data and palette start at -1 so the checks below prove the save wrote 0 into both.
        HANDLE data = -1;
        HPALETTE palette = -1;
        EXPECT_NO_THROW(picture.SaveToClipboardFormat(format, data, palette));
        EXPECT_EQ(format, CF_BITMAP);
        EXPECT_EQ(data, 0);
        EXPECT_EQ(palette, 0);
    }

    // A file cut short before its first image is done: what drawing raises, and no handle.
    Bytes cut = fixtureBytes("still.gif");
    // Half the file is kept, cutting inside the first image, so the bytes are kept but no frame is
    // complete.
    cut.resize(cut.size() / 2);
    TGIFImage damaged;
    load(damaged, cut);
    ASSERT_EQ(damaged.FrameCount(), 0);
    ASSERT_FALSE(damaged.Empty());
    UINT format = 0;
    HANDLE data = 0;
    HPALETTE palette = 0;
    // The parse error is raised as an EReadError, and the handle stays 0.
    EXPECT_THROW(damaged.SaveToClipboardFormat(format, data, palette), EReadError);
    EXPECT_EQ(data, 0);
}

TEST_F(GifImageTest, LoadingFromAClipboardFormTakesNothing) {
    TBitmap offered;
    offered.SetSize(5, 5);
    UINT format = 0;
    HANDLE data = 0;
    HPALETTE palette = 0;
    // A real bitmap handle from a plain bitmap, offered to both pictures below.
    offered.SaveToClipboardFormat(format, data, palette);
    ASSERT_NE(data, 0);

    const Bytes bytes = fixtureBytes("anim.gif");
    TGIFImage picture;
    load(picture, bytes);
    picture.SetFrameIndex(1);
    TGIFImage empty;
    int changes = 0;
    picture.OnChange = [&](TGraphic*) { ++changes; };
    empty.OnChange = [&](TGraphic*) { ++changes; };
    picture.LoadFromClipboardFormat(format, data, palette);
    empty.LoadFromClipboardFormat(format, data, palette);
    // Neither picture signals or changes: the loaded one keeps its frames, index and exact bytes,
    // and the empty one stays empty.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picture.FrameCount(), 4);
    EXPECT_EQ(picture.FrameIndex(), 1);
    EXPECT_EQ(picture.Width(), 24);
    TMemoryStream saved;
    picture.SaveToStream(saved);
    EXPECT_EQ(saved.Data(), bytes);
    EXPECT_TRUE(empty.Empty());
    // The handle stays the caller's.
    EXPECT_EQ(readBackAndClose(data, offered), "same");
}

TEST_F(GifImageTest, LoadingKeepsOnlyWhatFollowsTheStreamsPosition) {
    Bytes bytes = {'j', 'u', 'n', 'k'};
    const Bytes gif = fixtureBytes("still.gif");
    bytes.insert(bytes.end(), gif.begin(), gif.end());
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // Positioned after the four junk bytes, so only the GIF that follows is loaded and later
    // saved.
    stream.SetPosition(4);
    TGIFImage picture;
    picture.LoadFromStream(stream);
    EXPECT_EQ(picture.FrameCount(), 1);
    TMemoryStream out;
    picture.SaveToStream(out);
    EXPECT_EQ(out.Data(), gif);
}

TEST_F(GifImageTest, ResourceDataRoundTripsAndItsLengthIsChecked) {
    TGIFImage picture;
    load(picture, fixtureBytes("anim.gif"));
    TMemoryStream resource;
    picture.WriteData(resource);
    // Resource data is a 4-byte length followed by the file's bytes, hence 4 more than the file
    // size.
    EXPECT_EQ(resource.Size(), 4 + static_cast<std::int64_t>(fixtureBytes("anim.gif").size()));
    resource.SetPosition(0);
    TGIFImage read;
    read.ReadData(resource);
    EXPECT_EQ(read.FrameCount(), 4);

    TGIFImage empty;
    TMemoryStream none;
    empty.WriteData(none);
    // An empty picture writes a zero length and nothing after it.
    EXPECT_EQ(none.Data(), (Bytes{0, 0, 0, 0}));

    TMemoryStream lying;
    // The length field claims far more than the three bytes that follow it, so ReadData must raise
    // rather than read past the end.
    const Bytes claim = {0xFF, 0xFF, 0xFF, 0x7F, 'G', 'I', 'F'};
    lying.WriteBuffer(claim.data(), 7);
    lying.SetPosition(0);
    EXPECT_THROW(read.ReadData(lying), EReadError);
}

TEST_F(GifImageTest, SetWidthAndHeightAreRememberedWithinTheScreenAndChangeNothingElse) {
    TGIFImage picture;
    load(picture, fixtureBytes("anim.gif"));
    int changes = 0;
    picture.OnChange = [&](TGraphic*) { ++changes; };
    // The second SetWidth(10) changes nothing, and the count of 2 for these three calls shows it
    // raises no signal.
    picture.SetWidth(10);
    picture.SetWidth(10);
    picture.SetHeight(500);
    EXPECT_EQ(picture.RequestedWidth(), 10);
    // 500 lies beyond the 16-row screen, and the requested height ends at 16.
    EXPECT_EQ(picture.RequestedHeight(), 16);
    EXPECT_EQ(changes, 2);
    // The requested size leaves the picture's own size, the 24 x 16 screen, untouched.
    EXPECT_EQ(picture.Width(), 24);
    EXPECT_EQ(picture.Height(), 16);
}

TEST_F(GifImageTest, ATruncatedFileLoadsWithoutFramesAndDrawingRaisesTheParseError) {
    Bytes bytes = fixtureBytes("still.gif");
    bytes.resize(bytes.size() / 2);
    TGIFImage picture;
    EXPECT_NO_THROW(load(picture, bytes));
    EXPECT_EQ(picture.FrameCount(), 0);
    EXPECT_EQ(picture.FrameIndex(), -1);
    // The bytes are kept even though no frame parsed, so the picture is not empty and drawing
    // re-raises the parse error.
    EXPECT_FALSE(picture.Empty());
    TBitmap target;
    target.SetSize(4, 4);
    EXPECT_THROW(target.Canvas().StretchDraw(Rect(0, 0, 4, 4), picture), EReadError);

    // Damaged LZW data: the decoder's own message.
    gifbuild::File file;
    file.width = 2;
    file.height = 1;
    file.globalTable = gifbuild::table({0, 0xFFFFFF});
    gifbuild::Frame frame;
    frame.width = 2;
    frame.minimumCodeSize = 2;
    gifbuild::CodeWriter w;
    // A clear code followed at once by the end code, which the decoder refuses as an invalid
    // stream.
    w.put(4, 3);
    w.put(5, 3);
    // Setting raster makes the builder use these codes instead of coding indexes; the frame's
    // height stays at its default of 1.
    frame.raster = w.finish();
    file.frames.push_back(frame);
    TGIFImage damaged;
    load(damaged, gifbuild::build(file));
    EXPECT_EQ(damaged.FrameCount(), 0);
    try {
        damaged.Draw(target.Canvas(), Rect(0, 0, 4, 4));
        FAIL();
    } catch (const EStreamError& error) {
        EXPECT_EQ(std::string(error.what()), "Invalid stream format");
    }
}

TEST_F(GifImageTest, DelaysCanAllBeReplacedButNotByANegativeValue) {
    TGIFImage picture;
    load(picture, fixtureBytes("anim.gif"));
    SetAllDelays(picture, 10);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picture.Data()->GetFrameDelay(i), 10);
    // A negative delay raises ERangeError and leaves the delays already set, here 10, in place.
    EXPECT_THROW(SetAllDelays(picture, -1), ERangeError);
    EXPECT_EQ(picture.Data()->GetFrameDelay(0), 10);
    // The replaced delays take effect from the next step on.
    picture.NextFrame();
    // Ten hundredths become a 100 ms interval once the next step schedules it.
    EXPECT_EQ(TGIFImage::SharedTimerPool()->TriggerByHandle(picture.TriggerHandle()).Interval(), 100);
}

TEST_F(GifImageTest, ThePoolLivesFromTheFirstPictureToTheLastAndEachHasADisabledTrigger) {
    // Assumes every picture from earlier tests has been freed, since the pool exists only while
    // some picture does.
    ASSERT_EQ(TGIFImage::SharedTimerPool(), nullptr);
    auto first = std::make_unique<TGIFImage>();
    TQKTimerPool* pool = TGIFImage::SharedTimerPool();
    ASSERT_NE(pool, nullptr);
    // The pool's own default is disabled, so a new trigger never fires until its picture is
    // animated.
    EXPECT_FALSE(pool->DefEnabled);
    auto second = std::make_unique<TGIFImage>();
    EXPECT_EQ(TGIFImage::SharedTimerPool(), pool);
    EXPECT_EQ(pool->TriggerCount(), 2);
    EXPECT_NE(first->TriggerHandle(), second->TriggerHandle());
    EXPECT_EQ(pool->TriggerByHandle(first->TriggerHandle()).Interval(), 55);
    EXPECT_FALSE(pool->TriggerByHandle(first->TriggerHandle()).Enabled());
    // With no trigger enabled the pool's timer interval is 0.
    EXPECT_EQ(pool->TimerInterval(), 0);
    first.reset();
    EXPECT_EQ(pool->TriggerCount(), 1);
    second.reset();
    // Freeing the last picture frees the pool; the next picture below creates a fresh one with a
    // single trigger.
    EXPECT_EQ(TGIFImage::SharedTimerPool(), nullptr);
    TGIFImage third;
    EXPECT_NE(TGIFImage::SharedTimerPool(), nullptr);
    EXPECT_EQ(TGIFImage::SharedTimerPool()->TriggerCount(), 1);
}

TEST_F(GifImageTest, AnAnimatingPictureStepsOnThePoolsTicks) {
    std::uint32_t now = 5000;
    // The pool reads time from this lambda, so the test moves the clock by changing now instead of
    // waiting.
    TQKTimerPool::SetDefaultTickSource([&] { return now; });
    {
        TGIFImage picture;
        load(picture, fixtureBytes("anim.gif"));
        SetAllDelays(picture, 10);
        TQKTimerPool& pool = *TGIFImage::SharedTimerPool();
        std::vector<int> frames;
        picture.OnChange = [&](TGraphic* g) {
            auto& gif = static_cast<TGIFImage&>(*g);
            frames.push_back(gif.FrameIndex());
            gif.FrameBitmap();  // what the picture box's repaint does
        };
        pool.TimerTick();
        // A tick before SetAnimating changes no frame, since the trigger is still disabled.
        EXPECT_TRUE(frames.empty());  // not animating yet
        SetAnimating(picture, true);
        EXPECT_EQ(pool.TimerInterval(), 100);
        // Six ticks give five steps: the tick after 50 ms alone fires nothing, and the one after
        // the following 30 ms does.
        for (std::uint32_t step : {100u, 80u, 50u, 30u, 100u, 100u}) {
            now += step;
            pool.TimerTick();
        }
        // Fired after 100, 80, 80 (50 + 30), 100 and 100 ms.
        EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));
        SetAnimating(picture, false);
        EXPECT_EQ(pool.TimerInterval(), 0);
        now += 1000;
        pool.TimerTick();
        // After animation stops, a tick 1000 ms later adds no frame.
        EXPECT_EQ(frames.size(), 5u);
    }
    // Restores the default tick source so later tests use the real clock.
    TQKTimerPool::SetDefaultTickSource({});
}

TEST_F(GifImageTest, APictureFreedByItsOwnChangeDuringATickLeavesTheOthersAnimating) {
    std::uint32_t now = 100;
    TQKTimerPool::SetDefaultTickSource([&] { return now; });
    {
        auto first = std::make_unique<TGIFImage>();
        auto second = std::make_unique<TGIFImage>();
        for (auto* p : {first.get(), second.get()}) {
            load(*p, fixtureBytes("cropped.gif"));
            SetAllDelays(*p, 10);
            SetAnimating(*p, true);
        }
        int secondSteps = 0;
        // The first picture frees itself from inside its own change handler while the pool is
        // still running its tick.
        first->OnChange = [&](TGraphic*) { first.reset(); };
        second->OnChange = [&](TGraphic*) { ++secondSteps; };
        now += 100;
        TGIFImage::SharedTimerPool()->TimerTick();
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(secondSteps, 1);
        // The freed picture's trigger is gone and the second picture still stepped on the same
        // tick.
        EXPECT_EQ(TGIFImage::SharedTimerPool()->TriggerCount(), 1);
        // The last picture freed during a tick frees the pool with it.
        second->OnChange = [&](TGraphic*) { second.reset(); };
        now += 100;
        TGIFImage::SharedTimerPool()->TimerTick();
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(TGIFImage::SharedTimerPool(), nullptr);
    }
    TQKTimerPool::SetDefaultTickSource({});
    // No exception escaped to the application's handler during either self-freeing tick.
    EXPECT_TRUE(shown.empty());
}

TEST_F(GifImageTest, AnimationRunsOnTheProgramsMessageLoop) {
    TGIFImage picture;
    load(picture, fixtureBytes("anim.gif"));
    // Six hundredths give a 60 ms interval, so five steps normally arrive well within the
    // 10-second deadline.
    SetAllDelays(picture, 6);
    std::vector<int> frames;
    picture.OnChange = [&](TGraphic* g) { frames.push_back(static_cast<TGIFImage*>(g)->FrameIndex()); };
    SetAnimating(picture, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (frames.size() < 5 && std::chrono::steady_clock::now() < deadline) {
        // The real pool fires only while window messages are dispatched, so the loop pumps them
        // and sleeps briefly between rounds.
        parlune::platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(frames.size(), 5u);
    // More than five steps may arrive before the loop notices; only the first five are checked.
    EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 5), (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(GifImageTest, DamagedFilesLoadAndFailOnlyWithTheLibrarysErrors) {
    struct Case {
        const char* name;
        int frames;
        std::string drawError;  // empty: draws
    };
    const Case cases[] = {
        {"cut-half.gif", 2, ""},  // cut inside the second frame's data, which stands
        {"cut-header.gif", 0, "*"},
        {"no-trailer.gif", 1, ""},
        {"cut-in-last-sub-block.gif", 1, ""},
        {"bad-separator.gif", 0, "Invalid GIF format seperator: $99"},
        {"huge-image.gif", 0, "*"},
        {"code-size.gif", 0, "Invalid LZW Code Size: 11"},
        // A frame of 16384 x 16384 over four bytes of data: refused before its bitmap is made.
        {"frames-16384-square-in-4-bytes.gif", 0, "The frames of this GIF picture are too large"},
        // A logical screen of 24832 x 9792 in a file of 155 bytes: refused before it is painted.
        {"screen-24832x9792-in-155-bytes.gif", 0, "The logical screen of this GIF picture is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGIFImage picture;
        // Loading any of these files must not throw; problems are reported only when a frame is
        // drawn.
        ASSERT_NO_THROW(load(picture, fixtureBytes(std::string("fuzz/") + c.name)));
        EXPECT_EQ(picture.FrameCount(), c.frames);
        TBitmap target;
        target.SetSize(8, 8);
        std::string error;
        try {
            picture.Draw(target.Canvas(), Rect(0, 0, 8, 8));
        } catch (const Exception& e) {
            error = e.what();
        }
        // "*" accepts any non-empty message; other entries must match exactly, and an empty entry
        // means drawing succeeds.
        if (c.drawError == "*") EXPECT_FALSE(error.empty());
        else EXPECT_EQ(error, c.drawError);
    }
    // Everything else in the folder (inputs the fuzzer kept) loads and draws or fails
    // with an exception of the library.
    for (const auto& entry : std::filesystem::directory_iterator(parlune::test::fixture("gifimage/fuzz"))) {
        TGIFImage picture;
        TBitmap target;
        target.SetSize(8, 8);
        try {
            load(picture, fileBytes(entry.path()));
            // Each frame is stepped to and drawn, so every frame of every kept input is parsed;
            // any library Exception is accepted as a refusal.
            for (int i = 0; i < picture.FrameCount(); ++i) {
                picture.NextFrame();
                picture.Draw(target.Canvas(), Rect(0, 0, 8, 8));
            }
        } catch (const Exception&) {
        }
    }
}

}  // namespace

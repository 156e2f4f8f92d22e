// The loading component's JPEG reader: pixels as djpeg decodes the same files, the
// JFIF resolution rules, and the error texts for damaged and foreign files.
#include "imaging/jpeg/JpegFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/JpegDecoder.h"
#include "toolkit/graphics/tests/TestPictures.h"

namespace {

using parlune::test::fixture;
using parlune::test::maxDifference;
using parlune::test::readPnm;

struct Decoded {
    std::unique_ptr<TBitmap> bitmap;
    int xDpi = -7;
    int yDpi = -7;
};

Decoded decodeFixture(const std::string& name) {
    TFileStream stream(fixture("jpeg/" + name).string(), fmOpenRead);
    Decoded d;
    d.bitmap = ReadJpegStream(stream, d.xDpi, d.yDpi);
    return d;
}

std::string errorText(const std::string& name) {
    try {
        decodeFixture(name);
    } catch (const EInvalidGraphic& e) {
        return e.what();
    }
    return "no error";
}

TEST(ReadJpegStream, DecodesAsDjpegDoes) {
    struct Case { const char* file; const char* reference; };
    const Case cases[] = {
        {"colour.jpg", "colour.ppm"},
        {"progressive.jpg", "progressive.ppm"},
        {"restart.jpg", "restart.ppm"},
        // A grey file: each grey sample becomes three equal bytes.
        {"grey.jpg", "grey.pgm"},
        // Cut in the middle of its data: libjpeg pads it, the warning is dropped.
        {"truncated.jpg", "truncated.ppm"},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeFixture(c.file);
        ASSERT_TRUE(d.bitmap) << c.file;
        EXPECT_EQ(d.bitmap->PixelFormat(), pf24bit) << c.file;
        EXPECT_EQ(maxDifference(*d.bitmap, readPnm(fixture(std::string("jpeg/ref/") + c.reference))), 0) << c.file;
    }
}

TEST(ReadJpegStream, ReportsTheJfifResolutionInDotsPerInch) {
    struct Case { const char* file; int x, y; };
    const Case cases[] = {
        {"dpi300.jpg", 300, 300},
        {"dpcm118.jpg", 46, 46},       // Trunc(118 x 0.3937) = Trunc(46.46)
        {"dpcm50x100.jpg", 19, 39},    // 19.69 and 39.37, both cut toward zero
        {"aspect1.jpg", 1, 1},         // unit 0 carries an aspect ratio, reported as stored
        {"unit3.jpg", -7, -7},         // an unknown unit reports nothing
        {"colour.jpg", 1, 1},          // cjpeg's JFIF header: unit 0, 1 x 1
    };
    for (const Case& c : cases) {
        const Decoded d = decodeFixture(c.file);
        EXPECT_EQ(d.xDpi, c.x) << c.file;
        EXPECT_EQ(d.yDpi, c.y) << c.file;
    }
}

TEST(ReadJpegStream, ConvertsCmykToColour) {
    // Pillow's CMYK file of the drawing (Adobe marker, inverted inks), against Pillow's
    // own conversion of it; the two round the ink products apart by a step at most.
    const Decoded d = decodeFixture("cmyk.jpg");
    ASSERT_EQ(d.bitmap->PixelFormat(), pf24bit);
    EXPECT_EQ(maxDifference(*d.bitmap, readPnm(fixture("jpeg/ref/cmyk.ppm"))), 0);
    const std::uint8_t* p = d.bitmap->ScanLine(7) + 9 * 3;  // inside the red rectangle
    EXPECT_GT(p[2], 180);
    EXPECT_LT(p[1], 80);
    EXPECT_LT(p[0], 80);
}

TEST(ReadJpegStream, ErrorsCarryLibjpegsMessageNumber) {
    const std::string prefix = "unrecognized JPeg - JPEG error #";
    EXPECT_EQ(errorText("not-jpeg.jpg"), prefix + std::to_string(jpegMessageCodeNoSoi()));
    EXPECT_EQ(errorText("empty.jpg"), prefix + std::to_string(jpegMessageCodeInputEmpty()));
    EXPECT_EQ(errorText("header-cut.jpg").rfind(prefix, 0), 0u) << errorText("header-cut.jpg");
}

TEST(ReadJpegStream, PicturesAboveTheSizeLimitAreRefused) {
    // The frame header claims 65500 x 65500 pixels (over 4 billion): refused before
    // libjpeg or the bitmap allocates anything for it.
    auto bytes = parlune::test::readFileBytes(fixture("jpeg/colour.jpg"));
    std::size_t sof = 0;
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    }
    ASSERT_NE(sof, 0u);
    for (std::size_t i : {sof + 5, sof + 7}) {  // height, then width, big-endian
        bytes[i] = 0xFF;
        bytes[i + 1] = 0xDC;
    }
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    int x = 0, y = 0;
    try {
        ReadJpegStream(stream, x, y);
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(std::string(e.what()), "unrecognized JPeg - JPEG error #" + std::to_string(jpegMessageCodeImageTooBig()));
    }
}

// A stream that fails on its nth read.
class FailingStream : public TMemoryStream {
public:
    FailingStream(const std::vector<std::uint8_t>& bytes, int failAt) : m_failAt(failAt) {
        WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        SetPosition(0);
    }
    std::int64_t Read(void* buffer, std::int64_t count) override {
        if (++m_reads == m_failAt) throw EReadError("disk gone");
        return TMemoryStream::Read(buffer, count < 64 ? count : 64);
    }

private:
    int m_failAt;
    int m_reads = 0;
};

TEST(ReadJpegStream, StreamErrorsPassUnchanged) {
    const auto bytes = parlune::test::readFileBytes(fixture("jpeg/colour.jpg"));
    for (int failAt : {1, 2, 5, 12}) {
        FailingStream stream(bytes, failAt);
        int x = 0, y = 0;
        try {
            ReadJpegStream(stream, x, y);
            ADD_FAILURE() << failAt;
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), "disk gone");
        }
    }
    // The same stream without a failure decodes, small reads and all.
    FailingStream stream(bytes, 0);
    int x = 0, y = 0;
    EXPECT_EQ(maxDifference(*ReadJpegStream(stream, x, y), readPnm(fixture("jpeg/ref/colour.ppm"))), 0);
}

TEST(ReadJpegStream, ReadsFromTheStreamsPosition) {
    const auto bytes = parlune::test::readFileBytes(fixture("jpeg/colour.jpg"));
    TMemoryStream stream;
    stream.WriteBuffer("junk", 4);
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(4);
    int x = 0, y = 0;
    EXPECT_EQ(ReadJpegStream(stream, x, y)->Width(), 37);
}

TEST(ReadJpegStream, FuzzFindingsFailCleanly) {
    // Every kept fuzzing input either decodes or raises the reader's own error.
    const auto folder = fixture("jpeg/fuzz");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        TFileStream stream(entry.path().string(), fmOpenRead);
        int x = 0, y = 0;
        try {
            ReadJpegStream(stream, x, y);
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(std::string(e.what()).rfind("unrecognized JPeg - JPEG error #", 0), 0u) << entry.path();
        } catch (const EOutOfResources&) {
        }
    }
}

}  // namespace

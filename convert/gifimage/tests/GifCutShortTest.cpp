// The GIF picture beside the image library's GIF reader on files cut short after every
// byte: both take the same cuts, and a cut inside the image's data shows the same pixels
// in both (those its bytes reach, the rest colour 0), whichever path a picture takes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "convert/gifimage/GifImage.h"
#include "imaging/formats/GifFilter.h"
#include "imaging/formats/tests/FormatBytes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::test::Bytes;

Bytes fixtureBytes(const std::string& name) {
    std::ifstream in(parlune::test::fixture(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::unique_ptr<TMemoryStream> streamOf(const Bytes& bytes) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream->SetPosition(0);
    return stream;
}

// The library's picture, or none when it refuses the file or finds no image in it.
std::unique_ptr<TBitmap> libraryPicture(const Bytes& bytes) {
    const auto stream = streamOf(bytes);
    int count = 0;
    TGifScreenInfo screen;
    TGifFrameInfo frame;
    try {
        return ReadGifStream(*stream, 0, count, screen, frame);
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
}

bool samePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.Width()) * 3) != 0) return false;
    return true;
}

}  // namespace

TEST(GifCutShort, ThePictureShowsWhatTheLibrarysReaderShows) {
    // Images that fill their logical screen without transparency, so the composed screen
    // is the image itself.
    for (const char* name : {"gif/plain.gif", "gif/interlaced.gif", "gif/subblocks-3.gif", "gif/local-table.gif"}) {
        SCOPED_TRACE(name);
        const Bytes whole = fixtureBytes(name);
        const parlune::test::GifImageLayout layout = parlune::test::gifFirstImageLayout(whole);
        int pictures = 0;
        for (std::size_t size = 0; size < whole.size(); ++size) {
            SCOPED_TRACE("cut after " + std::to_string(size) + " bytes");
            const Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            const std::unique_ptr<TBitmap> expected = libraryPicture(file);
            TGIFImage picture;
            ASSERT_NO_THROW(picture.LoadFromStream(*streamOf(file)));
            if (!expected) {
                EXPECT_EQ(picture.FrameCount(), 0);
                continue;
            }
            ++pictures;
            ASSERT_EQ(picture.FrameCount(), 1);
            EXPECT_TRUE(samePixels(picture.FrameBitmap(), *expected));
        }
        // Every cut from the start of the image's data on gives a picture, and no other.
        EXPECT_EQ(pictures, static_cast<int>(whole.size() - layout.data));
    }
}

// Every fixture made by testdata/make-format-fixtures.sh decoded and compared pixel for
// pixel with the reference picture the tools made; damaged copies fail cleanly.
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/formats/GifFilter.h"
#include "imaging/formats/PcxFilter.h"
#include "imaging/formats/TiffFilter.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/graphics/tests/TestPictures.h"

namespace fs = std::filesystem;
using namespace parlune::test;

namespace {

// Decodes with the reader of kind ("gif", "pcx" or "tiff"), whatever the file is named.
std::unique_ptr<TBitmap> decode(const fs::path& path, const std::string& kind) {
    if (kind == "gif") {
        int count = 0;
        TGifScreenInfo screen;
        TGifFrameInfo frame;
        return ReadGifFile(path.string(), 0, count, screen, frame);
    }
    if (kind == "pcx") {
        int x = 0, y = 0;
        return ReadPcxFile(path.string(), x, y);
    }
    TFileStream stream(path.string(), fmOpenRead);
    int pages = 0, x = 0, y = 0;
    return ReadTiffStream(stream, 0, pages, x, y);
}

RgbPicture reference(const fs::path& picture) {
    fs::path ref = picture;
    ref.replace_extension(".ppm");
    if (!fs::exists(ref)) ref.replace_extension(".pgm");
    return readPnm(ref);
}

std::vector<fs::path> pictures(const std::string& kind) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fixture(kind))) {
        const std::string ext = e.path().extension().string();
        if (ext == ".gif" || ext == ".pcx" || ext == ".tif") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

class FixturePixels : public ::testing::TestWithParam<std::string> {};

TEST_P(FixturePixels, MatchTheToolsReference) {
    const auto files = pictures(GetParam());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        if (name == "palette16-4planes.pcx") {
            EXPECT_THROW(decode(file, GetParam()), EInvalidGraphic);  // four planes of one bit are not read
            continue;
        }
        const auto bitmap = decode(file, GetParam());
        ASSERT_NE(bitmap, nullptr);
        const RgbPicture ref = reference(file);
        EXPECT_EQ(maxDifference(*bitmap, ref), 0);
    }
}

// The damaged copies, and whatever the fuzzer has found and was kept in fuzz/.
TEST_P(FixturePixels, DamagedCopiesFailCleanly) {
    std::vector<fs::path> files;
    for (const std::string sub : {"damaged", "fuzz"}) {
        const fs::path dir = fixture(GetParam()) / sub;
        // Every format has its damaged copies; a fuzz/ folder only once its fuzzer found something.
        if (sub == "fuzz" && !fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    }
    int seen = 0;
    for (const fs::path& path : files) {
        const fs::directory_entry e(path);
        SCOPED_TRACE(e.path().filename().string());
        ++seen;
        try {
            const auto bitmap = decode(e.path(), GetParam());
            if (bitmap) (void)bitmap->Width();
        } catch (const EInvalidGraphic& error) {
            const std::string text = error.what();
            EXPECT_TRUE(text.starts_with("unrecognized") || text == "Invalid TIFF stream") << text;
        }
    }
    EXPECT_GT(seen, 0);
}

// Files the fuzzers found, each with what it must give: the format's clean refusal, or a
// picture of the size its header gives.
TEST(FuzzFindings, EachGivesItsOwnAnswer) {
    struct Case {
        const char* kind;
        const char* file;
        int width, height;  // 0 x 0: refused
    };
    const std::vector<Case> cases = {
        {"tiff", "uncompressed-16384-square-in-74-bytes.tif", 0, 0},
        {"tiff", "g4-one-wide-2e28-rows.tif", 0, 0},
        {"tiff", "fillorder2-2000-overlapping-strips.tif", 1, 2000},
        // One vertical-mode code: a white row as wide as the picture cap. The decoder's
        // list of changes is sized by the data, not by the width.
        {"tiff", "g4-2e28-wide-one-byte.tif", 1 << 28, 1},
        // A thousand one-row strips over the same bytes of codes that yield nothing.
        {"tiff", "g4-shared-strips-of-zeros.tif", 2048, 1000},
        {"tiff", "t4-shared-strips-of-eol-codes.tif", 2048, 1000},
        {"tiff", "lzw-shared-strips-of-clear-codes.tif", 1, 1000},
        {"tiff", "packbits-shared-strips-of-no-ops.tif", 1, 1000},
        {"pcx", "rgb-16384-square-in-136-bytes.pcx", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = fixture(c.kind) / "fuzz" / c.file;
        ASSERT_TRUE(fs::exists(path));
        if (c.width == 0) {
            EXPECT_THROW(decode(path, c.kind), EInvalidGraphic);
            continue;
        }
        const auto bitmap = decode(path, c.kind);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), c.width);
        EXPECT_EQ(bitmap->Height(), c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FixturePixels, ::testing::Values("gif", "pcx", "tiff"));

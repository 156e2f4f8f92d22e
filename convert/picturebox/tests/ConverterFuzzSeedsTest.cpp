// The converter's fuzz seeds and kept findings, replayed: every seed reaches the road its
// format takes in the converter and, on the converter's roads, comes out as a bitmap, so
// the fuzzer starts from inputs that pass each reader; the findings end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "convert/picturebox/tests/ConverterFuzzInput.h"
#include "tests/support/TestEnvironment.h"

using namespace parlune::fuzz;
using parlune::test::fixture;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(ConverterFuzzSeeds, EachSeedTakesItsFormatsRoadAndConverts) {
    struct Seed {
        const char* name;
        ConverterRoad road;
        bool written;
    };
    const auto box = ConverterRoad::PictureBox;
    const auto component = ConverterRoad::ImageComponent;
    const Seed seeds[] = {
        {"seed-jpg-box-8bit", box, true},
        // The box paints GIF pictures and metafiles but saves only bitmaps and JPEG
        // pictures, which is all the converter hands it.
        {"seed-gif-box-caption", box, false},
        {"seed-emf-box", box, false},
        {"seed-jpg-effects", component, true},
        {"seed-jpeg", component, true},
        {"seed-gif", component, true},
        {"seed-tif-lzw", component, true},
        {"seed-tiff-fax", component, true},
        {"seed-tiff-palette", component, true},
        {"seed-pcx", component, true},
        {"seed-pcx-runs", component, true},
        {"seed-wmf", component, true},
        {"seed-emf", component, true},
        {"seed-bmp-mono", component, true},
        {"seed-bmp-rle", component, true},
    };
    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        const auto input = bytesOf(fixture(std::string("convert/fuzz/") + seed.name));
        ASSERT_FALSE(input.empty());
        const ConverterOutcome outcome = convertFuzzInput(input.data(), input.size());
        EXPECT_EQ(outcome.road, seed.road);
        EXPECT_EQ(outcome.written, seed.written);
    }
}

TEST(ConverterFuzzSeeds, EveryKeptInputEndsCleanly) {
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(fixture("convert/fuzz"))) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto input = bytesOf(entry.path());
        convertFuzzInput(input.data(), input.size());
        ++seen;
    }
    EXPECT_GE(seen, 16);
}

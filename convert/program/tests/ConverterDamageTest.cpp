// Damaged sources of every format: whatever the reader makes of them, the converter
// answers, and anything it writes is a whole bitmap.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <gtest/gtest.h>
#include <vector>

#include "convert/program/tests/ConverterHarness.h"
#include "convert/program/tests/EmptySettings.h"
#include "imaging/formats/GifFilter.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace convert_test;

std::vector<unsigned char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// The damaged copies of one sound file: empty, cut after its signature, cut in the
// middle, its body scrambled, and its header scrambled.
std::vector<std::pair<std::string, std::vector<unsigned char>>> damage(const std::vector<unsigned char>& sound) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> copies;
    copies.emplace_back("empty", std::vector<unsigned char>{});
    copies.emplace_back("signature only", std::vector<unsigned char>(sound.begin(), sound.begin() + std::min<std::size_t>(sound.size(), 6)));
    copies.emplace_back("half", std::vector<unsigned char>(sound.begin(), sound.begin() + sound.size() / 2));
    copies.emplace_back("all but the last byte", std::vector<unsigned char>(sound.begin(), sound.end() - 1));
    auto body = sound;
    for (std::size_t i = 24; i < body.size(); i += 7) body[i] ^= 0x5A;
    copies.emplace_back("scrambled body", body);
    auto header = sound;
    for (std::size_t i = 4; i < std::min<std::size_t>(header.size(), 40); i += 3) header[i] = 0xFF;
    copies.emplace_back("scrambled header", header);
    return copies;
}

struct Format {
    const char* name;       // the source file's name, which picks the reader
    const char* fixture;    // testdata/convert/<fixture>; empty: a generated bitmap
    const char* effects;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name << " effects " << format.effects; }

class DamagedSource : public ::testing::TestWithParam<Format> {
    EmptySettings settings;
};

TEST_P(DamagedSource, AlwaysEndsWithTheCompletionSignal) {
    const Format format = GetParam();
    const auto folder = parlune::test::freshFolder("damaged");
    const auto target = folder / "parlune.bmp";
    std::vector<unsigned char> sound;
    if (*format.fixture) {
        sound = bytesOf(parlune::test::fixture(std::string("convert/") + format.fixture));
    } else {
        saveBitmap(pattern(21, 13), folder / "sound.bmp");
        sound = bytesOf(folder / "sound.bmp");
        fs::remove(folder / "sound.bmp");
    }
    ASSERT_FALSE(sound.empty());
    Receiver receiver;
    for (const auto& [kind, bytes] : damage(sound)) {
        SCOPED_TRACE(std::string(format.name) + ", " + kind);
        const auto source = folder / format.name;
        writeBytes(source, bytes);
        writeSection("Data", {{"Complete", "False"},
                              {"FromFileName", source.string()},
                              {"ToFileName", target.string()},
                              {"EffectType", format.effects},
                              {"FilterType", "5"},
                              {"BitMapObjectHandle", std::to_string(receiver.Handle())},
                              {"MaintainAspectRatio", "1"}});
        Converter converter;
        const auto code = converter.run();
        ASSERT_TRUE(code.has_value()) << "the converter did not end";
        EXPECT_EQ(*code, 0);
        EXPECT_EQ(readComplete(), std::optional<std::string>("True"));
        EXPECT_EQ(receiver.takeApplyCommands(), 1);
        if (fs::exists(target)) {
            EXPECT_NO_THROW(loadBitmap(target)) << "a written file is a whole bitmap";
            fs::remove(target);
        }
        std::size_t left = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++left;
        EXPECT_EQ(left, 1u) << "no temporary file stays behind";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DamagedSource,
                         ::testing::Values(Format{"photo.jpg", "photo.jpg", "0"},
                                           Format{"photo.jpeg", "photo.jpg", "0"},
                                           Format{"photo.jpg", "photo.jpg", "57"},
                                           Format{"picture.tif", "lzw.tif", "1"},
                                           Format{"picture.gif", "picture.gif", "1"},
                                           Format{"picture.pcx", "picture.pcx", "1"},
                                           Format{"picture.bmp", "", "1"},
                                           Format{"picture.wmf", "picture.gif", "0"},
                                           Format{"picture.emf", "lzw.tif", "0"}),
                         [](const auto& test) {
                             std::string name = test.param.name;
                             for (auto& c : name)
                                 if (c == '.') c = '_';
                             return name + "_" + test.param.effects;
                         });

// A GIF cut short inside its last data sub-block, as a download that broke off leaves it:
// the converter writes what the image library reads from it, the pixels the bytes reach
// as in the whole file and the rest colour 0, where it used to refuse the file.
TEST(DamagedGif, CutInsideItsLastSubBlockConvertsToThePixelsItHolds) {
    const auto folder = parlune::test::freshFolder("cut-gif");
    const auto target = folder / "parlune.bmp";
    const auto source = folder / "picture.gif";
    const auto wholeSource = folder / "whole.gif";
    const std::vector<unsigned char> whole = bytesOf(parlune::test::fixture("gif/plain.gif"));
    // A 37 x 23 image whose data ends in a sub-block of 46 bytes (at 734) and the
    // terminator (at 781); the file is cut after 26 of those bytes.
    ASSERT_EQ(whole.size(), 783u);
    ASSERT_EQ(whole[734], 46);
    ASSERT_EQ(whole[781], 0);
    writeBytes(source, std::vector<unsigned char>(whole.begin(), whole.begin() + 761));
    writeBytes(wholeSource, whole);

    Receiver receiver;
    writeSection("Data", {{"Complete", "False"},
                          {"FromFileName", source.string()},
                          {"ToFileName", target.string()},
                          {"EffectType", "0"},
                          {"FilterType", "0"},
                          {"BitMapObjectHandle", std::to_string(receiver.Handle())},
                          {"MaintainAspectRatio", "0"}});
    Converter converter;
    const auto code = converter.run();
    ASSERT_TRUE(code.has_value()) << "the converter did not end";
    EXPECT_EQ(readComplete(), std::optional<std::string>("True"));
    EXPECT_EQ(receiver.takeApplyCommands(), 1);
    const auto written = loadBitmap(target);
    ASSERT_TRUE(written.has_value()) << "the cut picture was not converted";

    int count = 0;
    TGifScreenInfo screen;
    TGifFrameInfo frame;
    const auto read = ReadGifFile(source.string(), 0, count, screen, frame);
    const auto full = ReadGifFile(wholeSource.string(), 0, count, screen, frame);
    ASSERT_TRUE(read && full);
    EXPECT_TRUE(samePixels(*written, *read));
    ASSERT_EQ(written->Width(), 37);
    ASSERT_EQ(written->Height(), 23);
    // Pixels in row order: those of the whole file up to where the bytes end, then colour 0
    // (the first entry of the global colour table, held blue, green, red in the bitmap).
    const unsigned char colourZero[3] = {whole[15], whole[14], whole[13]};
    int reached = -1;
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            const unsigned char* got = written->ScanLine(y) + 3 * x;
            if (reached < 0 && std::memcmp(got, full->ScanLine(y) + 3 * x, 3) != 0) reached = y * 37 + x;
            if (reached >= 0) {
                ASSERT_EQ(std::memcmp(got, colourZero, 3), 0) << x << "," << y;
            }
        }
    }
    EXPECT_GT(reached, 37 * 12) << "more than half the rows stand";
    EXPECT_LT(reached, 37 * 23) << "the end of the picture is missing";
}

}  // namespace

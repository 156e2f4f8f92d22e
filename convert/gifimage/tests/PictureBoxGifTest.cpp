// The picture box with a GIF file: TPicture picks the GIF picture by the extension, the
// box paints the first frame on its offscreen surface, and with animation on the shared
// pool's ticks step the frames, each step repainting the box at once.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "convert/gifimage/GifImage.h"
#include "convert/picturebox/AdvImage.h"
#include "platform/windows/Windows.h"
#include "tests/support/TestEnvironment.h"

namespace {

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
};

Ppm readPpm(const std::string& name) {
    std::ifstream in(parlune::test::fixture("gifimage/" + name), std::ios::binary);
    Ppm ppm;
    std::string magic;
    int maxValue = 0;
    in >> magic >> ppm.width >> ppm.height >> maxValue;
    in.get();
    ppm.rgb.assign(std::istreambuf_iterator<char>(in), {});
    return ppm;
}

// "same", or the first pixel of the box's surface that differs from the reference frame
// (drawn at the box's top-left corner).
std::string compare(const TAdvImage& box, const std::string& reference) {
    const Ppm ppm = readPpm(reference);
    const TBitmap& surface = box.Surface();
    for (int y = 0; y < ppm.height; ++y) {
        const std::uint8_t* row = surface.ScanLine(y);
        for (int x = 0; x < ppm.width; ++x) {
            const auto at = static_cast<std::size_t>(y * ppm.width + x) * 3;
            if (row[3 * x + 2] != std::uint8_t(ppm.rgb[at]) || row[3 * x + 1] != std::uint8_t(ppm.rgb[at + 1]) ||
                row[3 * x] != std::uint8_t(ppm.rgb[at + 2]))
                return reference + " differs at " + std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "same";
}

const std::string kAnimation = parlune::test::fixture("gifimage/cropped.gif").string();

TEST(PictureBoxGif, LoadingAGifFileShowsItsFirstFrame) {
    TAdvImage box;
    box.SetBounds(0, 0, 40, 30);
    box.LoadFromFile(kAnimation);
    ASSERT_EQ(box.ImageType(), itGif);
    auto* gif = dynamic_cast<TGIFImage*>(box.Picture().Graphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->FrameCount(), 4);
    EXPECT_EQ(box.Picture().Width(), 24);
    EXPECT_EQ(box.DrawRect(), Rect(0, 0, 24, 16));
    EXPECT_EQ(compare(box, "cropped-0.ppm"), "same");
}

TEST(PictureBoxGif, AnAnimatedGifStepsThroughItsFramesOnThePoolsTicks) {
    std::uint32_t now = 1000;
    TQKTimerPool::SetDefaultTickSource([&] { return now; });
    {
        TAdvImage box;
        box.SetBounds(0, 0, 24, 16);
        box.SetGIFAnimate(true);
        box.LoadFromFile(kAnimation);
        auto* gif = dynamic_cast<TGIFImage*>(box.Picture().Graphic());
        ASSERT_NE(gif, nullptr);
        // What loading does with the box's animation options.
        SetAnimating(*gif, box.GIFAnimate());
        SetAllDelays(*gif, box.GifAnimateSpeed());
        TQKTimerPool& pool = *TGIFImage::SharedTimerPool();
        EXPECT_EQ(compare(box, "cropped-0.ppm"), "same");
        for (int frame : {1, 2, 3, 0}) {
            now += 100;
            pool.TimerTick();
            EXPECT_EQ(gif->FrameIndex(), frame);
            EXPECT_EQ(compare(box, "cropped-" + std::to_string(frame) + ".ppm"), "same");
        }
    }
    TQKTimerPool::SetDefaultTickSource({});
}

TEST(PictureBoxGif, TheAnimationRunsOnTheProgramsMessageLoop) {
    TAdvImage box;
    box.SetBounds(0, 0, 24, 16);
    box.SetGIFAnimate(true);
    box.LoadFromFile(kAnimation);
    auto* gif = dynamic_cast<TGIFImage*>(box.Picture().Graphic());
    ASSERT_NE(gif, nullptr);
    SetAnimating(*gif, true);
    SetAllDelays(*gif, 6);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gif->FrameIndex() != 3 && std::chrono::steady_clock::now() < deadline) {
        parlune::platform::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(gif->FrameIndex(), 3);
    EXPECT_EQ(compare(box, "cropped-3.ppm"), "same");
}

TEST(PictureBoxGif, ADamagedGifRaisesItsParseErrorFromThePaint) {
    const auto folder = parlune::test::freshFolder("damaged-gif");
    const auto path = (folder / "cut.gif").string();
    {
        std::ifstream in(kAnimation, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(path, std::ios::binary) << bytes.substr(0, 20);
    }
    TAdvImage box;
    box.SetBounds(0, 0, 24, 16);
    // Only 20 bytes: the header parses, so the picture has a size, and the missing
    // frames come out of the paint as the stream's read error.
    EXPECT_THROW(box.LoadFromFile(path), EReadError);
}

}  // namespace

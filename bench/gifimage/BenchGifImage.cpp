// Times the GIF picture on one file: "bench_gifimage <file.gif>" prints
// "ours <step> <seconds>" lines (best of several runs) for the parse with LZW decoding of
// every frame, the composition of every frame on the logical screen, and one timer-pool
// tick that fires a thousand triggers.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "convert/gifimage/GifImage.h"
#include "convert/gifimage/TimerPool.h"
#include "toolkit/graphics/Streams.h"

namespace {

double best(int runs, const std::function<void()>& step) {
    double fastest = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count());
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_gifimage <file.gif>\n");
        return 2;
    }
    TMemoryStream file;
    file.LoadFromFile(argv[1]);

    int frames = 0;
    const double parse = best(5, [&] {
        file.SetPosition(0);
        TGIFImage picture;
        picture.LoadFromStream(file);
        frames = picture.FrameCount();
    });

    TGIFImage picture;
    file.SetPosition(0);
    picture.LoadFromStream(file);
    const double compose = best(5, [&] {
        for (int i = 0; i < frames; ++i) {
            picture.SetFrameIndex(i);
            picture.FrameBitmap();
        }
        picture.SetFrameIndex(0);
        picture.FrameBitmap();
    });

    std::uint32_t now = 0;
    TQKTimerPool pool([&] { return now; });
    int fired = 0;
    for (int i = 0; i < 1000; ++i) pool.AddTrigger(100, [&](TQKTimerPool*, int, int, int) { ++fired; });
    const double tick = best(20, [&] {
        now += 100;
        pool.TimerTick();
    });

    std::printf("ours frames %d\n", frames);
    std::printf("ours parse %.6f\n", parse);
    std::printf("ours compose %.6f\n", compose);
    std::printf("ours pool_tick_1000 %.6f\n", tick);
    return fired > 0 ? 0 : 1;
}

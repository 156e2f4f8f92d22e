// bench_decode <file> [repeats]: decodes a GIF, PCX or TIFF file (by extension) with our
// readers, repeats times, and prints the best time in seconds and the picture's size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "imaging/formats/GifFilter.h"
#include "imaging/formats/PcxFilter.h"
#include "imaging/formats/TiffFilter.h"

namespace {

// The extension is whatever follows the last dot, matched case-sensitively; anything other than
// "gif" or "pcx", a capitalised one or a name with no dot included, is read as TIFF.
std::unique_ptr<TBitmap> decode(const std::string& file) {
    const std::string ext = file.substr(file.find_last_of('.') + 1);
    if (ext == "gif") {
        int count = 0;
        TGifScreenInfo screen;
        TGifFrameInfo frame;
        // Frame 0 is asked for; the count and the screen and frame details are filled but not
        // used.
        return ReadGifFile(file, 0, count, screen, frame);
    }
    if (ext == "pcx") {
        int x = 0, y = 0;
        return ReadPcxFile(file, x, y);
    }
    TFileStream stream(file, fmOpenRead);
    int pages = 0, x = 0, y = 0;
    return ReadTiffStream(stream, 0, pages, x, y);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_decode <file.gif|file.pcx|file.tif> [repeats]\n");
        return 2;
    }
    // The repeat count is at least 1, so a non-numeric or zero argument still decodes once.
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    double best = 1e30;
    int width = 0, height = 0;
    try {
        for (int i = 0; i < repeats; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const auto bitmap = decode(argv[1]);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
            // A reader that returns no bitmap reports 0 x 0; the size printed is that of the last
            // run.
            width = bitmap ? bitmap->Width() : 0;
            height = bitmap ? bitmap->Height() : 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_decode: %s: %s\n", argv[1], e.what());
        return 1;
    }
    std::printf("%.6f %d %d\n", best, width, height);
    return 0;
}

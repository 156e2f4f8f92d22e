// bench_imaging: the image library's heavy steps on a 4000 x 3000 photograph made at run
// time. "photo <dir>" writes <dir>/photo.jpg; "measure <dir>" times our decode, filters,
// grey scale and the seven resizes to 1920 x 1080 and prints "ours <step> <seconds>";
// "report <file>" reads those lines and the peers' and prints the table, FIGURE and RATIO.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "imaging/jpeg/JpegFilter.h"
#include "imaging/view/ImageKit.h"
#include "toolkit/graphics/Streams.h"

namespace {

// The photograph's size is fixed here: writeJpeg declares these dimensions and indexes rgb by
// kPhotoWidth, so the buffer from makePhotoRgb must hold exactly kPhotoWidth * kPhotoHeight * 3
// bytes.
constexpr int kPhotoWidth = 4000;
constexpr int kPhotoHeight = 3000;
// Size for every Resample call in measure; the FIGURE labels in report spell 1920x1080 as literal
// text and do not follow these constants.
constexpr int kTargetWidth = 1920;
constexpr int kTargetHeight = 1080;

// A deterministic stand-in for a photograph: smooth light, a horizon, round and straight
// hard edges, fine texture and sensor-like noise, so the JPEG and the filters see the mix
// of flat and busy areas a real picture has.
std::vector<std::uint8_t> makePhotoRgb() {
    // Three bytes per pixel in R, G, B order, rows top to bottom with no padding: 4000 * 3000 * 3
    // = 36,000,000 bytes, with the product computed in size_t.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPhotoWidth) * kPhotoHeight * 3);
    // Fixed seed, so every run produces the same picture and therefore the same JPEG.
    std::uint32_t noise = 12345;
    for (int y = 0; y < kPhotoHeight; ++y) {
        for (int x = 0; x < kPhotoWidth; ++x) {
            const double u = static_cast<double>(x) / kPhotoWidth;
            const double v = static_cast<double>(y) / kPhotoHeight;
            double r, g, b;
            // The horizon sits at 45 % of the height, waved by up to 5 % along x. At u = 0 the
            // boundary is v = 0.45, so in column 0 rows below 1350 are sky and row 1350 is the
            // first field row.
            if (v < 0.45 + 0.05 * std::sin(u * 9.0)) {  // sky
                r = 90 + 80 * v;
                g = 140 + 70 * v;
                b = 230 - 30 * v;
            } else {  // fields with furrows
                // Both the stripe frequency and the amplitude grow with v, so lower rows get
                // denser and stronger furrows, up to about 18 levels at the bottom row.
                const double furrow = 18 * std::sin(u * 900.0 * (v + 0.2)) * v;
                r = 70 + 60 * u + furrow;
                g = 120 + 50 * std::sin(u * 7.0 + v * 3.0) + furrow;
                b = 40 + 20 * v;
            }
            // Sun centred at (0.7, 0.3) in normalised units with radius sqrt(0.006), about 0.077.
            // Because u spans 4000 pixels and v spans 3000, the disc is about 310 pixels wide and
            // 232 tall.
            const double dx = u - 0.7, dy = v - 0.3;
            if (dx * dx + dy * dy < 0.006) {  // sun
                r = 255;
                g = 235;
                b = 180;
            }
            // The house is applied after the sun and the landscape, so it overrides both. Windows
            // fall where x / 80 and y / 90 are both 1 modulo 3, giving 80 x 90 panes repeating
            // every 240 x 270 pixels.
            if (x > 600 && x < 1400 && y > 1500 && y < 2600) {  // a house
                const bool window = ((x / 80) % 3 == 1) && ((y / 90) % 3 == 1);
                r = window ? 40 : 190;
                g = window ? 50 : 90;
                b = window ? 70 : 60;
            }
            // A linear congruential step, advanced once per pixel in row order. The uint32
            // arithmetic wraps modulo 2^32, and the sequence relies on that wrap.
            noise = noise * 1664525u + 1013904223u;
            // Bits 24 to 27 give 0 to 15, which is centred to -7.5 to +7.5. The same offset is
            // added to all three channels.
            const double n = static_cast<double>((noise >> 24) & 0x0F) - 7.5;
            // Rounds and clamps to 0..255, so the sun's 255 plus positive noise stays 255 instead
            // of wrapping round.
            auto put = [](double value) { return static_cast<std::uint8_t>(std::lround(std::fmin(255, std::fmax(0, value)))); };
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kPhotoWidth + x) * 3];
            p[0] = put(r + n);
            p[1] = put(g + n);
            p[2] = put(b + n);
        }
    }
    return rgb;
}

// Encodes the buffer with libjpeg at quality 90. Rows are addressed through the photo constants,
// not through the vector's size.
void writeJpeg(const std::string& path, const std::vector<std::uint8_t>& rgb) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kPhotoWidth;
    cinfo.image_height = kPhotoHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space and input_components, so both must be set before this
    // call.
    jpeg_set_defaults(&cinfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // JSAMPROW is a non-const pointer type; the cast lets rows of the const buffer be passed.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[static_cast<std::size_t>(cinfo.next_scanline) * kPhotoWidth * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(file);
}

// Plain libjpeg decoding into a 24-bit bitmap, for runs where our reader is not built yet.
TBitmap decodeWithLibjpeg(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot read " + path);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // Requests RGB output whatever the file's colour space, so each decoded row has the three
    // bytes per pixel that the copy loop assumes.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(cinfo.output_width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before jpeg_read_scanlines advances output_scanline, so y is the row being
        // decoded.
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint8_t* out = bitmap.ScanLine(y);
        for (std::size_t x = 0; x < cinfo.output_width; ++x) {
            // Channels are written in reverse order: libjpeg's R (row[3x]) goes to out[3x + 2],
            // and B goes to out[3x].
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return bitmap;
}

// Our reader when it decodes; nullopt-like empty bitmap when it refuses the file.
bool decodeWithReader(const std::string& path, TBitmap& out) {
    try {
        TFileStream stream(path, fmOpenRead);
        int xDpi = 0, yDpi = 0;
        // The resolution outputs are required by the call but are not used here.
        auto picture = ReadJpegStream(stream, xDpi, yDpi);
        if (!picture) return false;
        out = std::move(*picture);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// The best of several runs: other work on the machine only ever adds time.
double bestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& step) {
    // Starts far above any real time, so the first run always replaces it.
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        // prepare runs outside the timed span, so restoring the input image is not counted.
        prepare();
        const auto start = std::chrono::steady_clock::now();
        step();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

int measure(const std::string& dir) {
    const std::string photo = dir + "/photo.jpg";
    TBitmap decoded;
    // This untimed first decode chooses the decoder for every timed run. Both branches of the
    // timed step then refill decoded, so the filters below start from the photograph either way.
    const bool reader = decodeWithReader(photo, decoded);
    const double decode = bestOf(3, [] {}, [&] {
        if (reader) decodeWithReader(photo, decoded);
        else decoded = decodeWithLibjpeg(photo);
    });
    // report looks for the libjpeg-direct suffix to print its decode note.
    std::cout << "ours jpeg.decode " << decode << (reader ? "" : " libjpeg-direct") << "\n";

    TImageKit kit;
    kit.SetAutoUndo(false);
    // Each timed step starts from a fresh copy of the decoded photograph, so filter results do not
    // compound across runs.
    auto fresh = [&] { kit.Assign(&decoded); };
    // In each matrix the last value equals the sum of the nine before it: 1 for sharpen and 16 for
    // soften.
    TFilterMatrix sharpen{{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}};
    TFilterMatrix soften{{1, 2, 1, 2, 4, 2, 1, 2, 1, 16}};
    std::cout << "ours sharpen " << bestOf(5, fresh, [&] { kit.ApplyFilter(sharpen); }) << "\n";
    std::cout << "ours soften " << bestOf(5, fresh, [&] { kit.ApplyFilter(soften); }) << "\n";
    std::cout << "ours grey " << bestOf(5, fresh, [&] { kit.ConvertToGray(); }) << "\n";
    // rfNone is reported under the name halftone. These names become the step labels
    // resample.<name> that report matches.
    const std::pair<const char*, TResampleFilter> filters[] = {
        {"triangle", rfTriangle}, {"hermite", rfHermite},   {"bell", rfBell},     {"bspline", rfBSpline},
        {"lanczos3", rfLanczos3}, {"mitchell", rfMitchell}, {"halftone", rfNone},
    };
    for (const auto& [name, filter] : filters)
        std::cout << "ours resample." << name << " "
                  << bestOf(5, fresh, [&, f = filter] { kit.Resample(kTargetWidth, kTargetHeight, f); }) << "\n";
    return 0;
}

// Input lines read "<who> <step> <seconds> [note]". Lines that do not parse are skipped, and a
// later line for the same step and who overwrites the earlier one.
int report(const std::string& file) {
    std::ifstream in(file);
    std::map<std::string, std::map<std::string, double>> times;  // step -> who -> seconds
    std::vector<std::string> order;
    std::string line;
    bool direct = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string who, step, note;
        double seconds = 0;
        if (!(fields >> who >> step >> seconds)) continue;
        if (fields >> note && note == "libjpeg-direct") direct = true;
        // order keeps steps in first-seen order, because iterating the std::map would sort them
        // alphabetically.
        if (!times.count(step)) order.push_back(step);
        times[step][who] = seconds;
    }
    auto cell = [&](const std::string& step, const std::string& who) {
        char text[32];
        const auto it = times[step].find(who);
        if (it == times[step].end()) return std::string("-");
        // Four decimals, so 0.123456 prints as 0.1235.
        std::snprintf(text, sizeof text, "%.4f", it->second);
        return std::string(text);
    };
    std::printf("%-22s %12s %12s %12s   (seconds, best of runs, one thread)\n", "step", "ours", "pillow", "imagemagick");
    for (const std::string& step : order)
        std::printf("%-22s %12s %12s %12s\n", step.c_str(), cell(step, "ours").c_str(), cell(step, "pillow").c_str(),
                    cell(step, "imagemagick").c_str());
    if (direct) std::printf("(decode by libjpeg directly: our JPEG reader is not built yet)\n");

    // Prints ours divided by the peer, so a value below 1 means ours is faster: 0.5 s against 2.0
    // s gives RATIO 0.250. A missing or non-positive peer time prints nothing.
    auto ratio = [&](const std::string& name, const std::string& step, const std::string& peer, double oursSeconds) {
        const auto it = times[step].find(peer);
        if (it == times[step].end() || it->second <= 0) return;
        std::printf("RATIO %s %.3f\n", name.c_str(), oursSeconds / it->second);
    };
    if (times["jpeg.decode"].count("ours")) std::printf("FIGURE jpeg.decode_4000x3000 %.4f s\n", times["jpeg.decode"]["ours"]);
    for (const char* f : {"triangle", "hermite", "bell", "bspline", "lanczos3", "mitchell", "halftone"}) {
        const std::string step = std::string("resample.") + f;
        if (times[step].count("ours")) std::printf("FIGURE %s_1920x1080 %.4f s\n", step.c_str(), times[step]["ours"]);
    }
    // Each filter is compared only with the peer named in its ratio label: triangle and lanczos3
    // with pillow, and the next four with imagemagick. halftone gets a FIGURE but no RATIO.
    for (const char* f : {"triangle", "lanczos3"}) {
        const std::string step = std::string("resample.") + f;
        if (times[step].count("ours")) ratio(step + ".vs_pillow", step, "pillow", times[step]["ours"]);
    }
    for (const char* f : {"hermite", "bell", "bspline", "mitchell"}) {
        const std::string step = std::string("resample.") + f;
        if (times[step].count("ours")) ratio(step + ".vs_imagemagick", step, "imagemagick", times[step]["ours"]);
    }
    // The 3x3 filter: sharpen and soften together against the peer's two convolutions.
    auto& sharpen = times["sharpen"];
    auto& soften = times["soften"];
    // All four times must be present. The ratio is taken over summed seconds, so ours 0.2 + 0.3
    // against 0.4 + 0.6 gives 0.500.
    if (sharpen.count("ours") && soften.count("ours") && sharpen.count("imagemagick") && soften.count("imagemagick"))
        std::printf("RATIO convolve.vs_imagemagick %.3f\n",
                    (sharpen["ours"] + soften["ours"]) / (sharpen["imagemagick"] + soften["imagemagick"]));
    return 0;
}

}  // namespace

// Takes exactly one command and one argument. An unknown command falls through to the usage text
// and exit code 2; an exception from photo, measure or report gives exit code 1.
int main(int argc, char** argv) {
    const std::string usage = "usage: bench_imaging photo <dir> | measure <dir> | report <results file>\n";
    if (argc != 3) {
        std::cerr << usage;
        return 2;
    }
    const std::string command = argv[1];
    try {
        if (command == "photo") {
            // photo must run before measure, which reads <dir>/photo.jpg.
            writeJpeg(std::string(argv[2]) + "/photo.jpg", makePhotoRgb());
            return 0;
        }
        if (command == "measure") return measure(argv[2]);
        if (command == "report") return report(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "bench_imaging: " << e.what() << "\n";
        return 1;
    }
    std::cerr << usage;
    return 2;
}

// Whole conversions: parlune-convert serving a request (load, effects, scaling, BMP file)
// against ImageMagick doing the same work to a BMP with one thread, in the same run.
// Usage: bench_convert <folder with the sources> <path of parlune-convert> [conversion]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "toolkit/registry/TRegistry.h"

// Declared here so runProgram can hand each child a copy of this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Best of five: the machine is usually shared, and a single slow run says nothing of either side.
constexpr int kRepeats = 5;

// Defaults describe a failed run: ok stays false, and seconds and peakMiB stay zero, whenever
// spawning or waiting fails.
struct Run {
    double seconds = 0;
    double peakMiB = 0;
    bool ok = false;
};

// Runs a program to its end; the time is wall-clock, the peak the child's resident maximum.
Run runProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.emplace_back(*e);
    for (const auto& e : extraEnvironment) environment.push_back(e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // posix_spawnp searches PATH, so the peer can be named just "convert"; the clock has already
    // started, so spawning counts in the time.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return run;
    int status = 0;
    rusage usage {};
    // wait4 reaps this one child and fills its resource usage; on Linux ru_maxrss is in kibibytes,
    // hence the division by 1024 to get MiB.
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A child killed by a signal, or one exiting non-zero, counts as not ok.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A single failed run is returned at once, so one failure fails the whole conversion; otherwise
// the fastest run's time is kept. An empty list gives a run that is not ok.
Run best(const std::vector<Run>& runs) {
    Run result;
    for (const auto& r : runs) {
        if (!r.ok) return r;
        if (!result.ok || r.seconds < result.seconds) result = r;
        result.peakMiB = std::max(result.peakMiB, r.peakMiB);
    }
    return result;
}

// Each name and text becomes a string value under the Data key, created if absent; this is the
// request the converter is handed.
void writeRequest(const std::map<std::string, std::string>& values) {
    TRegistry registry;
    registry.OpenKey("\\Software\\VB and VBA Program Settings\\Parlune\\Data", true);
    for (const auto& [name, text] : values) registry.WriteString(name, text);
}

// Each kernel is ten values: nine weights, row by row, and a tenth equal to their sum (1 for
// sharpen, 9 for soften).
void writeMatrices() {
    TRegistry registry;
    registry.OpenKey("\\Software\\VB and VBA Program Settings\\Parlune\\Properties", true);
    const int sharpen[] = {0, -1, 0, -1, 5, -1, 0, -1, 0, 1};
    const int soften[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 9};
    for (int k = 0; k < 10; ++k) {
        registry.WriteString("SharpenFilter" + std::to_string(k + 1), std::to_string(sharpen[k]));
        registry.WriteString("SoftenFilter" + std::to_string(k + 1), std::to_string(soften[k]));
    }
    registry.WriteString("ConvertTo8Bit", "False");
}

// effects and filter are written as the EffectType and FilterType numbers of the request;
// keepAspect becomes MaintainAspectRatio.
struct Case {
    std::string name;
    std::string source;
    int effects;
    int filter;
    bool keepAspect;
    std::vector<std::string> peerOperations;  // ImageMagick options between input and output
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_convert <source folder> <parlune-convert>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string converter = argv[2];
    const fs::path root = folder / "root";
    fs::create_directories(root);
    // Set before writeMatrices so that its writes and every writeRequest go into the settings
    // store under root, which the converter is also given.
    setenv("PARLUNE_ROOT", root.c_str(), 1);
    writeMatrices();

    // The same 3 x 3 sharpen weights as writeMatrices, in ImageMagick's kernel syntax.
    const std::string sharpen = "3x3: 0,-1,0 -1,5,-1 0,-1,0";
    const std::vector<Case> cases = {
        {"jpeg_lanczos3", "photo.jpg", 9, 5, true,
         {"-morphology", "Convolve", sharpen, "-filter", "Lanczos", "-resize", "1920x1080"}},
        {"jpeg_triangle", "photo.jpg", 9, 1, true,
         {"-morphology", "Convolve", sharpen, "-filter", "Triangle", "-resize", "1920x1080"}},
        {"bmp_stretch", "picture.bmp", 1, 0, false, {"-sample", "1920x1080!"}},
        {"tiff_lzw", "large.tif", 0, 1, false, {}},
        {"gif", "picture.gif", 0, 1, false, {}},
    };

    std::printf("%-16s %10s %10s %8s %10s\n", "conversion", "ours (s)", "peer (s)", "ratio", "peak MiB");
    std::vector<std::string> figures;
    // An optional third argument restricts the run to the case of that name; an unknown name runs
    // nothing.
    const std::string only = argc > 3 ? argv[3] : "";
    for (const auto& c : cases) {
        if (!only.empty() && c.name != only) continue;
        const fs::path source = folder / c.source;
        const fs::path ours = folder / ("ours-" + c.name + ".bmp");
        const fs::path theirs = folder / ("peer-" + c.name + ".bmp");
        std::vector<Run> ourRuns, peerRuns;
        for (int i = 0; i < kRepeats; ++i) {
            // Removing the old output first means the exists check below proves that this very run
            // wrote the picture.
            fs::remove(ours);
            writeRequest({{"Complete", "False"},
                          {"FromFileName", source.string()},
                          {"ToFileName", ours.string()},
                          {"EffectType", std::to_string(c.effects)},
                          {"NewWidth", "1920"},
                          {"NewHeight", "1080"},
                          {"FilterType", std::to_string(c.filter)},
                          {"BitMapObjectHandle", "0"},
                          {"MaintainAspectRatio", c.keepAspect ? "1" : "0"}});
            // The screen size is fixed, so the converter's result does not depend on the machine's
            // display.
            Run run = runProgram({converter}, {"PARLUNE_SCREEN=1920x1080", "PARLUNE_ROOT=" + root.string()});
            run.ok = run.ok && fs::exists(ours);
            ourRuns.push_back(run);

            // Both "-limit thread 1" and the two environment variables keep the peer to one
            // thread; BMP3 with TrueColor asks for a 24-bit BMP, as ours writes.
            std::vector<std::string> peer = {"convert", "-limit", "thread", "1", source.string()};
            peer.insert(peer.end(), c.peerOperations.begin(), c.peerOperations.end());
            peer.insert(peer.end(), {"-type", "TrueColor", "BMP3:" + theirs.string()});
            peerRuns.push_back(runProgram(peer, {"OMP_NUM_THREADS=1", "MAGICK_THREAD_LIMIT=1"}));
        }
        const Run a = best(ourRuns);
        const Run b = best(peerRuns);
        // A failed case prints a line saying which side failed and gives no RATIO figure.
        if (!a.ok || !b.ok) {
            std::printf("%-16s %s\n", c.name.c_str(), !a.ok ? "the converter wrote no picture" : "the peer failed");
            continue;
        }
        // Above 1 means the converter is slower than ImageMagick; for example 0.9 s against 0.6 s
        // gives 1.500.
        const double ratio = a.seconds / b.seconds;
        std::printf("%-16s %10.3f %10.3f %8.3f %10.1f\n", c.name.c_str(), a.seconds, b.seconds, ratio, a.peakMiB);
        char line[200];
        std::snprintf(line, sizeof line, "RATIO convert.%s.vs_imagemagick %.3f", c.name.c_str(), ratio);
        figures.emplace_back(line);
        if (c.name == "jpeg_lanczos3") {
            // The bound: three times the decoded source (4000 x 3000 at 3 bytes) plus the output.
            const double bound = 3.0 * (4000.0 * 3000.0 * 3.0) / 1048576.0 + (1440.0 * 1080.0 * 3.0) / 1048576.0;
            std::printf("%-16s peak %.1f MiB, bound %.1f MiB\n", "", a.peakMiB, bound);
            std::snprintf(line, sizeof line, "FIGURE convert.jpeg_lanczos3.peak_rss %.1f MiB", a.peakMiB);
            figures.emplace_back(line);
        }
    }
    // The machine-readable RATIO and FIGURE lines come together after the whole table.
    for (const auto& f : figures) std::printf("%s\n", f.c_str());
    return 0;
}

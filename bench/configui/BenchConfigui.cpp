// bench_configui: the configuration program's speed, over a catalogue of 250 groups of
// 400 pictures (written by configui_catalogue, beside this program).
//   configui.start_full_catalogue          process start until the main window is mapped on
//                                          the display, its lists filled (needs DISPLAY)
//   configui.select_group_400              a group of 400 pictures selected as a click
//                                          selects it, until its pictures list is filled
//                                          (previews off: the preview has figures of its own)
//   configui.preview_jpeg_4000x3000.fast   the preview of a 4000 x 3000 JPEG decoded at a
//   configui.preview_jpeg_4000x3000.full   quarter ("FastJPEGPreview"), and in full
//   configui.preview_tiff_through_converter  the preview of a 4000 x 3000 LZW TIFF, which
//                                          goes through parlune-convert
//   configui.favourites_list_100000        the favourites list rebuilt with every picture of
//                                          the catalogue a favourite
// The pictures come from PARLUNE_BENCH_JPEG and PARLUNE_BENCH_TIFF; each figure is the
// median of several runs.
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/CatalogueState.h"
#include "catalogue/Favourites.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Preview.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/MainForm.h"
#include "platform/qt/QtLoopHost.h"

// After the program's headers: Xlib defines macros named like some of their words.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianOf(int runs, const std::function<double()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(run());
    return median(times);
}

void figure(const char* name, double value) {
    std::printf("FIGURE %s %.4f s\n", name, value);
    std::fflush(stdout);
}

fs::path binFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> env = extraEnvironment;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool writeCatalogue(const std::string& picture, bool favourites) {
    const std::vector<std::string> arguments {(binFolder() / "configui_catalogue").string(), "full", picture, "250", "400",
                                              favourites ? "favourites" : "centred"};
    const pid_t pid = spawn(arguments);
    return pid > 0 && waitFor(pid) == 0;
}

// The name X clients give a window, or empty.
std::string windowName(Display* display, Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name) {
        result = name;
        XFree(name);
    }
    return result;
}

// From the start of the process until its main window is mapped.
double startToWindow(Display* display) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    const auto start = Clock::now();
    const pid_t pid = spawn({(binFolder() / "parlune").string()}, {"QT_QPA_PLATFORM=xcb"});
    double elapsed = -1;
    while (elapsed < 0 && seconds(Clock::now() - start) < 30) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && windowName(display, event.xmap.window) == "Parlune Configuration")
            elapsed = seconds(Clock::now() - start);
    }
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    kill(pid, SIGTERM);   // closes the window as its close box does
    waitFor(pid);
    return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    const char* jpeg = std::getenv("PARLUNE_BENCH_JPEG");
    const char* tiff = std::getenv("PARLUNE_BENCH_TIFF");
    if (!jpeg || !tiff) {
        std::fprintf(stderr, "bench_configui: set PARLUNE_BENCH_JPEG and PARLUNE_BENCH_TIFF (bench/configui/run.sh does)\n");
        return 2;
    }
    if (!writeCatalogue(jpeg, false)) {
        std::fprintf(stderr, "bench_configui: the catalogue could not be written\n");
        return 1;
    }

    if (Display* display = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr) {
        startToWindow(display);   // the first start warms the caches
        figure("configui.start_full_catalogue", medianOf(5, [&] { return startToWindow(display); }));
        XCloseDisplay(display);
    } else {
        std::fprintf(stderr, "bench_configui: no DISPLAY, configui.start_full_catalogue not measured\n");
    }

    // The rest in this process, on the window the program shows (offscreen).
    QApplication app(argc, argv);
    parlune::platform::QtLoopHost loop;
    ProgramFolder = binFolder().string() + "/";
    SettingsRegistry = std::make_unique<TRegistry>();
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    LoadSettings();
    auto form = std::make_unique<TMainForm>();
    auto favourites = std::make_unique<TFavouritesForm>(form.get());
    FavouritesForm = favourites.get();

    Settings.Preview = false;
    int next = 0;
    figure("configui.select_group_400", medianOf(9, [&] {
        // Two groups in turn, each selected as a click selects it.
        TListView& groups = *form->GroupsList;
        const QModelIndex index = groups.model()->index(next++ % 2, 0);
        const auto start = Clock::now();
        groups.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        const double elapsed = seconds(Clock::now() - start);
        if (form->PicturesList->Items().Count() != 400 ||
            CatalogueState.CurrentGroup != groups.Items()[index.row()]->Data() + 1)
            std::fprintf(stderr, "bench_configui: the group did not fill\n");
        return elapsed;
    }));

    auto preview = [&](const char* file) {
        const auto start = Clock::now();
        RenderPreview(dmCentre, file, *form->WallPaperPicture, *form->StatusBar1);
        const double elapsed = seconds(Clock::now() - start);
        if (form->StatusBar1->Panel(1).Text() == "Size : NA") std::fprintf(stderr, "bench_configui: %s not shown\n", file);
        return elapsed;
    };
    Settings.FastJPEGPreview = true;
    figure("configui.preview_jpeg_4000x3000.fast", medianOf(7, [&] { return preview(jpeg); }));
    Settings.FastJPEGPreview = false;
    figure("configui.preview_jpeg_4000x3000.full", medianOf(7, [&] { return preview(jpeg); }));
    figure("configui.preview_tiff_through_converter", medianOf(5, [&] { return preview(tiff); }));

    favourites.reset();
    form.reset();
    FavouritesForm = nullptr;
    if (!writeCatalogue(jpeg, true)) return 1;
    TListView list;
    list.SetMultiSelect(true);
    list.SetSortType(stText);
    FavouritesFormControls.PicturesList = &list;
    figure("configui.favourites_list_100000", medianOf(5, [&] {
        const auto start = Clock::now();
        FillFavouritesList();
        const double elapsed = seconds(Clock::now() - start);
        if (FavouritesCount != 100000) std::fprintf(stderr, "bench_configui: %d favourites\n", FavouritesCount);
        return elapsed;
    }));
    FavouritesFormControls.PicturesList = nullptr;
    return 0;
}

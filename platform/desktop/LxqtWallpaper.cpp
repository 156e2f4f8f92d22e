// LXQt's desktop is pcmanfm-qt, whose command line is its only interface for the
// wallpaper: a second pcmanfm-qt hands the options to the running desktop and ends. It
// runs through the platform's process layer on the desktop worker's thread, which waits
// a bounded time for its answer; one that takes longer is left to run and reaped later.
#include <chrono>

#include "platform/desktop/DesktopBackend.h"
#include "platform/system/Processes.h"

namespace parlune::platform {
namespace {

constexpr char kTool[] = "pcmanfm-qt";
constexpr std::chrono::milliseconds kAnswerTime{10000};

}  // namespace

const char* lxqtWallpaperMode(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile: return "tile";
    case WallpaperPlacement::Stretch: return "stretch";
    case WallpaperPlacement::Centre: break;
    }
    return "center";
}

DesktopFailure setLxqtWallpaper(const DesktopWallpaper& wallpaper) {
    const auto tool = findOnPath(kTool);
    if (!tool) return std::string("pcmanfm-qt is not installed (not found on PATH)");
    std::vector<std::string> argv{kTool};
    if (wallpaper.file.empty()) {
        argv.insert(argv.end(), {"--wallpaper-mode", "color"});
    } else {
        argv.insert(argv.end(), {"--set-wallpaper", wallpaper.file, "--wallpaper-mode", lxqtWallpaperMode(wallpaper.placement)});
    }
    int error = 0;
    auto child = ChildProcess::start(*tool, argv, {}, std::nullopt, &error);
    if (!child) return "pcmanfm-qt could not be started (error " + std::to_string(error) + ")";
    const std::optional<int> status = child->waitFor(kAnswerTime);
    if (!status) return std::string("pcmanfm-qt did not answer within 10 s");
    if (*status != 0) return "pcmanfm-qt ended with status " + std::to_string(*status);
    return std::nullopt;
}

}  // namespace parlune::platform

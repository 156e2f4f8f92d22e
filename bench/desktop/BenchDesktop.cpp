// bench_desktop: how long the wallpaper update holds up its caller on each desktop, and
// how long until the desktop has the picture. A 1920 x 1080 24-bit BMP, as a hot key
// hands the player a plain bitmap.
//   desktop.apply.<backend>     the call SystemParametersInfo(SPI_SETDESKWALLPAPER): what
//                               the caller's message loop waits (median)
//   desktop.settled.<backend>   from the call until the desktop has taken it (median)
// Backends: root (the X root window; needs DISPLAY), gnome, cinnamon, mate (GSettings,
// whatever store GSETTINGS_BACKEND names), xfce (xfconf on the session bus), plasma (a
// shell on the session bus), lxqt (pcmanfm-qt on PATH). bench/desktop/run.sh provides
// a private X server, bus, settings store and stand-ins; a backend whose desktop is
// missing is measured failing over to the root window, and says so.
//   bench_desktop [<backend> <label>]   only that backend, its figures named
//                                       desktop.apply.<backend>_<label> (a slow shell, say)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"
#include "platform/dib/DibFile.h"
#include "platform/root/DataRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A 1920 x 1080 picture with some structure, as a bitmap file.
std::string writePicture() {
    const int width = 1920, height = 1080;
    std::vector<std::uint8_t> bytes = parlune::platform::dibFileHeaders(width, height, parlune::platform::DibFormat::Bgr24, {});
    const std::size_t row = parlune::platform::dibRowBytes(width, 24);
    for (int y = 0; y < height; ++y)
        for (std::size_t x = 0; x < row; ++x) bytes.push_back(static_cast<std::uint8_t>((x * 7 + static_cast<std::size_t>(y) * 3) & 0xFF));
    const auto file = parlune::platform::dataRoot() / "bench.bmp";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

void setDesktopValue(const char* name, const char* value) {
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kDesktopKey, &key) != ERROR_SUCCESS) return;
    RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const std::uint8_t*>(value), static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
}

struct Backend {
    const char* name;
    const char* xdgCurrentDesktop;  // nullptr: none, the root window
};

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 2 ? argv[1] : "";
    const std::string label = argc > 2 ? std::string("_") + argv[2] : "";
    const Backend backends[] = {{"root", nullptr},   {"gnome", "GNOME"}, {"cinnamon", "X-Cinnamon"}, {"mate", "MATE"},
                                {"xfce", "XFCE"},    {"plasma", "KDE"},  {"lxqt", "LXQt"}};
    std::string file = writePicture();
    setDesktopValue(kWallPaperStyleValue, "0");
    setDesktopValue(kTileWallPaperValue, "0");
    const int runs = only.empty() ? 15 : 7;
    std::printf("%-12s %12s %12s  %s\n", "backend", "call (s)", "settled (s)", "outcome");
    for (const Backend& backend : backends) {
        if (!only.empty() && only != backend.name) continue;
        const std::string name = backend.name + label;
        if (backend.xdgCurrentDesktop) setenv("XDG_CURRENT_DESKTOP", backend.xdgCurrentDesktop, 1);
        else unsetenv("XDG_CURRENT_DESKTOP");
        std::vector<double> calls, settled;
        std::string outcome = "taken";
        for (int i = 0; i < runs + 1; ++i) {
            const auto start = Clock::now();
            const BOOL answer = SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, file.data(), SPIF_SENDWININICHANGE);
            const auto returned = Clock::now();
            const auto result = parlune::platform::waitForDesktop(std::chrono::seconds(60));
            const auto done = Clock::now();
            if (!answer) outcome = "refused";
            if (result && result->failure) outcome = "failed over to the root window: " + *result->failure;
            if (!backend.xdgCurrentDesktop && !parlune::platform::lastWallpaperCall()->shownOnDisplay) outcome = "no display";
            if (i == 0) continue;  // the first call sets up connections and caches
            calls.push_back(std::chrono::duration<double>(returned - start).count());
            settled.push_back(std::chrono::duration<double>(done - start).count());
        }
        std::printf("%-12s %12.4f %12.4f  %s\n", name.c_str(), median(calls), median(settled), outcome.c_str());
        std::printf("FIGURE desktop.apply.%s %.4f s\n", name.c_str(), median(calls));
        std::printf("FIGURE desktop.settled.%s %.4f s\n", name.c_str(), median(settled));
    }
    return 0;
}

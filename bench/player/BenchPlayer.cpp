// bench_player: the resident player's speed.
//   player.load_full_catalogue        load_settings over 250 groups of 400 pictures
//   player.hotkey_to_wallpaper.bmp    hot key pressed (XTest) until the root window shows
//                                     a new 1280 x 1024 BMP (needs DISPLAY)
//   player.hotkey_to_wallpaper.jpeg   the same for a 4000 x 3000 JPEG through the converter
//                                     (needs DISPLAY, parlune-convert and PARLUNE_BENCH_JPEG)
// The programs are taken from the folder of this one.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/root/DataRoot.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"

// After the player's headers: Xlib defines macros named like its settings.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// The process environment, passed unchanged to posix_spawn so the player sees the same DISPLAY and
// other variables.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace parlune::player;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Sorts a copy. For an even count it returns the upper of the two middle values, so {1, 2, 3, 4}
// gives 3. Callers pass at least one value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void put(const std::string& section, const std::string& name, const std::string& value) {
    save_setting_string(section, name, value);
}

void writeFullCatalogue() {
    // One batch around all 1 + 250 * (3 + 400 * 3) = 300,751 writes, committed at the end.
    RegistryBatch batch;
    put("Group Details", "NumberOfGroups", "250");
    for (int g = 1; g <= 250; ++g) {
        const std::string section = "Group" + std::to_string(g);
        put(section, "Name", "Group " + std::to_string(g));
        put(section, "NumberOfPictures", "400");
        put(section, "GroupEnabled", "1");
        for (int m = 1; m <= 400; ++m) {
            const std::string k = std::to_string(m);
            put(section, "PictureName" + k, "/home/user/Pictures/holiday/" + std::to_string(g) + "/picture" + k + ".jpg");
            put(section, "PictureDesc" + k, "Picture " + k + " of group " + std::to_string(g));
            // Every 50th picture gets method 130 and the rest get 2, so each group has 8 such
            // pictures and the catalogue has 2000.
            put(section, "DisplayMethod" + k, m % 50 == 0 ? "130" : "2");
        }
    }
    batch.commit();
}

// The catalogue is written once. All three load_settings runs read the same tree, and their median
// is returned.
double benchLoad() {
    writeFullCatalogue();
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        load_settings();
        runs.push_back(seconds(Clock::now() - start));
    }
    std::printf("load_settings, 250 x 400 pictures: %d pictures, %d favourites, median %.3f s\n", TotalPictures,
                FavouriteCount, median(runs));
    // Releases what the last load_settings built, before the hot-key runs start.
    free_picture_table();
    return median(runs);
}

// A 24-bit BMP, a gradient that differs with seed.
void writeBmp(const std::filesystem::path& path, int width, int height, int seed) {
    // BMP rows are padded to a multiple of four bytes. 1280 * 3 = 3840 needs no padding, while a
    // width of 3 would give 9 bytes rounded up to 12.
    const int row = (width * 3 + 3) & ~3;
    // The first 54 bytes are the 14-byte file header plus the 40-byte info header. Everything
    // starts at zero, so unset fields such as compression (offset 30) stay 0, meaning
    // uncompressed.
    std::vector<std::uint8_t> bytes(54 + static_cast<std::size_t>(row) * height, 0);
    // Little-endian 32-bit store, lowest byte first.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // A positive height makes the BMP bottom-up, so y = 0 in the loop below is the bottom row on
    // screen.
    put32(22, static_cast<std::uint32_t>(height));
    // Offset 26 holds the plane count (1) and offset 28 holds the bits per pixel (24).
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[54 + static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x) * 3];
            // The casts wrap the values modulo 256, producing repeating gradients. The seed shifts
            // them, so the three files have different pixels.
            p[0] = static_cast<std::uint8_t>(x + seed * 80);
            p[1] = static_cast<std::uint8_t>(y + seed * 40);
            p[2] = static_cast<std::uint8_t>((x ^ y) + seed);
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads the root window's _XROOTPMAP_ID pixmap id and returns 0 when the property is unset or is
// not a single format-32 item. Xlib returns format-32 data as an array of long, hence the unsigned
// long read.
unsigned long rootPixmap(Display* dpy) {
    const Atom property = XInternAtom(dpy, "_XROOTPMAP_ID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long pixmap = 0;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), property, 0, 1, False, XA_PIXMAP, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && format == 32)
        pixmap = *reinterpret_cast<unsigned long*>(data);
    if (data) XFree(data);
    return pixmap;
}

// Polls every millisecond until the deadline, then checks one last time, so a condition that turns
// true right at the limit still counts.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Starts the player on a catalogue of the given pictures, presses its hot key and times
// each press until the root window's picture changes. Negative when it never did.
double benchHotKey(const std::vector<std::string>& pictures, int presses, std::chrono::milliseconds limit) {
    // The player is started from this program's own directory, found through the /proc/self/exe
    // link.
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // Clears the previous settings tree so that older groups do not mix with this one-group
    // catalogue.
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Parlune");
    {
        RegistryBatch batch;
        put("Group Details", "NumberOfGroups", "1");
        put("Group1", "Name", "bench");
        put("Group1", "NumberOfPictures", std::to_string(pictures.size()));
        put("Group1", "GroupEnabled", "1");
        for (std::size_t m = 0; m < pictures.size(); ++m) {
            put("Group1", "PictureName" + std::to_string(m + 1), pictures[m]);
            put("Group1", "PictureDesc" + std::to_string(m + 1), "p" + std::to_string(m + 1));
            put("Group1", "DisplayMethod" + std::to_string(m + 1), "2");
        }
        // HotKeyCycle, CycleModifier and CycleKeyCode describe the hot key that press() sends as
        // Control, Shift and F9.
        put("Properties", "HotKeyCycle", "True");
        put("Properties", "CycleModifier", "6");
        put("Properties", "CycleKeyCode", std::to_string(0x78));  // F9
        HKEY key = 0;
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key);
        const std::string install = bin.string();
        RegSetValueEx(key, kInstalledDir, REG_SZ, reinterpret_cast<const std::uint8_t*>(install.c_str()),
                      static_cast<DWORD>(install.size() + 1));
        RegCloseKey(key);
        // Committed before the player is spawned, so the player's first load sees the whole
        // catalogue.
        batch.commit();
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return -1;
    std::string program = (bin / "parlune-player").string();
    // argv must end with nullptr; program.data() gives the non-const char* that posix_spawn's
    // signature takes.
    std::vector<char*> argv{program.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        XCloseDisplay(dpy);
        return -1;
    }
    auto press = [&] {
        const KeyCode keys[] = {XKeysymToKeycode(dpy, XK_Control_L), XKeysymToKeycode(dpy, XK_Shift_L),
                                XKeysymToKeycode(dpy, XK_F9)};
        // Presses Control, Shift and F9 in order and releases them in reverse. XSync flushes the
        // events and waits until the server has processed them.
        for (KeyCode k : keys) XTestFakeKeyEvent(dpy, k, True, CurrentTime);
        for (int i = 2; i >= 0; --i) XTestFakeKeyEvent(dpy, keys[i], False, CurrentTime);
        XSync(dpy, False);
    };
    // Until the player has grabbed its key, presses are lost: press until one works.
    bool ready = false;
    // Up to 50 warm-up presses, each waiting up to limit. The first change of the root pixmap
    // marks the player ready, and that press is not timed.
    for (int attempt = 0; attempt < 50 && !ready; ++attempt) {
        const unsigned long before = rootPixmap(dpy);
        press();
        ready = waitFor([&] { return rootPixmap(dpy) != before; }, limit);
    }
    std::vector<double> runs;
    for (int i = 0; ready && i < presses; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Read before the clock starts, so this property read is outside the measured time.
        const unsigned long before = rootPixmap(dpy);
        const auto start = Clock::now();
        press();
        // A single press that times out ends the loop, and the function then returns -1 because
        // fewer than presses runs were collected.
        if (!waitFor([&] { return rootPixmap(dpy) != before; }, limit)) break;
        runs.push_back(seconds(Clock::now() - start));
    }
    // The player is stopped and reaped on every path after a successful spawn, including when it
    // never became ready.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    XCloseDisplay(dpy);
    return runs.size() == static_cast<std::size_t>(presses) ? median(runs) : -1;
}

}  // namespace

int main() {
    // Clears the player's globals before benchLoad fills them through load_settings.
    parlune::player::reset_player_state();
    std::printf("%-40s %10s\n", "figure", "seconds");
    const double load = benchLoad();
    std::printf("FIGURE player.load_full_catalogue %.4f s\n", load);

    // Returns 0 without a display, because the load figure on its own is a complete result.
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::printf("no DISPLAY: the hot-key figures need an X server\n");
        return 0;
    }
    const std::filesystem::path work = parlune::platform::dataRoot() / "bench-pictures";
    std::filesystem::create_directories(work);
    std::vector<std::string> bmps;
    for (int i = 0; i < 3; ++i) {
        const auto path = work / ("screen" + std::to_string(i) + ".bmp");
        writeBmp(path, 1280, 1024, i);
        bmps.push_back(path.string());
    }
    // Three distinct BMPs and 7 timed presses, each press allowed 5 s.
    const double bmp = benchHotKey(bmps, 7, std::chrono::seconds(5));
    if (bmp >= 0)
        std::printf("FIGURE player.hotkey_to_wallpaper.bmp %.4f s\n", bmp);
    else
        std::printf("hot key to BMP wallpaper: the root window did not change\n");

    const char* jpeg = std::getenv("PARLUNE_BENCH_JPEG");
    const auto converter = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "parlune-convert";
    if (!jpeg || !std::filesystem::exists(converter)) {
        std::printf("hot key to JPEG wallpaper: needs parlune-convert and PARLUNE_BENCH_JPEG\n");
        return 0;
    }
    // The same picture twice: the converter writes its output anew each time.
    const double converted = benchHotKey({jpeg, jpeg}, 5, std::chrono::seconds(30));
    if (converted >= 0)
        std::printf("FIGURE player.hotkey_to_wallpaper.jpeg %.4f s\n", converted);
    else
        std::printf("hot key to JPEG wallpaper: the root window did not change\n");
    return 0;
}

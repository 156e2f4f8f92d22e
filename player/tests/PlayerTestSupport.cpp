// Shared set-up of the player's tests.
#include "player/tests/PlayerTestSupport.h"

#include "platform/registry/Registry.h"
#include <filesystem>
#include <fstream>

#include "platform/desktop/Desktop.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/windows/Windows.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerShell.h"
#include "player/PlayerWallpaper.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::player::test {

// Goes through save_setting_string, the writer the player's settings code uses, so a value set
// here lands where load_settings reads it.
void setValue(const std::string& section, const std::string& name, const std::string& value) {
    save_setting_string(section, name, value);
}

// Options such as ChangeTimer, the hot key switches and the desktop text colour live in the
// "Properties" section.
void setProperty(const std::string& name, const std::string& value) { setValue("Properties", name, value); }

// When get_setting_string leaves text untouched, the result is the empty string text started as.
std::string readValue(const std::string& section, const std::string& name) {
    std::string text;
    get_setting_string(text, section, name);
    return text;
}

std::string desktopValue(const std::string& name) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<none>";
    char buffer[600] = {};
    DWORD size = sizeof buffer;
    const LONG result = RegQueryValueEx(key, name, nullptr, reinterpret_cast<std::uint8_t*>(buffer), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? std::string(buffer) : "<none>";
}

// Groups and pictures are numbered from 1. For example, a catalogue of only numberedGroup("a", 2)
// writes NumberOfGroups 1, then Group1 with Name a, NumberOfPictures 2, GroupEnabled 1, and
// PictureName, PictureDesc and DisplayMethod 1 and 2. Every write happens while batch is alive,
// and commit() follows the last one.
void writeCatalogue(const std::vector<Group>& groups) {
    RegistryBatch batch;
    setValue("Group Details", "NumberOfGroups", std::to_string(groups.size()));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string section = "Group" + std::to_string(g + 1);
        setValue(section, "Name", groups[g].name);
        setValue(section, "NumberOfPictures", std::to_string(groups[g].pictures.size()));
        setValue(section, "GroupEnabled", groups[g].enabled ? "1" : "0");
        for (std::size_t m = 0; m < groups[g].pictures.size(); ++m) {
            const std::string k = std::to_string(m + 1);
            setValue(section, "PictureName" + k, groups[g].pictures[m].path);
            setValue(section, "PictureDesc" + k, groups[g].pictures[m].desc);
            setValue(section, "DisplayMethod" + k, std::to_string(groups[g].pictures[m].method));
        }
    }
    batch.commit();
}

// Creates the folder and the file on demand. An existing file is left alone, so calling again with
// the same name gives the same path without rewriting it.
std::string picturePath(const std::string& name) {
    const auto folder = parlune::test::testRoot() / "pictures";
    std::filesystem::create_directories(folder);
    const auto path = folder / name;
    if (!std::filesystem::exists(path)) std::ofstream(path) << "picture";
    return path.string();
}

// For example, numberedGroup("a", 2) gives a1.bmp described "a 1" and a2.bmp described "a 2", both
// with the given display method.
Group numberedGroup(const std::string& prefix, int n, bool enabled, std::int32_t method) {
    Group group{prefix, enabled, {}};
    for (int k = 1; k <= n; ++k)
        group.pictures.push_back({picturePath(prefix + std::to_string(k) + ".bmp"), prefix + " " + std::to_string(k), method});
    return group;
}

// Deletes the settings, desktop and install keys and resets the player's globals, so no test sees
// another's catalogue or position. The player's system hooks are then replaced with fakes that
// record what the player asks for.
void PlayerTest::SetUp() {
    RegDeleteKey(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\Parlune");
    RegDeleteKey(HKEY_CURRENT_USER, kDesktopKey);
    RegDeleteKey(HKEY_LOCAL_MACHINE, kInstallKey);
    reset_player_state();
    forget_pending_conversion();
    PlayerSystem& system = playerSystem();
    // A fixed clock, so anything stamped with the time is the same in every run.
    system.nowSeconds = [] { return std::int64_t{12345}; };
    system.windowsFolder = [] { return (parlune::test::testRoot() / "windows").string(); };
    system.systemFolder = [] { return (parlune::test::testRoot() / "windows" / "system").string(); };
    // Each launch is recorded and gets its own token: 100, then 101, and so on, because the token
    // is returned before nextToken is incremented.
    system.startProgram = [this](const std::string& program, const std::vector<std::string>& args) {
        started.push_back({program, args});
        return nextToken++;
    };
    // Every program looks ended or running together, as programsEnded says. An exit code exists
    // only once they have ended; before that it is nullopt.
    system.programEnded = [this](std::uint64_t) { return programsEnded; };
    system.programExitCode = [this](std::uint64_t) {
        return programsEnded ? std::optional<std::uint32_t>(programsExitCode) : std::nullopt;
    };
    system.forgetProgram = [](std::uint64_t) {};
    system.openDocument = [this](const std::string& file, const std::string&) {
        started.push_back({file, {"open"}});
        return true;
    };
    system.setDeskWallpaper = [this](const std::string& file, unsigned flags) {
        wallpaperCalls.emplace_back(file, flags);
        return true;
    };
    system.screenSaverRunning = [this] { return screenSaver; };
    // Registered ids are kept in order so a test can compare them. Unregistering removes every
    // entry with that id.
    system.registerHotKey = [this](HWND, int id, unsigned, unsigned) {
        hotKeysRegistered.push_back(id);
        return true;
    };
    system.unregisterHotKey = [this](HWND, int id) {
        std::erase(hotKeysRegistered, id);
        return true;
    };
    system.minuteMs = [] { return 60000u; };
}

void PlayerTest::drain() {
    MSG message;
    // The guard stops after 1000 messages so a handler that keeps posting cannot hang a test.
    // WM_QUIT is skipped rather than ending the loop, so later messages still run.
    for (int guard = 0; guard < 1000 && PeekMessage(&message, 0, 0, 0, PM_REMOVE); ++guard) {
        if (message.message == WM_QUIT) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

// Registering the class with player_wnd_proc makes CreateWindow run the player's own handler. The
// install folder falls back to one under the test root unless the test already set it.
void PlayerTest::createPlayerWindow() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = player_wnd_proc;
    windowClass.lpszClassName = kPlayerClass;
    RegisterClass(&windowClass);
    if (InstallFolder.empty()) InstallFolder = (parlune::test::testRoot() / "install").string();
    const HWND window = CreateWindow(kPlayerClass, kPlayerTitle, WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0u);
}

// Destroys the player window if it still exists and runs the messages that causes. It then
// discards anything still queued, so the next test starts with an empty queue.
void PlayerTest::TearDown() {
    if (PlayerWindow && IsWindow(PlayerWindow)) DestroyWindow(PlayerWindow);
    drain();
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace parlune::player::test

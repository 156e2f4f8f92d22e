// The player's system calls as the running program makes them.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/hotkeys/HotKeys.h"
#include "platform/root/DataRoot.h"
#include "platform/screensaver/ScreenSaver.h"
#include "player/PlayerNames.h"
#include "player/PlayerState.h"

extern char** environ;

namespace parlune::player {
namespace {

std::string folderBelowRoot(const std::filesystem::path& relative) {
    const auto folder = parlune::platform::dataRoot() / relative;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder.string();
}

// Starts a program with an argument vector, never through a shell.
pid_t spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return pid;
}

// Children nobody waits for (the converter, the document opener): collected at the
// next start so they do not stay as zombies.
std::map<pid_t, bool>& children() {
    static std::map<pid_t, bool> table;
    return table;
}

void reapChildren() {
    for (auto it = children().begin(); it != children().end();) {
        int status = 0;
        if (waitpid(it->first, &status, WNOHANG) != 0)
            it = children().erase(it);
        else
            ++it;
    }
}

bool ended(std::uint64_t token) {
    const auto pid = static_cast<pid_t>(token);
    if (pid <= 0) return true;
    int status = 0;
    // Ended and collected now, or collected before (no child of ours any more).
    const pid_t result = waitpid(pid, &status, WNOHANG);
    if (result != 0) children().erase(pid);
    return result != 0;
}

unsigned minuteFromEnvironment() {
    // Tests shorten the change timer's minute; the program otherwise ticks each minute.
    if (const char* text = std::getenv("PARLUNE_PLAYER_MINUTE_MS")) {
        const long value = std::strtol(text, nullptr, 10);
        if (value >= 10 && value <= 60000) return static_cast<unsigned>(value);
    }
    return kMinuteMs;
}

PlayerSystem makeDefaults() {
    PlayerSystem system;
    system.nowSeconds = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    system.windowsFolder = [] { return folderBelowRoot("windows"); };
    system.systemFolder = [] { return folderBelowRoot("windows/system"); };
    system.startProgram = [](const std::string& program, const std::vector<std::string>& args) -> std::uint64_t {
        reapChildren();
        const pid_t pid = spawn(program, args);
        if (pid > 0) children()[pid] = true;
        return pid > 0 ? static_cast<std::uint64_t>(pid) : 0;
    };
    system.programEnded = ended;
    system.openDocument = [](const std::string& file, const std::string&) {
        if (!std::filesystem::exists(file)) return false;
        reapChildren();
        const pid_t pid = spawn("/usr/bin/xdg-open", {file});
        if (pid > 0) children()[pid] = true;
        return pid > 0;
    };
    system.setDeskWallpaper = [](const std::string&, unsigned) {};
    system.screenSaverRunning = [] { return parlune::platform::screenSaverRunning(); };
    system.registerHotKey = [](HWND window, int id, unsigned modifiers, unsigned key) {
        return RegisterHotKey(window, id, modifiers, key) != FALSE;
    };
    system.unregisterHotKey = [](HWND window, int id) { return UnregisterHotKey(window, id) != FALSE; };
    system.minuteMs = minuteFromEnvironment;
    return system;
}

}  // namespace

PlayerSystem& playerSystem() {
    static PlayerSystem system = makeDefaults();
    return system;
}

}  // namespace parlune::player

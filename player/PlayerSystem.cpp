// The player's system calls as the running program makes them.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"
#include "platform/hotkeys/HotKeys.h"
#include "platform/log/Log.h"
#include "platform/screensaver/ScreenSaver.h"
#include "platform/shell/ShellExecute.h"
#include "platform/system/Folders.h"
#include "platform/system/Processes.h"
#include "platform/text/Decimal.h"
#include "player/PlayerNames.h"
#include "player/PlayerState.h"

namespace parlune::player {
namespace {

// A command line whose words survive the splitting rules: each quoted, with quotes and
// backslashes before them escaped.
std::string commandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string line;
    // The lambda puts the program first and then the arguments, so the program becomes the command
    // line's first word.
    for (const std::string* word : [&] {
             std::vector<const std::string*> words{&program};
             for (const auto& a : args) words.push_back(&a);
             return words;
         }()) {
        if (!line.empty()) line += ' ';
        line += '"';
        for (char c : *word) {
            // Only a double quote gets a backslash before it. For example, the argument x"y
            // becomes "x\"y".
            if (c == '"') line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

// The program is passed both as the image to run and as the first quoted word of the line. The
// line is passed through data() because CreateProcess takes a writable command-line buffer. On
// failure the reason is logged and 0 is returned, meaning the program did not start.
std::uint64_t start(const std::string& program, const std::vector<std::string>& args) {
    std::string line = commandLine(program, args);
    STARTUPINFO startup;
    PROCESS_INFORMATION info;
    if (!CreateProcess(program.c_str(), line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &info)) {
        parlune::log::error("Cannot start \"{}\": {}", program, parlune::platform::startFailureReason(GetLastError()));
        return 0;
    }
    // The thread handle is closed at once. The process handle itself becomes the token and stays
    // open until forgetProgram closes it.
    CloseHandle(info.hThread);
    return static_cast<std::uint64_t>(info.hProcess);
}

bool ended(std::uint64_t token) {
    const auto process = static_cast<HANDLE>(token);
    // A zero-timeout wait only polls. Any result other than WAIT_TIMEOUT, a failed wait on a bad
    // token included, counts as ended.
    return WaitForSingleObject(process, 0) != WAIT_TIMEOUT;
}

std::optional<std::uint32_t> exitCode(std::uint64_t token) {
    DWORD code = STILL_ACTIVE;
    // A failed query and a still-running process both give nothing, so a process whose real exit
    // code equals STILL_ACTIVE reads as running.
    if (!GetExitCodeProcess(static_cast<HANDLE>(token), &code) || code == STILL_ACTIVE) return std::nullopt;
    return code;
}

unsigned minuteFromEnvironment() {
    // Tests shorten the change timer's minute; the program otherwise ticks each minute.
    if (const char* text = std::getenv("PARLUNE_PLAYER_MINUTE_MS")) {
        const auto value = parlune::platform::parseDecimal(text);
        // Values outside 10..60000 ms, or text that does not parse, fall back to kMinuteMs. For
        // example "5" gives kMinuteMs.
        if (value && *value >= 10 && *value <= 60000) return static_cast<unsigned>(*value);
    }
    return kMinuteMs;
}

}  // namespace

PlayerSystem makeDefaultPlayerSystem() {
    PlayerSystem system;
    system.nowSeconds = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
    system.windowsFolder = [] { return parlune::platform::windowsFolder().string(); };
    system.systemFolder = [] { return parlune::platform::systemFolder().string(); };
    system.startProgram = start;
    system.programEnded = ended;
    system.programExitCode = exitCode;
    // Token 0 comes from a start that failed, so it has no handle to close.
    system.forgetProgram = [](std::uint64_t token) {
        if (token) CloseHandle(static_cast<HANDLE>(token));
    };
    system.openDocument = [](const std::string& file, const std::string& folder) {
        // ShellExecute reports success with a value above 32. An empty folder passes no working
        // folder.
        return ShellExecute(PlayerWindow, "open", file.c_str(), nullptr, folder.empty() ? nullptr : folder.c_str(),
                            SW_SHOWNORMAL) > 32;
    };
    system.setDeskWallpaper = [](const std::string& file, unsigned flags) {
        // The file name is copied because SystemParametersInfo takes a non-const pointer.
        std::string path = file;
        return SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, path.data(), flags) != FALSE;
    };
    system.screenSaverRunning = [] { return parlune::platform::screenSaverRunning(); };
    system.registerHotKey = [](HWND window, int id, unsigned modifiers, unsigned key) {
        return RegisterHotKey(window, id, modifiers, key) != FALSE;
    };
    system.unregisterHotKey = [](HWND window, int id) { return UnregisterHotKey(window, id) != FALSE; };
    system.minuteMs = minuteFromEnvironment;
    return system;
}

PlayerSystem& playerSystem() {
    // Built on the first call; tests can then overwrite its members through the returned
    // reference.
    static PlayerSystem system = makeDefaultPlayerSystem();
    return system;
}

}  // namespace parlune::player

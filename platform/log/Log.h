// The log every Parlune program writes when something keeps the wallpaper from changing:
// one line per event on standard error and in the shared log file of the data root.
// The programs show no message for these events; the log is where a user looks.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace parlune::log {

enum class Level { info, warning, error };

// Writes one line: "<time> <program>[<pid>] <level>: <message>" in the file, and
// "<program>: <level>: <message>" on standard error. Line breaks inside the message
// become spaces, so each event stays one line. Never raises; a file that cannot be
// written leaves standard error alone to carry the line.
void write(Level level, std::string_view message);

template <typename... Args>
void info(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::info, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void warn(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::warning, fmt::format(format, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> format, Args&&... args) {
    write(Level::error, fmt::format(format, std::forward<Args>(args)...));
}

// Logs the exception being handled (call it inside a catch block) as "<entry> failed:
// <what>"; never raises.
void logCurrentException(std::string_view entry) noexcept;

// How a program tells its user, besides the log, of an error that an entry from its event
// loop let out (the configuration program shows it in a message box; the player has
// none). It may raise; what it raises is logged.
using ErrorReporter = std::function<void(std::exception_ptr error)>;
// Replaces the program's reporter; an empty one leaves the log alone to tell (the default).
void setErrorReporter(ErrorReporter reporter);
// Logs the exception being handled as logCurrentException does, then hands it to the
// reporter; call it inside a catch block. Never raises.
void reportCurrentException(std::string_view entry) noexcept;

// Runs work, an entry from an event loop (a message handler, a Qt slot or event, a timer,
// a tray callback): an exception it lets out is logged and reported and goes no further,
// so the loop and the program go on. Returns whether work ran to its end.
template <typename Work>
bool guarded(std::string_view entry, Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        reportCurrentException(entry);
        return false;
    }
}

// <data root>/parlune.log, shared by every program of the root. When it would grow past
// kFileLimit it becomes parlune.log.1 (replacing the older one) and a new file begins.
std::filesystem::path filePath();
inline constexpr std::uintmax_t kFileLimit = 1024 * 1024;

}  // namespace parlune::log

#include "setup/UninstallLog.h"

#include <fstream>
#include <set>
#include <unistd.h>

#include "platform/log/Log.h"
#include "setup/FileUtils.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"

namespace parlune::setup {
namespace {

// A log of a complete install is a few kilobytes; anything near this is not one.
constexpr std::size_t kLargestLog = 16 << 20;

std::set<std::string>& loggedFolders() {
    static std::set<std::string> folders;
    return folders;
}

}  // namespace

std::string uninstallLogPath() { return InstallDir + "/" + kUninstallLog; }

void startUninstallLog() {
    ::unlink(uninstallLogPath().c_str());
    loggedFolders().clear();
}

bool AppendUninstallLog(const std::string& line) {
    std::ofstream log(uninstallLogPath(), std::ios::binary | std::ios::app);
    log << line << "\r\n";
    log.close();
    if (!log) parlune::log::error("setup: cannot write {} to {}", line, uninstallLogPath());
    return static_cast<bool>(log);
}

void logFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (loggedFolders().insert(path).second) AppendUninstallLog("Dir=" + path + "/");
}

LogEntry parseLogLine(const std::string& line) {
    LogEntry entry;
    if (line.rfind("File=", 0) == 0) {
        entry.kind = LogEntry::Kind::File;
        entry.path = line.substr(5);
    } else if (line.rfind("Dir=", 0) == 0) {
        entry.kind = LogEntry::Kind::Dir;
        entry.path = line.substr(4);
        // The separator the installer wrote, when it is there; "/" itself stays.
        while (entry.path.size() > 1 && entry.path.back() == '/') entry.path.pop_back();
    }
    return entry;
}

std::optional<std::vector<LogEntry>> readUninstallLog(const std::string& path) {
    const auto contents = readWholeFile(path, kLargestLog);
    if (!contents) return std::nullopt;
    const std::string& text = *contents;

    std::vector<LogEntry> entries;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        entries.push_back(parseLogLine(line));
        from = end + 1;
    }
    return entries;
}

}  // namespace parlune::setup

#include "setup/UninstallLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <utility>

#include "platform/descriptors/FileDescriptor.h"
#include "platform/log/Log.h"
#include "platform/system/FileStamp.h"
#include "setup/FileUtils.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "toolkit/sysutils/Exceptions.h"

namespace parlune::setup {
namespace {

// A log of a complete install is a few kilobytes of a few dozen lines; anything near these
// is not one (and each line of it would take its own line of the log file).
constexpr std::size_t kLargestLog = 16 << 20;
constexpr std::size_t kMostLines = 10000;

std::set<std::string>& loggedFolders() {
    static std::set<std::string> folders;
    return folders;
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Whether the two paths name one folder, links resolved.
bool sameFolder(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code errorA, errorB;
    const fs::path first = fs::weakly_canonical(a, errorA), second = fs::weakly_canonical(b, errorB);
    return !errorA && !errorB && first.lexically_normal() == second.lexically_normal();
}

// "Made=<ns> <folder>/": a count of nanoseconds (digits only, no more than fit) and the
// folder after one blank.
bool parseMade(const std::string& rest, LogEntry& entry) {
    const std::size_t blank = rest.find(' ');
    if (blank == 0 || blank == std::string::npos) return false;
    std::int64_t born = 0;
    for (std::size_t i = 0; i < blank; ++i) {
        if (rest[i] < '0' || rest[i] > '9') return false;
        const int digit = rest[i] - '0';
        if (born > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return false;
        born = born * 10 + digit;
    }
    entry.born = born;
    entry.path = withoutTrailingSeparators(rest.substr(blank + 1));
    return true;
}

}  // namespace

std::string uninstallLogPath() { return InstallDir + "/" + kUninstallLog; }

void startUninstallLog(const std::vector<std::string>& folders) {
    std::string text;
    std::set<std::string> logged;
    std::string installFolder;
    for (const auto& folder : folders) {
        const std::string path = withoutTrailingSeparators(folder);
        if (logged.insert(path).second) text += "Dir=" + path + "/\r\n";
        if (installFolder.empty() && sameFolder(path, InstallDir)) installFolder = path;
    }
    // The install folder is one an install made: when it was made tells it from a folder
    // of the user's that an edited line names (or that took its place since).
    if (!installFolder.empty())
        if (const auto born = parlune::platform::birthTime(installFolder))
            text += "Made=" + std::to_string(*born) + " " + installFolder + "/\r\n";
    // Written beside the old log and renamed over it: a folder that takes no new file is
    // found out here, before anything is made, and the old log stays.
    writeFile(uninstallLogPath(), text, 0644);
    loggedFolders() = std::move(logged);
}

void AppendUninstallLog(const std::string& line) {
    std::ofstream log(uninstallLogPath(), std::ios::binary | std::ios::app);
    log << line << "\r\n";
    log.close();
    if (!log) {
        parlune::log::error("setup: cannot write {} to {}", line, uninstallLogPath());
        throw EFCreateError("Cannot write to " + uninstallLogPath());
    }
}

void logFolder(const std::string& folder) {
    const std::string path = withoutTrailingSeparators(folder);
    if (loggedFolders().count(path)) return;
    AppendUninstallLog("Dir=" + path + "/");
    loggedFolders().insert(path);
}

LogEntry parseLogLine(const std::string& line) {
    LogEntry entry;
    entry.line = line;
    if (line.rfind("File=", 0) == 0) {
        entry.kind = LogEntry::Kind::File;
        entry.path = line.substr(5);
    } else if (line.rfind("Dir=", 0) == 0) {
        entry.kind = LogEntry::Kind::Dir;
        entry.path = line.substr(4);
        // The separator the installer wrote, when it is there; "/" itself stays.
        while (entry.path.size() > 1 && entry.path.back() == '/') entry.path.pop_back();
    } else if (line.rfind("Made=", 0) == 0 && parseMade(line.substr(5), entry)) {
        entry.kind = LogEntry::Kind::Made;
    }
    return entry;
}

bool appendToLog(const std::string& path, const std::vector<std::string>& lines) {
    parlune::platform::FileDescriptor log(::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!log.valid() || ::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    std::string text;
    if (info.st_size > 0) {
        char last = 0;
        if (::pread(log.get(), &last, 1, info.st_size - 1) != 1) return false;
        if (last != '\n') text = "\r\n";
    }
    for (const auto& line : lines) text += line + "\r\n";
    return parlune::platform::writeAll(log.get(), text);
}

std::optional<std::vector<LogEntry>> readUninstallLog(const std::string& path, std::string* whyNot) {
    const auto refuse = [&](const std::string& why) -> std::optional<std::vector<LogEntry>> {
        if (whyNot) *whyNot = why;
        return std::nullopt;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > kLargestLog)
        return refuse("It was not read: it is larger than any list Setup writes (more than 16 MB).");
    const auto contents = readWholeFile(path, kLargestLog);
    if (!contents) return refuse("");
    const std::string& text = *contents;

    std::vector<LogEntry> entries;
    std::size_t from = 0;
    while (from < text.size()) {
        if (entries.size() == kMostLines)
            return refuse("It was not read: it has more lines than any list Setup writes (more than " +
                          std::to_string(kMostLines) + ").");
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

#include "setup/Uninstaller.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/system/ProgramNames.h"
#include "platform/tray/Tray.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/UninstallLog.h"
#include "toolkit/sysutils/SysUtils.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// The message shows this many errors at most, each in at most this many characters:
// a log line can be as long as the file, and a box taller or wider than the screen
// cannot be closed.
constexpr std::size_t kShownErrors = 10;
constexpr std::size_t kShownLength = 120;
constexpr char kElision[] = "...";
// A run of this many characters without a blank or "/" gets a place to wrap (a zero-width
// space): the box does not grow wider than the screen for a long name, and shows it whole.
constexpr std::size_t kLongestRun = 40;
constexpr char kWrapHere[] = "\u200B";

bool isSetupProgram(const std::string& path) {
    return SameText(fs::path(path).filename().string(), parlune::names::kSetupProgram);
}

// Removes one file or link, never a folder.
bool removeFile(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

// The line as it stood: what the user wrote (or the install did), in quotes, so an empty
// or blank path shows.
std::string refusal(const LogEntry& entry) { return "Refused the line \"" + entry.line + "\": Setup did not make it."; }

// Where each character of text begins: every byte that does not continue a UTF-8 sequence.
std::vector<std::size_t> characterStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 || starts.empty()) starts.push_back(i);
    return starts;
}

// Gives every run of kLongestRun characters without a blank or "/" a place to wrap.
std::string wrappable(const std::string& line) {
    std::string result;
    std::size_t run = 0;
    const auto starts = characterStarts(line);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : line.size();
        const std::string character = line.substr(starts[i], end - starts[i]);
        run = character == " " || character == "/" ? 0 : run + 1;
        result += character;
        if (run == kLongestRun) {
            result += kWrapHere;
            run = 0;
        }
    }
    return result;
}

// One error as one line of the message: control characters (a carriage return would
// break the line) shown as "?", the middle of a long line left out, and long names given
// places to wrap.
std::string shownLine(const std::string& error) {
    std::string line = error;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    const auto starts = characterStarts(line);
    if (starts.size() > kShownLength) {
        const std::size_t keep = kShownLength - (sizeof kElision - 1);
        const std::size_t head = keep * 2 / 3;
        const std::size_t tailFrom = starts[starts.size() - (keep - head)];
        line = line.substr(0, starts[head]) + kElision + line.substr(tailFrom);
    }
    return wrappable(line);
}

}  // namespace

UninstallResult uninstallFromLog(const std::string& logPath, const std::function<InstallationFolders()>& installation) {
    UninstallResult result;
    const auto entries = readUninstallLog(logPath);
    if (!entries) {
        result.errors.push_back("Unable to open file " + logPath + ".");
        return result;
    }

    const UninstallScope scope(installation());
    const std::vector<bool> made = scope.foldersMade(*entries);
    int filesRemoved = 0;
    // The "Dir=" lines, each folder once, in log order; whether any of its lines is one of
    // a folder the install made.
    std::vector<std::pair<const LogEntry*, bool>> folders;
    for (std::size_t k = 0; k < entries->size(); ++k) {
        const LogEntry& entry = (*entries)[k];
        if (entry.kind == LogEntry::Kind::File) {
            if (!scope.mayRemoveFile(entry.path)) {
                result.errors.push_back(refusal(entry));
            } else if (removeFile(entry.path)) {
                ++filesRemoved;
            } else if (!isSetupProgram(entry.path)) {
                result.errors.push_back("Unable to remove file " + entry.path + ".");
            }
        } else if (entry.kind == LogEntry::Kind::Dir) {
            const auto same = std::find_if(folders.begin(), folders.end(),
                                           [&](const auto& folder) { return folder.first->path == entry.path; });
            if (same == folders.end()) folders.emplace_back(&entry, made[k]);
            else same->second = same->second || made[k];
        }
    }

    // The log goes with the files it listed, so the install folder can go too; a log that
    // removed nothing stays to be looked at.
    if (filesRemoved > 0) ::unlink(logPath.c_str());
    result.removed = filesRemoved;

    // Newest first: a folder made inside another goes before it.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const auto& [entry, madeByInstall] = *it;
        if (!madeByInstall) {
            result.errors.push_back(refusal(*entry));
            continue;
        }
        const fs::path where = UninstallScope::resolved(entry->path);
        if (::rmdir(where.c_str()) == 0) {
            ++result.removed;
        } else if (scope.isMenuFolder(where)) {
            // Folders other programs share (the start-up folder, the applications folder)
            // stay quietly when they hold more than Parlune's links.
            result.errors.push_back("Unable to remove folder " + entry->path + ".");
        }
    }
    if (result.removed == 0 && result.errors.empty())
        result.errors.push_back("Nothing listed in " + logPath + " could be removed.");
    return result;
}

std::string uninstallMessage(const UninstallResult& result) {
    if (result.errors.empty()) return "Uninstallation complete.";
    std::string text = result.removed > 0
                           ? "Uninstallation complete. One or more errors occured during uninstallation:\r"
                           : "Uninstallation failed. Nothing was removed:\r";
    const std::size_t shown = std::min(result.errors.size(), kShownErrors);
    for (std::size_t i = 0; i < shown; ++i) text += shownLine(result.errors[i]) + "\r";
    if (result.errors.size() > shown)
        text += "and " + std::to_string(result.errors.size() - shown) + " more, listed in " +
                shownLine(parlune::log::filePath().string()) + ".\r";
    return text;
}

}  // namespace parlune::setup

void RunUninstall() {
    using namespace parlune::setup;
    if (MessageBox(0, "Are you sure you want to remove Parlune Wallpaper Manager and all of its components?",
                   kSetupCaption, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL) != IDYES)
        return;
    std::string folder = SourceDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const UninstallResult result =
        uninstallFromLog(SourceDir + kUninstallLog, [&] { return installationFolders(folder); });
    // One line each: the log file caps a line, not the number of lines.
    for (const auto& error : result.errors) parlune::log::error("setup: uninstalling from {}: {}", folder, error);
    if (result.removed == 0) parlune::log::error("setup: nothing was removed from {}", folder);
    else parlune::log::info("setup: removed {} files and folders of {}", result.removed, folder);
    MessageBox(0, uninstallMessage(result).c_str(), kSetupCaption, MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
}

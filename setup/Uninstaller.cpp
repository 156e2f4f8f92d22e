#include "setup/Uninstaller.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/system/ProgramNames.h"
#include "platform/tray/Tray.h"
#include "setup/CopyLeftovers.h"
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

// The text with its control characters (a carriage return would break the line) as "?".
std::string printable(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// One error as one line of the message: printable, and the middle of a long line left
// out. The message box keeps every line to one line of the screen.
std::string shownLine(const std::string& error) {
    std::string line = printable(error);
    const auto starts = characterStarts(line);
    if (starts.size() > kShownLength) {
        const std::size_t keep = kShownLength - (sizeof kElision - 1);
        const std::size_t head = keep * 2 / 3;
        const std::size_t tailFrom = starts[starts.size() - (keep - head)];
        line = line.substr(0, starts[head]) + kElision + line.substr(tailFrom);
    }
    return line;
}

}  // namespace

std::string keptNote(const UninstallResult& result) {
    std::string text = result.keptFor.empty() ? "Left in place for another installation: "
                                              : "Left in place for the installation in " + result.keptFor + ": ";
    for (std::size_t i = 0; i < result.kept.size(); ++i)
        text += (i == 0 ? "" : i + 1 == result.kept.size() ? " and " : ", ") + result.kept[i];
    return text + ".";
}

UninstallResult uninstallFromLog(const std::string& logPath, const std::function<InstallationFolders()>& installation) {
    UninstallResult result;
    std::string whyNot;
    const auto entries = readUninstallLog(logPath, &whyNot);
    if (!entries) {
        result.errors.push_back("Unable to open file " + logPath + ".");
        if (!whyNot.empty()) result.errors.push_back(whyNot);
        return result;
    }

    const InstallationFolders places = installation();
    const UninstallScope scope(places);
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
            } else if (scope.belongsElsewhere(entry.path)) {
                const std::string kind = scope.sharedKind(entry.path);
                if (std::find(result.kept.begin(), result.kept.end(), kind) == result.kept.end())
                    result.kept.push_back(kind);
                result.keptFor = scope.otherInstallation().string();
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
    // A copy killed midway left a hidden file beside the one it was to replace.
    for (const auto& leftover : removeInstallationLeftovers(places))
        result.errors.push_back("Unable to remove file " + leftover + ".");

    const bool keptMenuEntries =
        std::find(result.kept.begin(), result.kept.end(), UninstallScope::kMenuEntries) != result.kept.end();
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
        } else if (scope.isMenuFolder(where) && !keptMenuEntries) {
            // The menu folder holds what the user put there. Folders other programs share
            // (the start-up folder, the applications folder) stay quietly when they hold
            // more than Parlune's links, as does the menu folder with another
            // installation's entries.
            result.errors.push_back("Unable to remove folder " + entry->path + ".");
        } else if (scope.isInstallFolder(where) && filesRemoved > 0 && ::access(where.c_str(), F_OK) == 0) {
            // The installation is not gone while its folder stays (its files went, so
            // something else holds it).
            result.errors.push_back("Unable to remove folder " + entry->path + ".");
        }
    }
    if (result.removed == 0 && result.errors.empty())
        result.errors.push_back("Nothing listed in " + logPath + " could be removed.");
    return result;
}

std::string uninstallMessage(const UninstallResult& result) {
    const std::string kept = result.kept.empty() ? "" : printable(keptNote(result)) + "\r";
    if (result.errors.empty()) return kept.empty() ? "Uninstallation complete." : "Uninstallation complete.\r" + kept;
    std::string text = result.removed > 0
                           ? "Uninstallation complete. One or more errors occured during uninstallation:\r"
                           : "Uninstallation failed. Nothing was removed:\r";
    text += kept;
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
    if (!result.kept.empty()) parlune::log::info("setup: uninstalling from {}: {}", folder, keptNote(result));
    if (result.removed == 0) parlune::log::error("setup: nothing was removed from {}", folder);
    else parlune::log::info("setup: removed {} files and folders of {}", result.removed, folder);
    MessageBox(0, uninstallMessage(result).c_str(), kSetupCaption, MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
}

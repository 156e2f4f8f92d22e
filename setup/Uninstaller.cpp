#include "setup/Uninstaller.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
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

enum class Removal { Removed, Gone, Failed };

// Whether a path names nothing: it or a folder on its way is not there.
bool namesNothing(int error) { return error == ENOENT || error == ENOTDIR; }

// Removes one file or link, never a folder.
Removal removeFile(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return namesNothing(errno) ? Removal::Gone : Removal::Failed;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return Removal::Failed;
    if (::unlink(path.c_str()) == 0) return Removal::Removed;
    return namesNothing(errno) ? Removal::Gone : Removal::Failed;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Gives the other installation's log the lines of the files left in place for it that it
// does not list (it made no links, or the entries were pointed at it), so they go when it
// does rather than stay behind for good.
void handOver(const fs::path& other, const std::vector<std::string>& files) {
    const std::string log = (other / kUninstallLog).string();
    const auto entries = readUninstallLog(log);
    if (!entries) return;
    std::vector<std::string> lines;
    for (const auto& file : files) {
        const fs::path where = UninstallScope::resolved(file);
        const bool listed = std::any_of(entries->begin(), entries->end(), [&](const LogEntry& entry) {
            return entry.kind == LogEntry::Kind::File && UninstallScope::resolved(entry.path) == where;
        });
        if (!listed && std::find(lines.begin(), lines.end(), "File=" + file) == lines.end()) lines.push_back("File=" + file);
    }
    if (lines.empty()) return;
    if (appendToLog(log, lines)) parlune::log::info("setup: {} now lists the {} files left in place for it", log, lines.size());
    else parlune::log::error("setup: cannot add the files left in place for it to {}", log);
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

    const InstallationFolders folders = installation();
    const UninstallScope scope(folders, *entries);
    const fs::path installFolder = UninstallScope::resolved(folders.install);
    if (!scope.listsOtherFolder().empty()) {
        // A copy of another installation's log, or one of files in several folders: what
        // it lists is not what this folder holds.
        result.errors.push_back("It lists the files of the installation in " + scope.listsOtherFolder().string() +
                                ", not of this one.");
        return result;
    }
    result.movedFrom = scope.movedFrom().string();
    const std::vector<bool> made = scope.foldersMade(*entries);
    int filesRemoved = 0;
    // The install's own files the log lists in the install folder: while one is left, so
    // is the log, which alone can remove it.
    std::vector<std::string> ownFiles;
    // The files left in place for another installation.
    std::vector<std::string> keptForOther;
    // The "Dir=" lines, each folder once (where it stands), in log order; whether any of
    // its lines is one of a folder the install made.
    struct Folder {
        std::string path;
        const LogEntry* entry;
        bool made;
    };
    std::vector<Folder> dirs;
    bool keptInMenu = false;
    for (std::size_t k = 0; k < entries->size(); ++k) {
        const LogEntry& entry = (*entries)[k];
        const std::string path = scope.standing(entry.path);
        if (entry.kind == LogEntry::Kind::File) {
            if (!scope.mayRemoveFile(path)) {
                result.errors.push_back(refusal(entry));
                continue;
            }
            const fs::path folder = UninstallScope::resolved(fs::path(path).parent_path().string());
            if (folder == installFolder && !isSetupProgram(path)) ownFiles.push_back(path);
            // What is gone already is no failure, whoever it belonged to.
            if (!exists(path)) {
                ++result.gone;
                continue;
            }
            switch (scope.ownerOf(path)) {
                case Owner::Other: {
                    const std::string kind = scope.sharedKind(path);
                    if (std::find(result.kept.begin(), result.kept.end(), kind) == result.kept.end())
                        result.kept.push_back(kind);
                    result.keptFor = scope.otherInstallation().string();
                    keptForOther.push_back(path);
                    keptInMenu = keptInMenu || scope.isMenuFolder(folder);
                    break;
                }
                case Owner::None:
                    if (std::find(result.keptEntries.begin(), result.keptEntries.end(), path) == result.keptEntries.end())
                        result.keptEntries.push_back(path);
                    keptInMenu = keptInMenu || scope.isMenuFolder(folder);
                    break;
                case Owner::This:
                    switch (removeFile(path)) {
                        case Removal::Removed: ++filesRemoved; break;
                        case Removal::Gone: ++result.gone; break;
                        case Removal::Failed:
                            if (!isSetupProgram(path)) result.errors.push_back("Unable to remove file " + path + ".");
                            break;
                    }
                    break;
            }
        } else if (entry.kind == LogEntry::Kind::Dir) {
            const auto same = std::find_if(dirs.begin(), dirs.end(), [&](const Folder& dir) { return dir.path == path; });
            if (same == dirs.end()) dirs.push_back({path, &entry, made[k]});
            else same->made = same->made || made[k];
        }
    }
    if (!keptForOther.empty()) handOver(scope.otherInstallation(), keptForOther);
    // Named in the order a user meets them, whichever line came first.
    const auto rank = [](const std::string& kind) {
        const auto& kinds = UninstallScope::kSharedKinds;
        return std::find(std::begin(kinds), std::end(kinds), kind) - std::begin(kinds);
    };
    std::sort(result.kept.begin(), result.kept.end(),
              [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });

    // The log goes with the files it listed, so the install folder can go too; a log that
    // removed nothing stays to be looked at, and one that lists files still there stays
    // to remove them.
    const bool ownFileLeft = std::any_of(ownFiles.begin(), ownFiles.end(), exists);
    if (filesRemoved + result.gone > 0) {
        if (!ownFileLeft) ::unlink(logPath.c_str());
        else result.errors.push_back("Kept " + logPath + ", which lists the files that are still there.");
    }
    result.removed = filesRemoved;
    // A copy killed midway left a hidden file beside the one it was to replace.
    for (const auto& leftover : removeInstallationLeftovers(folders))
        result.errors.push_back("Unable to remove file " + leftover + ".");

    // Newest first: a folder made inside another goes before it.
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
        if (!it->made) {
            result.errors.push_back(refusal(*it->entry));
            continue;
        }
        const fs::path where = UninstallScope::resolved(it->path);
        if (::rmdir(where.c_str()) == 0) {
            ++result.removed;
        } else if (errno == ENOENT) {
            ++result.gone;
        } else if (scope.isMenuFolder(where) && !keptInMenu) {
            // The menu folder holds what the user put there. Folders other programs share
            // (the start-up folder, the applications folder) stay quietly when they hold
            // more than Parlune's links, as does the menu folder with entries left in place.
            result.errors.push_back("Unable to remove folder " + it->path + ".");
        } else if (scope.isInstallFolder(where) && filesRemoved > 0 && ::access(where.c_str(), F_OK) == 0) {
            // The installation is not gone while its folder stays (its files went, so
            // something else holds it).
            result.errors.push_back("Unable to remove folder " + it->path + ".");
        }
    }
    if (result.removed + result.gone == 0 && result.errors.empty())
        result.errors.push_back("Nothing listed in " + logPath + " could be removed.");
    return result;
}

std::string uninstallMessage(const UninstallResult& result) {
    std::string notes;
    if (!result.movedFrom.empty()) notes += shownLine("The installation was moved here from " + result.movedFrom + ".") + "\r";
    if (!result.kept.empty()) notes += printable(keptNote(result)) + "\r";
    if (!result.keptEntries.empty()) {
        notes += "Left in place, as they do not start this installation:\r";
        for (const auto& entry : result.keptEntries) notes += shownLine(entry) + "\r";
    }
    const bool done = result.removed + result.gone > 0;
    if (result.errors.empty()) return notes.empty() ? "Uninstallation complete." : "Uninstallation complete.\r" + notes;
    std::string text = done ? "Uninstallation complete. One or more errors occured during uninstallation:\r"
                            : "Uninstallation failed. Nothing was removed:\r";
    text += notes;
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
    if (!result.movedFrom.empty())
        parlune::log::info("setup: uninstalling from {}: the installation was moved there from {}", folder, result.movedFrom);
    if (!result.kept.empty()) parlune::log::info("setup: uninstalling from {}: {}", folder, keptNote(result));
    for (const auto& entry : result.keptEntries)
        parlune::log::info("setup: uninstalling from {}: left {} in place: it does not start this installation", folder, entry);
    if (result.removed + result.gone == 0) parlune::log::error("setup: nothing was removed from {}", folder);
    else parlune::log::info("setup: removed {} files and folders of {} ({} gone already)", result.removed, folder, result.gone);
    MessageBox(0, uninstallMessage(result).c_str(), kSetupCaption, MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
}

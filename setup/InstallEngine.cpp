#include "setup/InstallEngine.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/shell/ShellExecute.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "setup/CopyLeftovers.h"
#include "setup/FileUtils.h"
#include "setup/InstallFolderCheck.h"
#include "setup/InstalledDir.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/ShellLink.h"
#include "setup/UninstallLog.h"
#include "setup/UninstallScope.h"

namespace {

namespace fs = std::filesystem;
using namespace parlune::setup;

void copyIntoFolder(const std::string& dir, const std::string& name, const fs::path& folder) {
    const fs::path copy = folder / name;
    copyFile(dir + name, folder.string());
    try {
        AppendUninstallLog("File=" + copy.string());
    } catch (const Exception&) {
        // Nothing may stay that no log names.
        ::unlink(copy.c_str());
        throw;
    }
}

// Whether a file of the install is in place: a regular file, copied now or by an earlier
// install.
bool isInPlace(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What the log an earlier install left in InstallDir lists that the uninstaller would
// honour, in log order: the "Dir=" folders it made and the "File=" files it may remove.
struct EarlierInstall {
    bool logged = false;  // there was such a log
    std::vector<std::string> folders, files;
};

EarlierInstall earlierInstall() {
    std::error_code error;
    if (!fs::exists(uninstallLogPath(), error)) return {};
    const auto entries = readUninstallLog(uninstallLogPath());
    if (!entries) return {};
    const UninstallScope scope(installationFolders(InstallDir), *entries);
    const auto made = scope.foldersMade(*entries);
    EarlierInstall earlier;
    earlier.logged = true;
    // Where each stands now: the installation may have been moved here.
    for (std::size_t k = 0; k < entries->size(); ++k) {
        const LogEntry& entry = (*entries)[k];
        const std::string path = scope.standing(entry.path);
        if (made[k]) earlier.folders.push_back(path);
        else if (entry.kind == LogEntry::Kind::File && scope.mayRemoveFile(path)) earlier.files.push_back(path);
    }
    return earlier;
}

// Whether folder is InstallDir or one of the folders above it.
bool onTheWayToInstallDir(const std::string& folder) {
    const auto normal = [](const std::string& text) {
        const fs::path path = fs::path(text).lexically_normal();
        return path.has_filename() ? path : path.parent_path();
    };
    const fs::path path = normal(folder), target = normal(InstallDir);
    return std::mismatch(path.begin(), path.end(), target.begin(), target.end()).first == path.end();
}

}  // namespace

void CopySetupFiles(std::vector<std::string>& notCopied) {
    // The uninstaller first: on a disk too full for the rest it still arrives, and
    // without it nothing more is copied.
    std::vector<std::string> names(std::begin(kInstallFiles), std::end(kInstallFiles));
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const bool aFirst = a == parlune::names::kSetupProgram, bFirst = b == parlune::names::kSetupProgram;
        return aFirst != bFirst ? aFirst : a < b;
    });

    std::error_code error;
    for (const auto& name : names) {
        const std::string destination = InstallDir + "/" + name;
        AppendUninstallLog("File=" + destination);
        try {
            copyFile(SourceDir + name, destination);
        } catch (const Exception& copyError) {
            parlune::log::error("setup: {}", copyError.what());
            if (name == parlune::names::kSetupProgram && !isInPlace(destination))
                throw EFCreateError(copyError.Message() +
                                    ". Setup stopped before it copied anything else: without it there, Parlune could "
                                    "not be removed again");
            // Folders are passed over as they always were; a file that did not arrive is
            // named in the completion message.
            if (!fs::is_directory(SourceDir + name, error)) notCopied.push_back(destination);
        }
    }
}

void CreateShortcuts(const std::string& dir, std::vector<std::string>& notMade) {
    for (const auto& link : kInstallLinks) {
        const std::string file = linkFolder(link.folder) + "/" + linkFileName(link.name);
        // An entry for a program or page that did not arrive would run or open nothing.
        if (!isInPlace(dir + link.target)) {
            parlune::log::error("setup: the link {} was not made: {}{} is not there", file, dir, link.target);
            notMade.push_back(file);
        } else if (!CreateShellLink(dir + link.target, link.name, link.name, link.folder)) {
            notMade.push_back(file);
        }
    }
    CreateShellLink(dir, "", "", kMenuFolder);
    for (const char* name : kWindowsFolderFiles) CopyToWindowsDir(dir, name);
    for (const char* name : kSystemFolderFiles) CopyToSystemDir(dir, name);
}

void CopyToWindowsDir(const std::string& dir, const std::string& name) {
    copyIntoFolder(dir, name, parlune::platform::windowsFolder());
}

void CopyToSystemDir(const std::string& dir, const std::string& name) {
    copyIntoFolder(dir, name, parlune::platform::systemFolder());
}

void RunFile(const std::string& file, const std::string& parameters, const std::string& folder, int showCommand) {
    // A failure is logged by the shell's open action itself, with the file and why.
    ShellExecute(0, "Open", file.c_str(), parameters.c_str(), folder.empty() ? nullptr : folder.c_str(), showCommand);
}

namespace parlune::setup {

PreparedFolder prepareInstallFolder(const std::vector<std::string>& chooserFolders) {
    EarlierInstall earlier = earlierInstall();
    std::vector<std::string> folders = std::move(earlier.folders);
    std::vector<std::string> chosen;
    for (const auto& folder : chooserFolders) {
        std::error_code error;
        if (onTheWayToInstallDir(folder) && fs::is_directory(folder, error)) chosen.push_back(folder);
    }
    // Outermost first, whichever order they were made in.
    const auto depth = [](const std::string& folder) {
        const fs::path path(folder);
        return std::distance(path.begin(), path.end());
    };
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](const std::string& a, const std::string& b) { return depth(a) < depth(b); });
    folders.insert(folders.end(), chosen.begin(), chosen.end());

    PreparedFolder prepared;
    prepared.made = forceDirectories(InstallDir);
    folders.insert(folders.end(), prepared.made.begin(), prepared.made.end());
    try {
        startUninstallLog(folders);
    } catch (const Exception& error) {
        for (auto it = prepared.made.rbegin(); it != prepared.made.rend(); ++it) ::rmdir(it->c_str());
        parlune::log::error("setup: {}", error.what());
        throw EFCreateError("Cannot write to the folder " + InstallDir + ".");
    }
    prepared.earlierLog = earlier.logged;
    prepared.earlierFiles = std::move(earlier.files);
    return prepared;
}

void carryEarlierFiles(const std::vector<std::string>& earlierFiles) {
    std::set<std::string> logged;
    if (const auto entries = readUninstallLog(uninstallLogPath()))
        for (const auto& entry : *entries)
            if (entry.kind == LogEntry::Kind::File) logged.insert(entry.path);
    for (const auto& file : earlierFiles) {
        struct stat info {};
        if (logged.count(file) || ::lstat(file.c_str(), &info) != 0) continue;
        AppendUninstallLog("File=" + file);
        logged.insert(file);
    }
}

InstallReport runInstallSequence(bool makeShortcuts, const std::vector<std::string>& chooserFolders,
                                 InstallReport* soFar) {
    checkInstallFolder(InstallDir, SourceDir);
    removeInstallationLeftovers(installationFolders(InstallDir));
    const PreparedFolder prepared = prepareInstallFolder(chooserFolders);
    InstallReport report;
    // However the sequence stops, the log lists everything there is to remove.
    const auto stopped = [&] {
        if (soFar) *soFar = report;
        try {
            carryEarlierFiles(prepared.earlierFiles);
        } catch (const Exception& error) {
            parlune::log::error("setup: {}", error.what());
        }
    };
    try {
        CopySetupFiles(report.notCopied);
    } catch (const Exception&) {
        if (!isInPlace(InstallDir + "/" + parlune::names::kSetupProgram) && !prepared.earlierLog) {
            // Nothing but the log and the folders was made: they go again, rather than
            // stay as an installation that could not be removed.
            ::unlink(uninstallLogPath().c_str());
            for (auto it = prepared.made.rbegin(); it != prepared.made.rend(); ++it) ::rmdir(it->c_str());
        } else {
            stopped();
        }
        throw;
    }
    try {
        if (makeShortcuts) CreateShortcuts(InstallDir + "/", report.notMade);
    } catch (const Exception&) {
        stopped();
        throw;
    }
    carryEarlierFiles(prepared.earlierFiles);
    if (!SaveInstalledDir(InstallDir)) {
        if (soFar) *soFar = report;
        throw ERegistryException("Cannot record the install folder " + InstallDir);
    }
    parlune::log::info("setup: installed into {}", InstallDir);
    return report;
}

namespace {

// The files and entries that did not arrive, each list under its heading, the lines ended
// by lineEnd; empty when everything arrived.
std::string whatDidNotArrive(const InstallReport& report, const std::string& lineEnd) {
    std::string text;
    if (!report.notCopied.empty()) {
        text += lineEnd + lineEnd + "These files could not be copied:";
        for (const auto& file : report.notCopied) text += lineEnd + file;
    }
    if (!report.notMade.empty()) {
        text += lineEnd + lineEnd + "These menu and login entries could not be made:";
        for (const auto& file : report.notMade) text += lineEnd + file;
    }
    return text;
}

}  // namespace

std::string completionMessage(const InstallReport& report) {
    return "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager." + whatDidNotArrive(report, "\r");
}

std::string stoppedMessage(const std::string& error, const InstallReport& report) {
    const std::string more = whatDidNotArrive(report, "\n");
    if (more.empty()) return error;
    std::string text = error;
    if (!text.empty() && text.back() != '.') text += '.';
    return text + more + "\n\nSetup stopped there: the installation is not complete.";
}

}  // namespace parlune::setup

#include "setup/InstallEngine.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/shell/ShellExecute.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "setup/FileUtils.h"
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

// The "Dir=" folders of the log an earlier install left in InstallDir that it made, as the
// uninstaller would honour them, in log order.
std::vector<std::string> foldersOfEarlierInstall() {
    std::error_code error;
    if (!fs::exists(uninstallLogPath(), error)) return {};
    const auto entries = readUninstallLog(uninstallLogPath());
    if (!entries) return {};
    const auto made = UninstallScope(installationFolders(InstallDir)).foldersMade(*entries);
    std::vector<std::string> folders;
    for (std::size_t k = 0; k < entries->size(); ++k)
        if (made[k]) folders.push_back((*entries)[k].path);
    return folders;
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

std::vector<std::string> CopySetupFiles() {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(SourceDir, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());

    std::vector<std::string> failed;
    for (const auto& name : names) {
        // The source's own log would overwrite the one this install is writing.
        if (name == kUninstallLog) continue;
        const std::string destination = InstallDir + "/" + name;
        AppendUninstallLog("File=" + destination);
        try {
            copyFile(SourceDir + name, destination);
        } catch (const Exception& copyError) {
            // Folders are passed over as they always were; a file that did not arrive is
            // named in the completion message.
            if (!fs::is_directory(SourceDir + name, error)) {
                parlune::log::error("setup: {}", copyError.what());
                failed.push_back(destination);
            }
        }
    }
    return failed;
}

void CreateShortcuts(const std::string& dir) {
    for (const auto& link : kInstallLinks) CreateShellLink(dir + link.target, link.name, link.name, link.folder);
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

void prepareInstallFolder(const std::vector<std::string>& chooserFolders) {
    std::vector<std::string> folders = foldersOfEarlierInstall();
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

    const std::vector<std::string> made = forceDirectories(InstallDir);
    folders.insert(folders.end(), made.begin(), made.end());
    try {
        startUninstallLog(folders);
    } catch (const Exception& error) {
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
        parlune::log::error("setup: {}", error.what());
        throw EFCreateError("Cannot write to the folder " + InstallDir + ".");
    }
}

std::vector<std::string> runInstallSequence(bool makeShortcuts, const std::vector<std::string>& chooserFolders) {
    prepareInstallFolder(chooserFolders);
    auto failed = CopySetupFiles();
    if (makeShortcuts) CreateShortcuts(InstallDir + "/");
    if (!SaveInstalledDir(InstallDir)) throw ERegistryException("Cannot record the install folder " + InstallDir);
    parlune::log::info("setup: installed into {}", InstallDir);
    return failed;
}

std::string completionMessage(const std::vector<std::string>& failedFiles) {
    std::string text = "Setup is Complete. Thank-you for installing Parlune Wallpaper Manager.";
    if (failedFiles.empty()) return text;
    text += "\r\rThese files could not be copied:";
    for (const auto& file : failedFiles) text += "\r" + file;
    return text;
}

}  // namespace parlune::setup

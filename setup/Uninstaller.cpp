#include "setup/Uninstaller.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "platform/tray/Tray.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/ShellLink.h"
#include "setup/UninstallLog.h"
#include "toolkit/sysutils/SysUtils.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// An absolute path with a name, no ".." and no zero byte (which would cut it short).
bool isPlainAbsolutePath(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// The path with every link in the part that exists resolved, so a link planted in the
// way cannot lead outside.
fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    return error ? fs::path() : result.lexically_normal();
}

bool isWithin(const fs::path& path, const fs::path& root) {
    if (path.empty() || root.empty()) return false;
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

struct Roots {
    fs::path install, menu, startUp, windows, system;

    explicit Roots(const InstallationFolders& folders)
        : install(resolved(folders.install)),
          menu(resolved(folders.menu)),
          startUp(resolved(folders.startUp)),
          windows(resolved(folders.windows)),
          system(resolved(folders.system)) {}

    // A file may go when its folder lies inside one of the installation's folders.
    bool mayRemoveFile(const std::string& path) const {
        if (!isPlainAbsolutePath(path) || !fs::path(path).has_filename()) return false;
        const fs::path folder = resolved(fs::path(path).parent_path());
        for (const auto* root : {&install, &menu, &startUp, &windows, &system})
            if (isWithin(folder, *root)) return true;
        return false;
    }

    bool insideMenu(const fs::path& folder) const { return isWithin(folder, menu); }

    // A folder may go (when empty) when it is the menu folder or inside it, the install or
    // start-up folder, or one of the folders above them that an install makes.
    bool mayRemoveFolder(const fs::path& folder) const {
        if (insideMenu(folder)) return true;
        for (const auto* root : {&install, &menu, &startUp})
            if (isWithin(*root, folder) && folder != folder.root_path()) return true;
        return false;
    }
};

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

}  // namespace

InstallationFolders installationFolders(const std::string& installFolder) {
    InstallationFolders folders;
    folders.install = installFolder;
    folders.menu = linkFolder(kMenuFolder);
    folders.startUp = startUpFolder();
    folders.windows = parlune::platform::windowsFolder().string();
    folders.system = parlune::platform::systemFolder().string();
    return folders;
}

std::string uninstallFromLog(const std::string& logPath, const std::function<InstallationFolders()>& installation) {
    const auto entries = readUninstallLog(logPath);
    if (!entries) return "Unable to open file " + logPath + ".\r";

    const InstallationFolders folders = installation();
    const Roots roots(folders);
    std::string errors;
    std::vector<std::string> logFolders;
    for (const auto& entry : *entries) {
        if (entry.kind == LogEntry::Kind::File) {
            if (!roots.mayRemoveFile(entry.path)) {
                errors += "Refused to remove file " + entry.path + ".\r";
            } else if (!removeFile(entry.path) && !isSetupProgram(entry.path)) {
                errors += "Unable to remove file " + entry.path + ".\r";
            }
        } else if (entry.kind == LogEntry::Kind::Dir) {
            if (std::find(logFolders.begin(), logFolders.end(), entry.path) == logFolders.end())
                logFolders.push_back(entry.path);
        }
    }

    // The log goes with the files it listed, so the install folder can go too.
    ::unlink(logPath.c_str());

    // Newest first: a folder made inside another goes before it.
    for (auto it = logFolders.rbegin(); it != logFolders.rend(); ++it) {
        const std::string& folder = *it;
        const fs::path where = isPlainAbsolutePath(folder) ? resolved(folder) : fs::path();
        if (where.empty() || !roots.mayRemoveFolder(where)) {
            errors += "Refused to remove folder " + folder + ".\r";
            continue;
        }
        // Folders other programs share (the start-up folder, the applications folder)
        // stay quietly when they hold more than Parlune's links.
        if (::rmdir(where.c_str()) != 0 && roots.insideMenu(where))
            errors += "Unable to remove folder " + folder + ".\r";
    }
    ::rmdir(folders.install.c_str());
    return errors;
}

}  // namespace parlune::setup

void RunUninstall() {
    using namespace parlune::setup;
    if (MessageBox(0, "Are you sure you want to remove Parlune Wallpaper Manager and all of its components?",
                   kSetupCaption, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL) != IDYES)
        return;
    std::string folder = SourceDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string errors =
        uninstallFromLog(SourceDir + kUninstallLog, [&] { return installationFolders(folder); });
    if (!errors.empty()) parlune::log::error("setup: uninstalling from {}: {}", folder, errors);
    const std::string text =
        errors.empty() ? "Uninstallation complete."
                       : "Uninstallation complete. One or more errors occured during uninstallation:\r" + errors;
    MessageBox(0, text.c_str(), kSetupCaption, MB_OK | MB_ICONQUESTION | MB_SYSTEMMODAL);
}

#include "setup/InstallEngine.h"

#include <algorithm>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "platform/system/Processes.h"
#include "setup/FileUtils.h"
#include "setup/InstalledDir.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/ShellLink.h"
#include "setup/UninstallLog.h"

namespace {

namespace fs = std::filesystem;
using namespace parlune::setup;

void copyIntoFolder(const std::string& dir, const std::string& name, const fs::path& folder) {
    copyFile(dir + name, folder.string());
    AppendUninstallLog("File=" + (folder / name).string());
}

}  // namespace

std::vector<std::string> CopySetupFiles() {
    for (const auto& made : forceDirectories(InstallDir)) logFolder(made);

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
    using parlune::names::kPlayerProgram;
    using parlune::names::kSetupProgram;
    CreateShellLink(dir + kPlayerProgram, kPlayerLink, kPlayerLink, kMenuFolder);
    CreateShellLink(dir + kPlayerProgram, kPlayerLink, kPlayerLink, kStartUpFolder);
    CreateShellLink(dir + parlune::names::kHelpFile, kHelpLink, kHelpLink, kMenuFolder);
    CreateShellLink(dir + kProductPage, kProductPageLink, kProductPageLink, kMenuFolder);
    CreateShellLink(dir + kMakerPage, kMakerPageLink, kMakerPageLink, kMenuFolder);
    CreateShellLink(dir + kSetupProgram, kUninstallLink, kUninstallLink, kMenuFolder);
    CreateShellLink(dir, "", "", kMenuFolder);
    CopyToWindowsDir(dir, kMakerPage);
    CopyToWindowsDir(dir, kProductPage);
    CopyToSystemDir(dir, parlune::names::kScreenSaverFile);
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

std::vector<std::string> runInstallSequence(bool makeShortcuts) {
    startUninstallLog();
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

/*
 * Holds the setup's shared source and install folders and sets them at start-up.
 */
#include "setup/SetupState.h"

#include "platform/root/DataRoot.h"
#include "platform/system/Folders.h"

std::string SourceDir;
std::string InstallDir;

namespace parlune::setup {

std::string defaultInstallDir() {
    return (parlune::platform::homeFolder() / ".local" / "lib" / "parlune").lexically_normal().string();
}

void initialiseFolders() {
    std::string folder = parlune::platform::runningProgramFolder().string();
    // The trailing "/" lets file names be appended directly; an empty folder becomes "/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    SourceDir = folder;
    InstallDir = defaultInstallDir();
}

}  // namespace parlune::setup

// Removing an installation from its "uninstall.log". The log is a plain file the user
// can edit, so no line is trusted: only files whose folder lies inside the installation's
// own folders are removed, one by one, never a folder with what it holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace parlune::setup {

// The folders an installation puts files in, as found when it is removed.
struct InstallationFolders {
    std::string install;    // the folder of the log (Setup runs from there)
    std::string menu;       // the applications menu's "Parlune Wallpaper Manager"
    std::string startUp;    // the login start-up folder
    std::string windows;    // the data root's Windows folder
    std::string system;     // and its system folder
};

// The folders of the installation whose log lies in installFolder.
InstallationFolders installationFolders(const std::string& installFolder);

// Replays the log at logPath: every "File=" line's file is removed (a regular file or a
// link; its folder must lie inside one of the installation's folders), then the log
// itself, then each "Dir=" folder, newest first, when empty (the menu folder and what it
// holds, the install folder, the start-up folder, and the folders above them that an
// install made), and last the install folder when it is empty. Every line is attempted;
// returns the error list, each entry ending in CR (empty when all went well).
// The folders are asked for only once the log has been read, so a missing log leaves
// every folder as it was (none is made to compare with).
std::string uninstallFromLog(const std::string& logPath, const std::function<InstallationFolders()>& folders);

}  // namespace parlune::setup

// Asks, removes the installation whose log is SourceDir + "uninstall.log", and shows what
// went wrong.
void RunUninstall();

// Removing an installation from its "uninstall.log". The log is a plain file the user
// can edit, so no line is trusted (UninstallScope says what may go): files one by one,
// never a folder with what it holds, and every line it refuses is named.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "setup/UninstallScope.h"

namespace parlune::setup {

// How an uninstall went.
struct UninstallResult {
    // What went wrong, one entry a line of the log (refused, or failed), without a line end.
    std::vector<std::string> errors;
    // The files and folders removed.
    int removed = 0;
};

// Replays the log at logPath: every "File=" line's file that the scope allows is removed
// (a regular file or a link, never a folder); then, when a file went, the log itself; then
// each "Dir=" folder, newest first, that the install made, when empty. Every line is
// attempted. When nothing went, the log stays and the errors say why.
// The folders are asked for only once the log has been read, so a missing log leaves
// every folder as it was (none is made to compare with), and before anything is removed,
// so the install folder's birth time is read while it is still there.
UninstallResult uninstallFromLog(const std::string& logPath, const std::function<InstallationFolders()>& folders);

// The message that ends an uninstall: "Uninstallation complete." only when something was
// removed, and at most a screenful of its errors, each shortened to a line, then how many
// more there are (the program's log file has them all).
std::string uninstallMessage(const UninstallResult& result);

}  // namespace parlune::setup

// Asks, removes the installation whose log is SourceDir + "uninstall.log", logs each error
// on a line of its own and shows how it went.
void RunUninstall();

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
    // The files and folders it names that were gone already: no failure.
    int gone = 0;
    // What of the files every installation shares was left for another installation, as
    // a user knows them ("the menu entries", ...), each once; and that installation's
    // folder (empty when it could not be told).
    std::vector<std::string> kept;
    std::string keptFor;
    // The menu and login entries left in place because they start something other than
    // any installation (the user changed them), each once.
    std::vector<std::string> keptEntries;
    // The folder the installation was moved from, when it was moved; empty otherwise.
    std::string movedFrom;
};

// Replays the log at logPath, each path where it stands now (the installation may have
// been moved): every "File=" line's file that the scope allows is removed (a regular file
// or a link, never a folder), but for the shared files that belong to another
// installation or to none, which stay (and so does the menu folder that holds them; the
// other installation's log is given the lines of those it lacks, so they go with it);
// then, when a file went or was gone already and none of the install's own files it lists
// is left, the log itself; then each "Dir=" folder, newest first, that the install made,
// when empty. A line that names what is gone already is no failure. Every line is
// attempted. When nothing went, or the log is another installation's, nothing is removed,
// the log stays and the errors say why.
// The folders are asked for only once the log has been read, so a missing log leaves
// every folder as it was (none is made to compare with), and before anything is removed,
// so the install folder's birth time is read while it is still there.
UninstallResult uninstallFromLog(const std::string& logPath, const std::function<InstallationFolders()>& folders);

// What was left for another installation, in one line ("Left in place for the
// installation in <folder>: the menu entries, ... and the screen saver.").
std::string keptNote(const UninstallResult& result);

// The message that ends an uninstall: "Uninstallation complete." only when something was
// removed (or was gone already), where the installation was moved from, what was left for
// another installation or for none, and at most a screenful of its errors,
// each shortened to a line, then how many more there are (the program's log file has them
// all).
std::string uninstallMessage(const UninstallResult& result);

}  // namespace parlune::setup

// Asks, removes the installation whose log is SourceDir + "uninstall.log", logs each error
// on a line of its own and shows how it went.
void RunUninstall();

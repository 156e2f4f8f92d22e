// Whether an install may go into a folder, asked before anything is made there. The login
// entry runs the installed player as the user, so no one else may be able to change what
// lies at the install folder's path; and the folder may hold files of the user's under
// the install's names, which an install would replace and its uninstall then remove.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/sysutils/Exceptions.h"

namespace parlune::setup {

// An install folder Setup will not install into; the text says why.
class EInstallFolderRefused : public Exception {
    using Exception::Exception;
};

// Why someone other than the user could change what lies at folder, in a user's words;
// nothing when no one could. Every folder on the way to it, with its links resolved as the
// install will follow them (and the folders that hold those links), must belong to the
// user or to root and be writable by no one else: not by others, nor by a group other
// than the user's own (a group of the user's name that has no other member). A folder
// above that others may write into is fine with the sticky bit, which keeps them from
// renaming or replacing what is not theirs; the install folder itself is not. Where the
// folder is not there yet, the folders up to the one the install will make it in count.
std::optional<std::string> whyOthersCouldChange(const std::string& folder);

// The entries of folder under the install's names (its own files and the log) that no
// earlier install into that folder made, so an install must not replace them: anything
// that is not a regular file (a folder, a link), an "uninstall.log" that is no log of an
// install into this folder, and a file the folder's log does not list as its own.
// A log is one an install into the folder wrote when it names the folder itself or one of
// its files (an install logs the folder it made, or each file it copies, first). A file
// that is the one in sourceFolder (installing into the folder Setup runs from) is no
// clash. A folder is followed by " (a folder)".
std::vector<std::string> clashingNames(const std::string& folder, const std::string& sourceFolder);

// Raises EInstallFolderRefused when whyOthersCouldChange or clashingNames tell of
// something, with a message for the user that names the folder and what is wrong.
void checkInstallFolder(const std::string& folder, const std::string& sourceFolder);

}  // namespace parlune::setup

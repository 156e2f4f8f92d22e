// What an install killed midway leaves: the temporary file of the copy it was making
// (".<name>.XXXXXX" beside the file it was to replace, see copyFile), up to the size of a
// program, hidden, and named in no log. The next install or uninstall of the installation
// removes those of its own names.
#pragma once

#include <string>
#include <vector>

#include "setup/UninstallScope.h"

namespace parlune::setup {

// Whether name is the temporary file of a copy to one of names: "." + one of them + "."
// and six letters or digits.
bool isCopyLeftoverName(const std::string& name, const std::vector<std::string>& names);

// Removes from folder the leftovers of copies to names: regular files of that pattern that
// belong to the user and that no copy holds (a copy still going holds its file locked; a
// killed one holds nothing). Returns those that could not be removed.
std::vector<std::string> removeCopyLeftovers(const std::string& folder, const std::vector<std::string>& names);

// The same for every folder an install copies into, each for the names it copies there:
// the install folder (its own files and the log), the menu and start-up folders (the
// entries) and the Windows and system folders (the pages and the screen saver).
std::vector<std::string> removeInstallationLeftovers(const InstallationFolders& folders);

}  // namespace parlune::setup

// The two folders every step of Setup works on: where it runs from (everything installed
// is taken from there) and where it installs to.
#pragma once

#include <string>

// The folder of the running Setup with a trailing "/".
extern std::string SourceDir;
// The chosen install folder without a trailing "/"; ~/.local/lib/parlune at first.
extern std::string InstallDir;

namespace parlune::setup {

// ~/.local/lib/parlune.
std::string defaultInstallDir();
// SourceDir from the running program's folder, InstallDir its first value.
void initialiseFolders();

}  // namespace parlune::setup

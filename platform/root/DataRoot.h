// The one folder that holds all of Parlune's state on this machine: the registry
// database, the emulated Windows folders, the log and the private run-time folder.
#pragma once

#include <filesystem>

namespace parlune::platform {

// The user's home folder: $HOME, else the one the password database gives the user.
// Empty when neither names one.
std::filesystem::path homeFolder();

// An XDG base folder: $variable when it names an absolute path (the XDG rule), else
// belowHome under the home folder; empty when there is neither.
std::filesystem::path xdgFolder(const char* variable, const char* belowHome);

// $PARLUNE_ROOT, else $XDG_DATA_HOME/parlune (an absolute XDG_DATA_HOME only), else
// ~/.local/share/parlune. Read again on every call, so tests may change it. Made on first
// use, private to the user (mode 0700); a folder that already exists keeps its mode (it
// may be one the user chose, such as the home folder itself). Raises std::runtime_error
// when no home folder can be found and nothing else names the root.
std::filesystem::path dataRoot();

// <root>/run: window directory, message sockets and locks; made private (0700) as above.
std::filesystem::path runtimeFolder();

}  // namespace parlune::platform

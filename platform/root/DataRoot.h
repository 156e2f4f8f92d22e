// The one folder that holds all of Parlune's state on this machine: the registry
// database, the emulated Windows folders and the private run-time folder.
#pragma once

#include <filesystem>

namespace parlune::platform {

// $PARLUNE_ROOT, else $XDG_DATA_HOME/parlune, else ~/.local/share/parlune. Created
// (mode 0700) on first use; read again on every call, so tests may change it.
std::filesystem::path dataRoot();

// The user's home folder: $HOME, else the password database's, else /tmp.
std::filesystem::path homeFolder();

// <root>/run: window directory, message sockets and locks; private to the user (0700).
std::filesystem::path runtimeFolder();

}  // namespace parlune::platform

// The values other desktop software would have put in the registry and that the
// programs read: the shell's folders and the desktop's wallpaper settings, made from
// this user's XDG folders. Written at first use where absent ("MenuFont" stays absent).
#pragma once

#include <string>
#include <vector>

#include "platform/registry/Store.h"

namespace parlune::registry {

// The shell's folders below HKEY_CURRENT_USER: the applications menu ("Programs") and the
// login start-up folder ("Startup").
inline constexpr char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kProgramsFolderValue[] = "Programs";
inline constexpr char kStartupFolderValue[] = "Startup";

// What those values are seeded with: $XDG_DATA_HOME/applications and
// $XDG_CONFIG_HOME/autostart (with the XDG defaults below home).
std::string defaultProgramsFolder();
std::string defaultStartupFolder();

std::vector<SeedValue> systemSeeds();

}  // namespace parlune::registry

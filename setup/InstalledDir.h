// The install folder as the installer records it for the resident player: "InstalledDir"
// under HKEY_LOCAL_MACHINE "Software\Kestrum\Parlune", the folder without a trailing
// separator. Nothing removes it.
#pragma once

#include <optional>
#include <string>

// Writes "InstalledDir"; false when the registry refused the write.
bool SaveInstalledDir(const std::string& dir);
// "InstalledDir" as the player reads it, without a trailing separator; nothing when it is
// missing or not text.
std::optional<std::string> LoadInstalledDir();

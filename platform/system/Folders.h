// The emulated machine's Windows and system folders under the data root, and the folder
// of the running program (where its companion programs are found).
#pragma once

#include <filesystem>

#include "platform/windows/Windows.h"

// Copies the Windows folder (<root>/windows, no trailing "/") and a terminating zero into
// buffer and returns its length. When size is too small nothing is copied and the size
// needed, zero included, is returned; 0 when the folder cannot be made. The folder is
// created when missing.
UINT GetWindowsDirectory(char* buffer, UINT size);
// The same for the system folder, <root>/windows/system.
UINT GetSystemDirectory(char* buffer, UINT size);

namespace parlune::platform {

// <root>/windows and <root>/windows/system, created when missing.
std::filesystem::path windowsFolder();
std::filesystem::path systemFolder();

// The full path of the running executable (from /proc/self/exe); empty when unknown.
std::filesystem::path runningProgramPath();
// Its folder.
std::filesystem::path runningProgramFolder();

}  // namespace parlune::platform

// Utility routines of the settings store that reach the system: the Windows and system
// folders of the data root, starting a program or document through the shell, and
// moving a file to the trash.
#pragma once

#include <string>

// Moves the file to the trash of its volume, silently; false when it could not be moved
// (the file then stays where it was).
bool SendToRecycleBin(const std::string& path);

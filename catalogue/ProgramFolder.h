// The configuration program's own folder, set at start-up from the executable's path:
// the converter is started from it and the help file is found in it.
#pragma once

#include <string>

// The running program's folder up to and including its last "/" (empty until set).
extern std::string ProgramFolder;

// The folder of the running executable, cut after the last "/" of its full path.
std::string ExecutableFolder();

// The emulated machine's Windows and system folders as the settings store hands them
// out: always ending with "/", so a file name can be appended directly.
#pragma once

#include <string>

std::string WindowsDirectory();
std::string SystemDirectory();

// Opening a program, document or URL through the shell's default action, for the
// configuration program's commands (help, screen-saver preview, pictures).
#pragma once

#include <string>

// Each text is passed whole (an empty one as an empty string). The result is not
// reported: a file that cannot be opened simply does nothing.
void RunProgram(const std::string& file, const std::string& parameters, const std::string& folder, int showCommand);

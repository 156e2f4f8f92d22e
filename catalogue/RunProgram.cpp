// RunProgram over the shell's open action.
#include "catalogue/RunProgram.h"

#include "platform/shell/ShellExecute.h"

void RunProgram(const std::string& file, const std::string& parameters, const std::string& folder, int showCommand) {
    ShellExecute(0, nullptr, file.c_str(), parameters.c_str(), folder.c_str(), showCommand);
}

// The shell's open action as the programs call it: ShellExecute starts our own programs
// detached and hands documents, pictures and links to the desktop's default application.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

// ShellExecute's errors (results of 32 and below; above 32 means started).
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;

// Opens file with the default action. A program (a file named ".scr", or an executable
// file whose name has no extension, as our programs are named) is started detached with
// the parameters as its arguments, in directory when one is given. Anything else (a
// document, a picture, a folder, a URL "scheme:...", a file: URL with an anchor) goes to
// the desktop's default application for its kind; it is never run, whatever its execute
// bit says. A relative file is taken from directory. Returns a value above 32 when
// started, else SE_ERR_FNF for a missing file, SE_ERR_NOASSOC when the desktop has no
// application for it, SE_ERR_ACCESSDENIED when it could not be started; each failure
// leaves one line in the log naming the file and why. The owner, verb and show command
// change nothing here.
HINSTANCE ShellExecute(HWND owner, const char* verb, const char* file, const char* parameters,
                       const char* directory, int showCommand);

namespace parlune::platform {

// Starts program with argv (argv[0] is replaced by the program) in folder (empty: the
// caller's), with the caller's environment and no descriptor above 2, and lets it go:
// it is started from an intermediate process that ends at once, so it is not our child,
// nothing has to wait for it and no zombie is left however long the caller runs. 0 when
// it started, else an errno-style code (ENOENT missing, EACCES/EPERM/ENOEXEC/EISDIR not
// runnable, ENOTDIR the folder cannot be entered, EINVAL anything else).
int startDetached(const std::filesystem::path& program, const std::vector<std::string>& argv,
                  const std::filesystem::path& folder);

}  // namespace parlune::platform

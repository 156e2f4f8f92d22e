// Links of the installer: desktop entries in the desktop's applications menu and in the
// login start-up folder, each logged before it is made.
#pragma once

#include <string>
#include <vector>

namespace parlune::setup {

// The applications menu folder ("Programs" of the shell's folders) and the login start-up
// folder ("Startup"), without a trailing "/". A value that is missing or not an absolute
// path gives the folder it is seeded with.
std::string programsFolder();
std::string startUpFolder();

// Where links of folder go: the applications menu folder itself (empty folder), the
// start-up folder ("StartUp"), or that folder inside the applications menu.
std::string linkFolder(const std::string& folder);
// The file name of a link: the name with ".desktop" added unless it already ends so.
std::string linkFileName(const std::string& name);
// The file names of the links the install makes in one of its link folders (kMenuFolder,
// kStartUpFolder).
std::vector<std::string> linkFileNamesIn(const std::string& folder);

}  // namespace parlune::setup

// One link. With an empty name or target only "Dir=<link folder>/" is logged. Otherwise
// "File=<link file>" is logged, then each folder missing on the way to the link folder,
// the folders are made and the entry written: an executable target is run, any other is
// opened with the desktop's opener, in the target's folder. A link that cannot be made is
// passed over (false; the install names it); a log that cannot be written raises
// (AppendUninstallLog) before anything is made.
bool CreateShellLink(const std::string& target, const std::string& name, const std::string& description,
                     const std::string& folder);

// The install steps: the source folder copied into the install folder, the links, the
// documents and the screen saver copied into the Windows and system folders, the install
// folder recorded for the player, and starting programs and documents through the shell.
// Every file and folder made is logged in "uninstall.log" first; what cannot be logged is
// not made.
#pragma once

#include <string>
#include <vector>

// Copies every entry of SourceDir into InstallDir (which prepareInstallFolder made), in
// name order, logging "File=<InstallDir>/<name>" before each copy. An entry that cannot
// be copied is passed over and its log entry stays; a source "uninstall.log" is neither
// logged nor copied. Returns the files (not folders) that could not be copied.
std::vector<std::string> CopySetupFiles();

// The links of the installation (dir: InstallDir + "/"), the menu folder's "Dir=" entry,
// and the two pages and the screen saver copied into the Windows and system folders.
void CreateShortcuts(const std::string& dir);

// Copy dir + name into the Windows folder, or the system folder, under the same name, then
// log it (a copy that cannot be logged is removed again). A copy error (EFOpenError,
// EFCreateError) ends the install sequence.
void CopyToWindowsDir(const std::string& dir, const std::string& name);
void CopyToSystemDir(const std::string& dir, const std::string& name);

// Opens file (a program is started, a document opened with the desktop's opener) with
// the parameters, in folder when one is given. The result is not examined.
void RunFile(const std::string& file, const std::string& parameters, const std::string& folder, int showCommand);

namespace parlune::setup {

// Makes InstallDir with its missing parents and starts its fresh log, before anything else
// is made. The log names the folders made for the installation, outermost first: those an
// earlier install into the same folder made (read from its log, as the uninstaller would
// honour them, so a reinstall still removes them), those of chooserFolders (folders the
// folder chooser made) on the way to InstallDir, and those made now. Raises EFCreateError
// "Unable to create directory <InstallDir>" when the folder cannot be made, and "Cannot
// write to the folder <InstallDir>." when it takes no file; nothing is left made then.
void prepareInstallFolder(const std::vector<std::string>& chooserFolders);

// The sequence behind the setup window's OK: the install folder and its fresh log, the
// copy, the links when asked for, and "InstalledDir". Raises what a step raised (the
// sequence ends there, and "InstalledDir" is not written); ERegistryException when
// "InstalledDir" cannot be written. Returns the files that could not be copied.
std::vector<std::string> runInstallSequence(bool makeShortcuts, const std::vector<std::string>& chooserFolders = {});

// The completion message, naming the files that could not be copied.
std::string completionMessage(const std::vector<std::string>& failedFiles);

}  // namespace parlune::setup

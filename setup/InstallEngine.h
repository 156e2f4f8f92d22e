// The install steps: the source folder copied into the install folder, the links, the
// documents and the screen saver copied into the Windows and system folders, the install
// folder recorded for the player, and starting programs and documents through the shell.
// Every file and folder made is logged in "uninstall.log" first; what cannot be logged is
// not made.
#pragma once

#include <string>
#include <vector>

// Copies the install's own files (kInstallFiles) from SourceDir into InstallDir (which
// prepareInstallFolder made), the setup program first (the uninstaller: an installation
// without it could not be removed), then in name order, logging
// "File=<InstallDir>/<name>" before each copy; nothing else of the source folder goes, so
// the uninstaller, which removes only these names there, takes back everything the install
// put in the folder. A file that cannot be copied is passed over, its log entry stays and
// it is added to notCopied (a folder in the source is passed over silently). But when the
// setup program is not in place after its copy, EFCreateError is raised, the copy's error
// first, before anything else is copied.
void CopySetupFiles(std::vector<std::string>& notCopied);

// The links of the installation (dir: InstallDir + "/"), the menu folder's "Dir=" entry,
// and the two pages and the screen saver copied into the Windows and system folders. A
// link whose target is not in the install folder (it could not be copied) is not made;
// it and the link files that could not be made are added to notMade.
void CreateShortcuts(const std::string& dir, std::vector<std::string>& notMade);

// Copy dir + name into the Windows folder, or the system folder, under the same name, then
// log it (a copy that cannot be logged is removed again). A copy error (EFOpenError,
// EFCreateError) ends the install sequence.
void CopyToWindowsDir(const std::string& dir, const std::string& name);
void CopyToSystemDir(const std::string& dir, const std::string& name);

// Opens file (a program is started, a document opened with the desktop's opener) with
// the parameters, in folder when one is given. The result is not examined.
void RunFile(const std::string& file, const std::string& parameters, const std::string& folder, int showCommand);

namespace parlune::setup {

// What prepareInstallFolder found and made.
struct PreparedFolder {
    bool earlierLog = false;                // the folder held an earlier install's log
    std::vector<std::string> earlierFiles;  // for carryEarlierFiles
    std::vector<std::string> made;          // the folders made now, outermost first
};

// Makes InstallDir with its missing parents and starts its fresh log, before anything else
// is made. The log names the folders made for the installation, outermost first: those an
// earlier install into the same folder made (read from its log, as the uninstaller would
// honour them, so a reinstall still removes them), those of chooserFolders (folders the
// folder chooser made) on the way to InstallDir, and those made now. Raises EFCreateError
// "Unable to create directory <InstallDir>" when the folder cannot be made, and "Cannot
// write to the folder <InstallDir>." when it takes no file; nothing is left made then.
// Returns, with the folders it made, the files the earlier install's log listed that the
// uninstaller would remove, for carryEarlierFiles.
PreparedFolder prepareInstallFolder(const std::vector<std::string>& chooserFolders);

// Logs those of the earlier install's files that are still there and that this install
// has not logged itself (its links, pages and screen saver when this one makes none), so
// the uninstall takes them away with the rest instead of leaving entries that run a
// program that is gone.
void carryEarlierFiles(const std::vector<std::string>& earlierFiles);

// What did not arrive of an install.
struct InstallReport {
    std::vector<std::string> notCopied;  // files of the install folder
    std::vector<std::string> notMade;    // link files
};

// The sequence behind the setup window's OK: the install folder checked
// (checkInstallFolder: before anything is made), what killed copies left removed, the
// install folder and its fresh log, the copy, the links when asked for, the earlier
// install's files carried into the log, and "InstalledDir". Raises what a step raised (the
// sequence ends there, and "InstalledDir" is not written); ERegistryException when
// "InstalledDir" cannot be written. A sequence that stops still carries the earlier
// install's files into the log, so the uninstall removes all there is; one that stops
// because the setup program could not be copied takes back the log and the folders it
// made instead, unless an earlier install's log was there. soFar, when given, receives
// what had not arrived when it stopped.
InstallReport runInstallSequence(bool makeShortcuts, const std::vector<std::string>& chooserFolders = {},
                                 InstallReport* soFar = nullptr);

// The completion message, naming the files that could not be copied and the entries that
// could not be made.
std::string completionMessage(const InstallReport& report);

// The message of a sequence that stopped with error: the error, then, when anything had
// not arrived by then, what did not arrive and that the installation is not complete.
std::string stoppedMessage(const std::string& error, const InstallReport& report);

}  // namespace parlune::setup

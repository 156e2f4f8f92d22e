// What an uninstall may remove. The log is a plain file the user can edit, so no line of
// it is trusted: a file goes only when it is one the install makes (anything directly in
// the install folder; outside it only the entries, pages and screen saver the install
// makes, by name), a folder only when the install made it: the log says where the install
// made folders, and the file system says when each folder was made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "setup/UninstallLog.h"

namespace parlune::setup {

// The folders an installation puts files in, as found when it is removed.
struct InstallationFolders {
    std::string install;    // the folder of the log (Setup runs from there)
    std::string menu;       // the applications menu's "Parlune Wallpaper Manager"
    std::string startUp;    // the login start-up folder
    std::string windows;    // the data root's Windows folder
    std::string system;     // and its system folder
    std::string home;       // the user's home, which no install makes
    // When the install folder and the menu folder were made, in nanoseconds since the
    // epoch; nothing when the folder is not there or its file system does not tell. Read
    // with the folders, before anything is removed.
    std::optional<std::int64_t> installBorn, menuBorn;
};

// The folders of the installation whose log lies in installFolder.
InstallationFolders installationFolders(const std::string& installFolder);

class UninstallScope {
public:
    explicit UninstallScope(const InstallationFolders& folders);

    // Whether the file a "File=" line names is one the install makes: an absolute path
    // without "." or ".." whose folder, with links resolved, is the install folder, or
    // that names one of the install's own entries in the menu or start-up folder or one
    // of its copies in the Windows or system folder.
    bool mayRemoveFile(const std::string& path) const;

    // For each entry, whether it is a "Dir=" line of a folder the install made: the
    // install folder or the menu folder (the one the user chose for the install, the
    // other the install's own name); the start-up folder, or a folder above one of the
    // three whose line is followed at once by the line of the folder below it on the way
    // there, itself one the install made (an install logs the folders it makes outermost
    // first, one after the other), when it was made during the install (see madeDuring).
    // Never the home, a folder above it, or "/".
    std::vector<bool> foldersMade(const std::vector<LogEntry>& entries) const;

    // Whether folder (resolved) is the menu folder, the one folder the install alone
    // fills: what keeps it from going is worth telling.
    bool isMenuFolder(const std::filesystem::path& folder) const { return folder == m_menu; }

    // The path with the links of its existing part resolved, without a trailing
    // separator; empty for a path that is not absolute or has "." or ".." in it.
    static std::filesystem::path resolved(const std::string& path);

private:
    // Whether folder was made during the install: its birth time is known and no earlier
    // than the install folder's, less the moments an install takes to make the folders
    // above it first; for a folder that is not above the install folder, no earlier than
    // the menu folder's either, when that is there (the install folder may be one the
    // user had long before, and made the others since). A reinstall keeps the install
    // and menu folders, so the folders the first install made still pass. Where the file
    // system keeps no birth time, nothing passes: an empty folder left behind is a lesser
    // harm than a folder of the user's removed.
    bool madeDuring(const std::filesystem::path& folder) const;

    std::filesystem::path m_install, m_menu, m_startUp, m_windows, m_system, m_home;
    std::optional<std::int64_t> m_installBorn, m_menuBorn;
};

}  // namespace parlune::setup

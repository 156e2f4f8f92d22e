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
    std::string registered; // "InstalledDir": the installation the player starts from; empty for none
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
    // without "." or ".." that names, with the links of its folder resolved, one of the
    // install's own files in the install folder, one of its entries in the menu or start-up
    // folder or one of its copies in the Windows or system folder.
    bool mayRemoveFile(const std::string& path) const;

    // Whether the file (one mayRemoveFile allows) is one of those every installation puts
    // in the same place (the menu and login entries, the pages, the screen saver), and
    // belongs to another installation than this one: the latest install made it, wherever
    // that went. An entry belongs to the installation whose folder it points into; the
    // pages and the screen saver to the one the entries point into, else to the one
    // "InstalledDir" names. What points into a folder that holds no installation (no
    // player) belongs to none, and goes with this one.
    bool belongsElsewhere(const std::string& path) const;

    // What a shared file is to a user: "the menu entries", "the login entry", "the pages"
    // or "the screen saver".
    std::string sharedKind(const std::string& path) const;
    static constexpr char kMenuEntries[] = "the menu entries";

    // The folder of the other installation the shared files belong to; empty when none.
    const std::filesystem::path& otherInstallation() const { return m_other; }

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
    // Whether folder (resolved) is the install folder.
    bool isInstallFolder(const std::filesystem::path& folder) const { return folder == m_install; }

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

    // The folder a desktop entry points into (resolved); empty when it points nowhere.
    static std::filesystem::path entryFolder(const std::filesystem::path& entry);
    // Whether folder is an installation other than this one: it holds a player.
    bool isOtherInstallation(const std::filesystem::path& folder) const;

    std::filesystem::path m_install, m_menu, m_startUp, m_windows, m_system, m_home;
    std::optional<std::int64_t> m_installBorn, m_menuBorn;
    // Read when the scope is made, before anything is removed: whether the shared files
    // that do not tell by themselves (the pages, the screen saver, an entry that points
    // nowhere) belong to another installation, and which.
    bool m_sharedElsewhere = false;
    std::filesystem::path m_other;
};

}  // namespace parlune::setup

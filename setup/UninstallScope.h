// What an uninstall may remove. The log is a plain file the user can edit, so no line of
// it is trusted: a file goes only when it is one the install makes (the install's own
// files in the install folder; outside it only the entries, pages and screen saver the
// install makes, by name) and belongs to this installation, a folder only when the install
// made it: the log says where the install made folders, and the file system says when
// each folder was made.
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

// Whose a file every installation puts in the same place is.
enum class Owner {
    This,   // the installation being removed
    Other,  // another installation, which stays
    None,   // no installation: an entry that starts something else (the user edited it)
};

class UninstallScope {
public:
    // The scope of the installation in folders.install, whose log holds entries. The log
    // tells which folder the installation was made in: the folder of its "File=" lines of
    // the install's own files (the Windows and system folders aside). When none of them
    // names the install folder, the installation was moved here from that folder (the one
    // folder they name, which no longer holds an installation or, by its "Made=" line, is
    // the very folder the install folder is), or the log is another installation's.
    UninstallScope(const InstallationFolders& folders, const std::vector<LogEntry>& entries);

    // Where a path the log names stands now: a path in the folder the installation was
    // moved from, in the install folder; any other as it is.
    std::string standing(const std::string& path) const;

    // The folder the installation was moved from; empty when it was not moved.
    const std::filesystem::path& movedFrom() const { return m_movedFrom; }
    // The folder of the installation the log lists when it is not this one (a copy of
    // another installation's log, or one that names the files of several folders and
    // none of them this one); empty when it is this one's.
    const std::filesystem::path& listsOtherFolder() const { return m_listsOther; }

    // Whether the file a "File=" line names (where it stands) is one the install makes: an
    // absolute path without "." or ".." that names, with the links of its folder resolved,
    // one of the install's own files in the install folder, one of its entries in the menu
    // or start-up folder or one of its copies in the Windows or system folder.
    bool mayRemoveFile(const std::string& path) const;

    // Whose the file (one mayRemoveFile allows) is. The install's own files are this
    // installation's. An entry is the installation's its Exec (or Path) line points into:
    // this one's (or the folder it was moved from), another's (a folder that holds a
    // player), or none. The pages and the screen saver are every installation's: they go
    // only with the last, so they are another's while an entry points into another
    // installation or "InstalledDir" names one.
    Owner ownerOf(const std::string& path) const;

    // What a shared file is to a user: one of kSharedKinds.
    std::string sharedKind(const std::string& path) const;
    static constexpr const char* kSharedKinds[] = {"the menu entries", "the login entry", "the pages",
                                                   "the screen saver"};
    static constexpr const char* kMenuEntries = kSharedKinds[0];

    // The folder of the other installation the shared files belong to; empty when none.
    const std::filesystem::path& otherInstallation() const { return m_other; }

    // For each entry, whether it is a "Dir=" line of a folder the install made (where it
    // stands): the install folder when its "Made=" line gives the time the folder was made
    // (a folder of the user's that a line added by hand names has none, or another); the
    // menu folder (it bears the install's own name); the start-up folder, or a folder
    // above one of these (or above the folder the installation was moved from) whose line
    // is followed at once by the line of the folder below it on the way there, itself one
    // the install made (an install logs the folders it makes outermost first, one after the
    // other), when it was made during the install (see madeDuring). Never the home, a
    // folder above it, or "/".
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
    // Whether the install made the install folder: a "Made=" line for it gives its birth time.
    bool madeInstallFolder(const std::vector<LogEntry>& entries) const;
    // Which folder the log's install files name (see the constructor).
    void findListedFolder(const std::vector<LogEntry>& entries);

    // The folder a desktop entry points into (resolved); empty when it points nowhere.
    static std::filesystem::path entryFolder(const std::filesystem::path& entry);
    // Whether folder is this installation's: the install folder, or the one it was moved
    // from unless another installation stands there now.
    bool isThisInstallation(const std::filesystem::path& folder) const;
    // Whether folder is an installation other than this one: it holds a player.
    bool isOtherInstallation(const std::filesystem::path& folder) const;

    std::filesystem::path m_install, m_menu, m_startUp, m_windows, m_system, m_home;
    std::optional<std::int64_t> m_installBorn, m_menuBorn;
    std::filesystem::path m_movedFrom, m_listsOther;
    bool m_installedAgain = false;  // the folder it was moved from holds an installation again
    // Read when the scope is made, before anything is removed: the other installation
    // the pages and the screen saver are left for, when there is one.
    std::filesystem::path m_other;
};

}  // namespace parlune::setup

#include "setup/UninstallScope.h"

#include <algorithm>
#include <iterator>

#include "platform/root/DataRoot.h"
#include "platform/system/ProgramNames.h"
#include "platform/system/FileStamp.h"
#include "platform/system/Folders.h"
#include "setup/DesktopEntry.h"
#include "setup/FileUtils.h"
#include "setup/InstalledDir.h"
#include "setup/SetupNames.h"
#include "setup/ShellLink.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// How long before the install or menu folder an install may have made a folder: it makes
// the missing parents of each just before it (the folder chooser makes the install
// folder's with it).
constexpr std::int64_t kMadeBeforeInstallNs = 5'000'000'000;
// A desktop entry the install writes is a few hundred bytes; one far larger is not read.
constexpr std::size_t kLargestEntry = 64 << 10;

// An absolute path with a name, no "." or ".." and no zero byte (which would cut it short).
bool isPlainAbsolutePath(const std::string& path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == ".." || part == ".") return false;
    return true;
}

// Whether path is root or lies inside it.
bool isWithin(const fs::path& path, const fs::path& root) {
    if (path.empty() || root.empty()) return false;
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

template <typename Names>
bool isOneOf(const std::string& name, const Names& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

InstallationFolders installationFolders(const std::string& installFolder) {
    InstallationFolders folders;
    folders.install = installFolder;
    folders.menu = linkFolder(kMenuFolder);
    folders.startUp = startUpFolder();
    folders.windows = parlune::platform::windowsFolder().string();
    folders.system = parlune::platform::systemFolder().string();
    folders.home = parlune::platform::homeFolder().string();
    folders.registered = LoadInstalledDir().value_or("");
    folders.installBorn = parlune::platform::birthTime(installFolder);
    folders.menuBorn = parlune::platform::birthTime(folders.menu);
    return folders;
}

fs::path UninstallScope::resolved(const std::string& path) {
    if (!isPlainAbsolutePath(path)) return {};
    std::error_code error;
    fs::path result = fs::weakly_canonical(path, error);
    if (error) return {};
    result = result.lexically_normal();
    if (!result.has_filename() && result != result.root_path()) result = result.parent_path();
    return result;
}

UninstallScope::UninstallScope(const InstallationFolders& folders)
    : m_install(resolved(folders.install)),
      m_menu(resolved(folders.menu)),
      m_startUp(resolved(folders.startUp)),
      m_windows(resolved(folders.windows)),
      m_system(resolved(folders.system)),
      m_home(resolved(folders.home)),
      m_installBorn(folders.installBorn),
      m_menuBorn(folders.menuBorn) {
    // The entries tell which installation the latest install with links was: the first
    // that points into this folder or into another installation decides.
    for (const auto& link : kInstallLinks) {
        const fs::path folder = link.folder == std::string(kStartUpFolder) ? m_startUp : m_menu;
        if (folder.empty()) continue;
        const fs::path target = entryFolder(folder / linkFileName(link.name));
        if (!target.empty() && target == m_install) return;
        if (isOtherInstallation(target)) {
            m_sharedElsewhere = true;
            m_other = target;
            return;
        }
    }
    // Without entries that tell, the installation the player starts from.
    const fs::path registered = resolved(folders.registered);
    if (registered != m_install && isOtherInstallation(registered)) {
        m_sharedElsewhere = true;
        m_other = registered;
    }
}

fs::path UninstallScope::entryFolder(const fs::path& entry) {
    const auto text = readWholeFile(entry.string(), kLargestEntry);
    if (!text) return {};
    return resolved(desktopEntryFolder(*text));
}

bool UninstallScope::isOtherInstallation(const fs::path& folder) const {
    if (folder.empty() || folder == m_install) return false;
    std::error_code error;
    return fs::is_regular_file(folder / parlune::names::kPlayerProgram, error);
}

std::string UninstallScope::sharedKind(const std::string& path) const {
    const fs::path folder = resolved(fs::path(path).parent_path().string());
    if (folder == m_menu) return kMenuEntries;
    if (folder == m_startUp) return "the login entry";
    if (folder == m_windows) return "the pages";
    return "the screen saver";
}

bool UninstallScope::belongsElsewhere(const std::string& path) const {
    const fs::path folder = resolved(fs::path(path).parent_path().string());
    if (folder.empty() || folder == m_install) return false;
    if (folder == m_menu || folder == m_startUp) {
        const fs::path target = entryFolder(path);
        if (target == m_install) return false;
        if (isOtherInstallation(target)) return true;
    }
    return m_sharedElsewhere;
}

bool UninstallScope::mayRemoveFile(const std::string& path) const {
    if (!isPlainAbsolutePath(path) || !fs::path(path).has_filename()) return false;
    const std::string name = fs::path(path).filename().string();
    const fs::path folder = resolved(fs::path(path).parent_path().string());
    if (folder.empty()) return false;
    if (folder == m_install) return isOneOf(name, kInstallFiles);
    if (folder == m_menu && isOneOf(name, linkFileNamesIn(kMenuFolder))) return true;
    if (folder == m_startUp && isOneOf(name, linkFileNamesIn(kStartUpFolder))) return true;
    if (folder == m_windows && isOneOf(name, kWindowsFolderFiles)) return true;
    if (folder == m_system && isOneOf(name, kSystemFolderFiles)) return true;
    return false;
}

std::vector<bool> UninstallScope::foldersMade(const std::vector<LogEntry>& entries) const {
    std::vector<bool> made(entries.size(), false);
    std::vector<fs::path> folders(entries.size());
    const fs::path* const targets[] = {&m_install, &m_menu, &m_startUp};
    for (std::size_t k = entries.size(); k-- > 0;) {
        if (entries[k].kind != LogEntry::Kind::Dir) continue;
        const fs::path folder = resolved(entries[k].path);
        folders[k] = folder;
        if (folder.empty() || folder == folder.root_path() || isWithin(m_home, folder)) continue;
        // The install folder is the user's choice and the menu folder bears the install's
        // own name; the start-up folder and the folders above may be the user's.
        if (folder == m_install || folder == m_menu) {
            made[k] = true;
            continue;
        }
        const bool above = std::any_of(std::begin(targets), std::end(targets),
                                       [&](const fs::path* t) { return isWithin(*t, folder); });
        const bool next = k + 1 < entries.size() && made[k + 1] && folders[k + 1].parent_path() == folder;
        made[k] = (folder == m_startUp || (above && next)) && madeDuring(folder);
    }
    return made;
}

bool UninstallScope::madeDuring(const fs::path& folder) const {
    if (!m_installBorn) return false;
    // A folder above the install folder is older than it unless the install made it. The
    // install made the menu's folder of entries just before the menu folder and the
    // login's folder after it, whenever the user made the install folder.
    std::int64_t since = *m_installBorn;
    if (!isWithin(m_install, folder) && m_menuBorn) since = std::max(since, *m_menuBorn);
    const auto born = parlune::platform::birthTime(folder.string());
    return born && *born >= since - kMadeBeforeInstallNs;
}

}  // namespace parlune::setup

/*
 * Works out where the installer's desktop entries go and writes each one, logging it for the
 * uninstaller first. The menu and start-up folders come from the shell's folders key, or from
 * their seeded defaults. linkFolder and linkFileName build the path that CreateShellLink writes,
 * and linkFileNamesIn gives the names each link folder is expected to hold.
 */
#include "setup/ShellLink.h"

#include <filesystem>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/registry/Seeds.h"
#include "setup/DesktopEntry.h"
#include "setup/FileUtils.h"
#include "setup/Registration.h"
#include "setup/SetupNames.h"
#include "setup/UninstallLog.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// A value that is missing, empty or relative gives fallback. Trailing slashes are cut except a
// lone "/", so "/a/b//" becomes "/a/b".
std::string shellFolder(const char* valueName, std::string fallback) {
    TRegistration registration;
    std::string folder;
    if (registration.OpenRootKey(HKEY_CURRENT_USER, parlune::registry::kShellFoldersKey))
        folder = registration.ReadSubKeyString("", valueName);
    if (folder.empty() || folder.front() != '/') folder = std::move(fallback);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool isExecutableFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string programsFolder() {
    return shellFolder(parlune::registry::kProgramsFolderValue, parlune::registry::defaultProgramsFolder());
}

std::string startUpFolder() {
    return shellFolder(parlune::registry::kStartupFolderValue, parlune::registry::defaultStartupFolder());
}

std::string linkFolder(const std::string& folder) {
    if (folder == kStartUpFolder) return startUpFolder();
    const std::string programs = programsFolder();
    if (folder.empty()) return programs;
    // A programs folder of "/" would otherwise give "//folder".
    return (programs == "/" ? "" : programs) + "/" + folder;
}

std::string linkFileName(const std::string& name) {
    constexpr std::string_view extension = ".desktop";
    // The name must be longer than the extension, so ".desktop" alone becomes ".desktop.desktop".
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name;
    return name + std::string(extension);
}

std::vector<std::string> linkFileNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& link : kInstallLinks)
        if (folder == link.folder) names.push_back(linkFileName(link.name));
    return names;
}

}  // namespace parlune::setup

bool CreateShellLink(const std::string& target, const std::string& name, const std::string& description,
                     const std::string& folder) {
    using namespace parlune::setup;
    const std::string links = linkFolder(folder);
    // With no name or target, only the folder is logged (logFolder skips one already logged) and
    // nothing is written; this still counts as success.
    if (name.empty() || target.empty()) {
        logFolder(links);
        return true;
    }
    const std::string file = links + "/" + linkFileName(name);
    // Logged before they are made; a log that cannot be written stops the install here.
    AppendUninstallLog("File=" + file);
    // The folders missing on the way are logged before forceDirectories makes them, so the
    // uninstaller can find them.
    for (const auto& missing : missingFolders(links)) logFolder(missing);
    try {
        forceDirectories(links);
        DesktopEntry entry;
        entry.name = name;
        entry.comment = description;
        // A path that is not an executable regular file, or does not exist, is handed to xdg-open.
        if (isExecutableFile(target)) entry.exec = {target};
        else entry.exec = {"xdg-open", target};
        entry.workingFolder = fs::path(target).parent_path().string();
        // A target with no folder part, such as "app", has an empty parent, so the working folder
        // becomes "/".
        if (entry.workingFolder.empty() || entry.workingFolder.back() != '/') entry.workingFolder += '/';
        writeFile(file, desktopEntryText(entry), 0644);
        return true;
    } catch (const Exception& error) {
        // A link that cannot be made is passed over, as the shell's link calls were, and
        // named when the install ends.
        parlune::log::error("setup: the link {} was not made: {}", file, error.what());
        return false;
    }
}

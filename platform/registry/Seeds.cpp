// Seed values from the XDG base-directory variables, with their documented defaults.
#include "platform/registry/Seeds.h"

#include <string>

#include "platform/registry/DesktopValueNames.h"
#include "platform/root/DataRoot.h"

namespace parlune::registry {
namespace {

// The home folder as text, joined below with "/Desktop" for the desktop folder's seed.
std::string home() { return parlune::platform::homeFolder().string(); }

std::string xdg(const char* name, const char* belowHome) {
    return parlune::platform::xdgFolder(name, belowHome).string();
}

}  // namespace

// With XDG_DATA_HOME unset and home at /home/u this gives /home/u/.local/share/applications;
// belowHome is the default relative to home.
std::string defaultProgramsFolder() { return xdg("XDG_DATA_HOME", ".local/share") + "/applications"; }

std::string defaultStartupFolder() { return xdg("XDG_CONFIG_HOME", ".config") + "/autostart"; }

// Every seed is text for HKEY_CURRENT_USER; Store::seed writes only those not yet present, never
// replacing one another process or the user wrote.
std::vector<SeedValue> systemSeeds() {
    const std::string shellFolders = kShellFoldersKey;
    return {
        {CurrentUserKeyId, shellFolders, kProgramsFolderValue, defaultProgramsFolder()},
        {CurrentUserKeyId, shellFolders, kStartupFolderValue, defaultStartupFolder()},
        {CurrentUserKeyId, shellFolders, "Desktop", home() + "/Desktop"},
        {CurrentUserKeyId, kDesktopKey, kWallPaperValue, ""},
        {CurrentUserKeyId, kDesktopKey, kWallPaperStyleValue, "0"},
        {CurrentUserKeyId, kDesktopKey, kTileWallPaperValue, "0"},
    };
}

}  // namespace parlune::registry

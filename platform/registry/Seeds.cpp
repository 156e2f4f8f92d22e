// Seed values from the XDG base-directory variables, with their documented defaults.
#include "platform/registry/Seeds.h"

#include <cstdlib>
#include <string>

#include "platform/root/DataRoot.h"

namespace parlune::registry {
namespace {

std::string home() { return parlune::platform::homeFolder().string(); }

// $name when set to an absolute path (the XDG rule), else the default below home.
std::string xdgFolder(const char* name, const char* fallback) {
    if (const char* v = std::getenv(name); v && *v == '/') return v;
    return home() + "/" + fallback;
}

}  // namespace

std::vector<SeedValue> systemSeeds() {
    const std::string shellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const std::string desktop = "Control Panel\\Desktop";
    return {
        {CurrentUserKeyId, shellFolders, "Programs", xdgFolder("XDG_DATA_HOME", ".local/share") + "/applications"},
        {CurrentUserKeyId, shellFolders, "Startup", xdgFolder("XDG_CONFIG_HOME", ".config") + "/autostart"},
        {CurrentUserKeyId, shellFolders, "Desktop", home() + "/Desktop"},
        {CurrentUserKeyId, desktop, "WallPaper", ""},
        {CurrentUserKeyId, desktop, "WallPaperStyle", "0"},
        {CurrentUserKeyId, desktop, "TileWallPaper", "0"},
    };
}

}  // namespace parlune::registry

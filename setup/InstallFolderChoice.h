// What the folder chooser offers and accepts: the places a user installs to (home, the
// root and mounted volumes) and the folder an OK press makes of the list and the typed path.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace parlune::setup {

// Home, "/", and the volumes mounted below /media, /run/media and /mnt (from mounts, the
// text of /proc/self/mounts; the current one when empty).
std::vector<std::string> driveFolders(const std::string& mounts = "");

// The folder chosen when OK is pressed: the list's folder, or the typed path when it
// differs (made with its missing parents, which are added to made, outermost first; "~"
// stands for home). A path that is not absolute, cannot be made or is not a folder gives
// nothing. The root folder gets "Parlune Wallpaper Manager" appended; a trailing "/" goes.
std::optional<std::string> chooseInstallFolder(const std::string& listFolder, const std::string& typed,
                                               std::vector<std::string>& made);

}  // namespace parlune::setup

// The desktops that draw their own wallpaper, each reached through its own interface.
// Each backend runs on the desktop worker's thread, never on the program's own, and
// says in one line why the desktop did not take the wallpaper.
#pragma once

#include <optional>
#include <string>

#include "platform/desktop/DesktopKind.h"
#include "platform/desktop/WallpaperLayout.h"

namespace parlune::platform {

// What a desktop is asked to show: a file it has not seen under that name before (empty
// for no picture) and its placement.
struct DesktopWallpaper {
    std::string file;
    WallpaperPlacement placement = WallpaperPlacement::Centre;
};

// Nothing when the desktop took the wallpaper, else why not (one line for the log).
using DesktopFailure = std::optional<std::string>;

// GNOME (also Unity), Cinnamon and MATE: their background settings through GSettings.
DesktopFailure setGSettingsBackground(DesktopKind desktop, const DesktopWallpaper& wallpaper);
// XFCE: every existing backdrop of the xfce4-desktop channel, through xfconf on the bus.
DesktopFailure setXfceBackdrops(const DesktopWallpaper& wallpaper);
// KDE Plasma: every desktop's wallpaper plugin, through the shell's scripting interface.
DesktopFailure setPlasmaWallpaper(const DesktopWallpaper& wallpaper);
// LXQt: pcmanfm-qt's wallpaper and its mode, through its command line.
DesktopFailure setLxqtWallpaper(const DesktopWallpaper& wallpaper);

// The backend of that desktop (none for the root window, which is not handed anything).
DesktopFailure setDesktopWallpaper(DesktopKind desktop, const DesktopWallpaper& wallpaper);

// The names each desktop gives the placements, and the Plasma script; spelled here so
// that tests and the backends agree.
const char* gsettingsPictureOption(WallpaperPlacement placement);  // centered, wallpaper, stretched
int xfceImageStyle(WallpaperPlacement placement);                  // 1 centred, 2 tiled, 3 stretched
int plasmaFillMode(WallpaperPlacement placement);                  // 6 pad, 3 tile, 0 stretch
const char* lxqtWallpaperMode(WallpaperPlacement placement);       // center, tile, stretch
std::string plasmaScript(const DesktopWallpaper& wallpaper);

}  // namespace parlune::platform

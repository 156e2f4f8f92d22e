// The backend of each desktop.
#include "platform/desktop/DesktopBackend.h"

#include <glib.h>

namespace parlune::platform {

DesktopFailure setDesktopWallpaper(DesktopKind desktop, const DesktopWallpaper& wallpaper) {
    // Desktop settings hold text; a path that is not UTF-8 has no faithful spelling there.
    if (!g_utf8_validate(wallpaper.file.data(), static_cast<gssize>(wallpaper.file.size()), nullptr))
        return std::string("the wallpaper's path is not UTF-8 text");
    switch (desktop) {
    case DesktopKind::Gnome:
    case DesktopKind::Cinnamon:
    case DesktopKind::Mate: return setGSettingsBackground(desktop, wallpaper);
    case DesktopKind::Xfce: return setXfceBackdrops(wallpaper);
    case DesktopKind::Plasma: return setPlasmaWallpaper(wallpaper);
    case DesktopKind::Lxqt: return setLxqtWallpaper(wallpaper);
    case DesktopKind::RootWindow: break;
    }
    return std::string("the root window is drawn, not handed a file");
}

}  // namespace parlune::platform

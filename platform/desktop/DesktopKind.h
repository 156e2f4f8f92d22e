// Which desktop draws the wallpaper, from XDG_CURRENT_DESKTOP. Desktops that paint their
// own wallpaper take it from their own settings; everything else shows the X root window.
#pragma once

#include <string_view>

namespace parlune::platform {

enum class DesktopKind { Gnome, Cinnamon, Mate, Xfce, Plasma, Lxqt, RootWindow };

// The first entry of a colon-separated desktop list that names a known desktop (letter
// case aside): "GNOME" and "Unity" are GNOME, "X-Cinnamon" and "Cinnamon" Cinnamon,
// "MATE", "XFCE", "KDE" (Plasma) and "LXQt"; the root window when none does.
DesktopKind desktopFromList(std::string_view list);

// The desktop of this session: desktopFromList(XDG_CURRENT_DESKTOP), read on every call.
DesktopKind currentDesktop();

// A short lower-case name for logs and benchmarks: "gnome", "cinnamon", "mate", "xfce",
// "plasma", "lxqt" or "root".
const char* desktopName(DesktopKind desktop);

}  // namespace parlune::platform

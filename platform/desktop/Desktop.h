// The desktop: the system wallpaper update and the desktop colour (the icon list is in
// DesktopIconList.h). On Linux the wallpaper goes to the desktop the user runs: the
// settings of a desktop that draws its own wallpaper (GNOME, Cinnamon, MATE, XFCE,
// Plasma, LXQt), else the X root window (with the pixmap properties other desktop
// clients read). No GUI library here: Xlib, RandR and GIO.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/desktop/DesktopIconList.h"
#include "platform/desktop/DesktopKind.h"
#include "platform/desktop/DesktopWorker.h"
#include "platform/registry/DesktopValueNames.h"
#include "platform/windows/Windows.h"

// System parameter actions and their update flags.
inline constexpr UINT SPI_SETDESKWALLPAPER = 20;
inline constexpr UINT SPIF_UPDATEINIFILE = 1;     // keep the new value in the user profile
inline constexpr UINT SPIF_SENDWININICHANGE = 2;  // tell running programs

// System colour indexes.
inline constexpr int COLOR_BACKGROUND = 1;

// SPI_SETDESKWALLPAPER: param is the wallpaper file's path (a const char*; null or empty
// removes the wallpaper); the placement comes from "WallPaperStyle" ("2" stretched) and
// "TileWallPaper" ("1" tiled; wins over stretched), else centred on the desktop colour.
// With SPIF_UPDATEINIFILE the path is also stored as "WallPaper". FALSE for an unknown
// action or a file that is not a readable bitmap (the desktop then stays as it was).
// The X root window is drawn before the call returns (FALSE when that fails); a desktop
// with its own wallpaper is handed the picture on the desktop worker's thread, and the
// call waits for it only a moment (kDesktopGrace), so a slow desktop never holds up the
// caller's loop; a desktop that fails gets the root window drawn instead.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);

// COLOR_BACKGROUND: the desktop colour as 0x00BBGGRR. Other indexes give 0.
DWORD GetSysColor(int index);

namespace parlune::platform {

// How long the wallpaper update waits for a desktop to take the picture before it
// returns and leaves the rest to the desktop worker.
inline constexpr std::chrono::milliseconds kDesktopGrace{20};

// The last wallpaper update this program asked for, kept so a program without a display
// (and its tests) can tell what was asked.
struct WallpaperCall {
    std::string file;
    UINT flags = 0;
    DesktopKind desktop = DesktopKind::RootWindow;  // the desktop it went to
    bool shownOnDisplay = false;                    // drawn on the X root window by the call itself
};
std::optional<WallpaperCall> lastWallpaperCall();
// How many wallpaper updates this program asked for.
unsigned wallpaperCallCount();

}  // namespace parlune::platform

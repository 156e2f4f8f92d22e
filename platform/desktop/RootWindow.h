// Drawing the wallpaper on the X root window the way root-setting programs do, so that
// compositors and transparent terminals that read the root pixmap properties see it too.
#pragma once

#include <cstdint>

#include "platform/desktop/WallpaperLayout.h"
#include "platform/dib/Dib.h"

namespace parlune::platform {

enum class RootPaint { NoDisplay, Shown, Failed };

// Opens the display named by DISPLAY, paints a screen-sized pixmap with the picture placed
// on each monitor over the background colour (0x00RRGGBB), makes it the root window's background, names it
// in _XROOTPMAP_ID and ESETROOT_PMAP_ID, frees the pixmap those named before, and keeps
// the new one after the connection closes. Returns once the server has done all of it.
// Safe from any thread; calls from two threads take turns.
RootPaint paintRootWindow(const Dib& picture, WallpaperPlacement placement, std::uint32_t background);

}  // namespace parlune::platform

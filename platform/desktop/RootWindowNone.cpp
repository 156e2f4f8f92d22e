// The root window without the X11 layer: no display, so the wallpaper call only records.
#include "platform/desktop/RootWindow.h"

namespace parlune::platform {

RootPaint paintRootWindow(const Dib&, WallpaperPlacement, std::uint32_t) { return RootPaint::NoDisplay; }

}  // namespace parlune::platform

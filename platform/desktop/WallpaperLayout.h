// How a wallpaper picture covers the screen, as the desktop drew it: centred on the
// desktop colour, tiled from the top-left corner, or stretched, on each monitor.
// Pure arithmetic over pixels, so it is tested without a display.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dib/Dib.h"
#include "platform/system/Monitors.h"

namespace parlune::platform {

enum class WallpaperPlacement { Centre, Tile, Stretch };

// "TileWallPaper" "1" tiles (whatever the style says); "WallPaperStyle" "2" stretches;
// anything else centres.
WallpaperPlacement placementFromDesktopValues(const std::string& style, const std::string& tile);

// A screen's worth of pixels, row by row from the top, each 0x00RRGGBB.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The screen with the picture placed on each monitor (centred in it, tiled from its
// top-left corner, or stretched over it); no monitors means the whole screen is one.
// Outside the monitors, and everywhere for an empty picture, the plain colour.
// background is 0x00RRGGBB; parts of a monitor outside the screen are cut off.
ScreenPixels composeWallpaper(const Dib& picture, WallpaperPlacement placement, int width, int height,
                              std::uint32_t background, const std::vector<MonitorArea>& monitors = {});

// 0x00BBGGRR (the system's colour values) to 0x00RRGGBB and back.
inline std::uint32_t colorRefToRgb(std::uint32_t c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

}  // namespace parlune::platform

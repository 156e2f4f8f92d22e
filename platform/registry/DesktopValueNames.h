// The desktop's own values below HKEY_CURRENT_USER, as the desktop software of the system
// keeps them: the wallpaper, its placement, the desktop colour and the menu font. Other
// programs read and write them under exactly these names, so they are spelled here once,
// for the seeds of the registry, the desktop layer and every program.
#pragma once

// The wallpaper: its file, "WallPaperStyle" "2" for stretched, "TileWallPaper" "1" for tiled.
inline constexpr char kDesktopKey[] = "Control Panel\\Desktop";
inline constexpr char kWallPaperValue[] = "WallPaper";
inline constexpr char kWallPaperStyleValue[] = "WallPaperStyle";
inline constexpr char kTileWallPaperValue[] = "TileWallPaper";

// The desktop colour, as "R G B" decimal text; black when absent.
inline constexpr char kColorsKey[] = "Control Panel\\Colors";
inline constexpr char kBackgroundValue[] = "Background";

// The menu font, a binary font record (absent unless the user's desktop sets one).
inline constexpr char kWindowMetricsKey[] = "Control Panel\\Desktop\\WindowMetrics";
inline constexpr char kMenuFontValue[] = "MenuFont";

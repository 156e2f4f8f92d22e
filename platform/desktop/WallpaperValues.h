// The desktop's wallpaper values ("WallPaper", "WallPaperStyle", "TileWallPaper" under
// HKEY_CURRENT_USER "Control Panel\Desktop") as they stood before a program wrote new
// ones, so that they can be put back exactly when the desktop refuses the new picture:
// the desktop still shows the picture before, and its values must keep naming it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace parlune::platform {

struct StoredValue {
    DWORD type = REG_SZ;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const StoredValue&, const StoredValue&) = default;
};

// Each value's type and bytes as stored, or nothing for an absent one, in the order
// "WallPaper", "WallPaperStyle", "TileWallPaper".
using WallpaperValues = std::array<std::optional<StoredValue>, 3>;

// The three values as they stand now (all absent when the key is).
WallpaperValues readWallpaperValues();

// The desktop refused file: puts the values back as before (each type and bytes, an
// absent one removed) in one registry batch, so no other program sees them half put
// back, and logs one line saying which picture was refused. Never raises.
void restoreRefusedWallpaper(const WallpaperValues& before, const std::string& file);

}  // namespace parlune::platform

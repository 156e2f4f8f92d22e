// Keeping and putting back the wallpaper's desktop values around a refused picture.
#include "platform/desktop/WallpaperValues.h"

#include "platform/log/Log.h"
#include "platform/registry/DesktopValueNames.h"
#include "platform/registry/RegistryBatch.h"

namespace parlune::platform {
namespace {

// The order here must match the index order of WallpaperValues, since both functions pair entries
// by index.
constexpr std::array<const char*, 3> kNames {kWallPaperValue, kWallPaperStyleValue, kTileWallPaperValue};

}  // namespace

WallpaperValues readWallpaperValues() {
    WallpaperValues values;
    HKEY key = 0;
    // A key that cannot be opened leaves all three entries absent.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        StoredValue stored;
        DWORD size = 0;
        // The first query asks only for the size; a failure at either query leaves that entry
        // absent rather than half filled.
        if (RegQueryValueEx(key, kNames[i], &stored.type, nullptr, &size) != ERROR_SUCCESS) continue;
        stored.bytes.resize(size);
        if (RegQueryValueEx(key, kNames[i], &stored.type, stored.bytes.data(), &size) != ERROR_SUCCESS) continue;
        // Trimmed to the size the second query reported, which can be smaller than the first if
        // the value changed in between.
        stored.bytes.resize(size);
        values[i] = std::move(stored);
    }
    RegCloseKey(key);
    return values;
}

void restoreRefusedWallpaper(const WallpaperValues& before, const std::string& file) {
    HKEY key = 0;
    // The key is created if missing; when even that fails nothing is put back, yet the warning
    // below is still logged.
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kDesktopKey, &key) == ERROR_SUCCESS) {
        RegistryBatch batch;
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            // A value absent before is deleted, so one the refused write added does not linger.
            if (before[i])
                RegSetValueEx(key, kNames[i], before[i]->type, before[i]->bytes.data(),
                              static_cast<DWORD>(before[i]->bytes.size()));
            else
                RegDeleteValue(key, kNames[i]);
        }
        // Committed only after all three writes and deletes are queued, so they appear together.
        batch.commit();
        RegCloseKey(key);
    }
    parlune::log::warn("Cannot show \"{}\" as the wallpaper: the desktop could not read it (an empty or damaged "
                       "picture?); the wallpaper stays as it was",
                       file);
}

}  // namespace parlune::platform

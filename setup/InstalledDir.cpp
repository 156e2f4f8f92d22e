/*
 * Stores and reads the install folder as one text value under the install key of the local-machine
 * registry hive, trimming trailing separators both on the way in and on the way out.
 */
#include "setup/InstalledDir.h"

#include "catalogue/SettingsNames.h"
#include "platform/registry/Registry.h"

using parlune::names::kInstallKey;
using parlune::names::kInstalledDir;

bool SaveInstalledDir(const std::string& dir) {
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    HKEY key = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, &key) != ERROR_SUCCESS) return false;
    // The length counts the terminating null, so the stored text ends with it.
    const LONG result = RegSetValueEx(key, kInstalledDir, REG_SZ, reinterpret_cast<const std::uint8_t*>(folder.c_str()),
                                      static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

std::optional<std::string> LoadInstalledDir() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    std::string folder;
    const LONG result = RegQueryText(key, kInstalledDir, folder, parlune::names::kLongestInstalledDir);
    // The key is closed before the result is checked, so neither outcome leaves it open.
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

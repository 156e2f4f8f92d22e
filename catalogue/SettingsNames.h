// Names of the settings tree that the player, the converter and the screen saver rely
// on: the root key and its sections. Spelled once here; registry names ignore letter
// case, but the store compares paths exactly, so every caller uses these spellings.
#pragma once

namespace parlune::names {

// The settings root below HKEY_CURRENT_USER, without a leading backslash.
inline constexpr char kSettingsRoot[] = "Software\\VB and VBA Program Settings\\Parlune";

inline constexpr char kProperties[] = "Properties";
inline constexpr char kScreenSaver[] = "ScreenSaver";
inline constexpr char kWallPaper[] = "WallPaper";
inline constexpr char kData[] = "Data";
inline constexpr char kGroupDetails[] = "Group Details";

// In "ScreenSaver": the picture the player has ready for the companion screen saver and
// its placement, written before each command 42 to the saver.
inline constexpr char kScreenSaverFilename[] = "Filename";
inline constexpr char kScreenSaverDisplayType[] = "DisplayType";

// Below HKEY_LOCAL_MACHINE: the install folder the installer records for the player
// (without a trailing separator).
inline constexpr char kInstallKey[] = "SOFTWARE\\Kestrum\\Parlune";
inline constexpr char kInstalledDir[] = "InstalledDir";

}  // namespace parlune::names

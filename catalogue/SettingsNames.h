// Names of the settings tree that the player, the converter and the screen saver rely
// on: the root key, its sections and the values more than one program reads. Spelled
// once here; registry names ignore letter case, but the store compares paths exactly, so
// every caller uses these spellings.
#pragma once

#include <cstddef>

namespace parlune::names {

// The settings root below HKEY_CURRENT_USER, without a leading backslash.
inline constexpr char kSettingsRoot[] = "Software\\VB and VBA Program Settings\\Parlune";

inline constexpr char kProperties[] = "Properties";
inline constexpr char kScreenSaver[] = "ScreenSaver";
inline constexpr char kWallPaper[] = "WallPaper";
inline constexpr char kData[] = "Data";
inline constexpr char kGroupDetails[] = "Group Details";

// Values the player reads from "Properties" (the configuration program writes them all);
// the converter reads "ConvertTo8Bit" and the two filter matrices.
inline constexpr char kCycleMethod[] = "CycleMethod";
inline constexpr char kChangeInterval[] = "ChangeInterval";
inline constexpr char kChangeTimer[] = "ChangeTimer";
inline constexpr char kDisableScreenSaver[] = "DisableScreenSaver";
inline constexpr char kHotKeySuspend[] = "HotKeySuspend";
inline constexpr char kHotKeyCycle[] = "HotKeyCycle";
inline constexpr char kHotKeyFavouritesCycle[] = "HotKeyFavouritesCycle";
inline constexpr char kHotKeyReverseCycle[] = "HotKeyReverseCycle";
inline constexpr char kStartUpChange[] = "StartUpChange";
inline constexpr char kCycleFavouritesOnly[] = "CycleFavouritesOnly";
inline constexpr char kFastWallpaperChange[] = "FastWallpaperChange";
inline constexpr char kResampleFilterType[] = "ResampleFilterType";
inline constexpr char kResampleImage[] = "ResampleImage";
inline constexpr char kCycleModifier[] = "CycleModifier";
inline constexpr char kCycleKeyCode[] = "CycleKeyCode";
inline constexpr char kReverseCycleModifier[] = "ReverseCycleModifier";
inline constexpr char kReverseCycleKeyCode[] = "ReverseCycleKeyCode";
inline constexpr char kFavouritesCycleModifier[] = "FavouritesCycleModifier";
inline constexpr char kFavouritesCycleKeyCode[] = "FavouritesCycleKeyCode";
inline constexpr char kSuspendModifier[] = "SuspendModifier";
inline constexpr char kSuspendKeyCode[] = "SuspendKeyCode";
inline constexpr char kTransparentDesktopText[] = "TransparentDesktopText";
inline constexpr char kDesktopTextBackgroundColour[] = "DesktopTextBackgroundColour";
inline constexpr char kDesktopTextForeColour[] = "DesktopTextForeColour";
inline constexpr char kConvertTo8Bit[] = "ConvertTo8Bit";
inline constexpr char kSharpenFilterPrefix[] = "SharpenFilter";  // + 1..10: the kernel, then the divisor
inline constexpr char kSoftenFilterPrefix[] = "SoftenFilter";    // + 1..10

// "ScreenSaver": the player's interval, and the picture it hands the screen saver.
inline constexpr char kScreenSaverCycleInterval[] = "ScreenSaverCycleInterval";
inline constexpr char kScreenSaverFilename[] = "Filename";
inline constexpr char kScreenSaverDisplayType[] = "DisplayType";
// Whether a mouse movement ends the screen saver (a key always does).
inline constexpr char kDeactivateOnMouseMove[] = "DeactivateOnMouseMove";

// "WallPaper": the picture applied last.
inline constexpr char kAppliedPicture[] = "AppliedPicture";
inline constexpr char kAppliedGroup[] = "AppliedGroup";

// "Data": the player's history of shown pictures, "CD" + 1..NumberCycled.
inline constexpr char kNumberCycled[] = "NumberCycled";
inline constexpr char kCycleHistoryPrefix[] = "CD";

// Below HKEY_LOCAL_MACHINE: the install folder the installer records for the player
// (without a trailing separator).
inline constexpr char kInstallKey[] = "SOFTWARE\\Kestrum\\Parlune";
inline constexpr char kInstalledDir[] = "InstalledDir";
// The longest install folder the installer records and the player reads, in bytes with
// the terminating zero: as long as a path may be, so any folder an install can use.
inline constexpr std::size_t kLongestInstalledDir = 4096;
// Beside it, the running player's window handle (REG_DWORD; 0 when no player runs).
inline constexpr char kParluneHandle[] = "ParluneHandle";

}  // namespace parlune::names

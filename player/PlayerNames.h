// Names and numbers the player shares with the other programs and the companion screen
// saver: its window identity, command codes, timer and hot-key ids, the registry keys
// it reads and writes and the files it starts. Other programs rely on every one of them.
#pragma once

#include <cstdint>

#include "catalogue/SettingsNames.h"
#include "catalogue/WindowNames.h"
#include "platform/registry/DesktopValueNames.h"
#include "platform/system/ProgramNames.h"
#include "platform/windows/Windows.h"

namespace parlune::player {

// Window identities and player commands shared with the other programs.
using parlune::names::kConfigurationClass;
using parlune::names::kConfigurationTitle;
using parlune::names::kConverterTitle;
using parlune::names::kPlayerClass;
using parlune::names::kPlayerTitle;
using parlune::names::pcApplyPicture;
using parlune::names::pcChangeNow;
using parlune::names::pcConfigurationEnded;
using parlune::names::pcReloadSettings;
using parlune::names::pcSaveState;
using parlune::names::pcScreenSaverEnded;
using parlune::names::pcScreenSaverStarted;

// The change timer and the hot keys of the player's window.
inline constexpr unsigned kChangeTimerId = 10001;
inline constexpr unsigned kConfigurationWatchTimerId = 10002;
inline constexpr unsigned kConverterWatchTimerId = 10003;
inline constexpr int kHotKeyCycle = 10001;
inline constexpr int kHotKeySuspend = 10002;
inline constexpr int kHotKeyReverseCycle = 10003;
inline constexpr int kHotKeyFavouritesCycle = 10004;
inline constexpr unsigned kMinuteMs = 60000;
inline constexpr unsigned kSecondMs = 1000;
// How often a running converter is looked at, so that it is reaped soon after it ends.
inline constexpr unsigned kConverterWatchMs = 100;
// Posted by the player to itself when the converter it awaits has ended, behind whatever
// the converter posted before its end (its answer, if it gave one); the first parameter
// is the converter's token. Private to the player.
inline constexpr UINT kConverterEndedMessage = WM_USER + 1;

// Tray menu command ids; favourites follow from kFavouriteCommandBase + 1.
inline constexpr int kCmdConfigure = 79;
inline constexpr int kCmdForward = 67;
inline constexpr int kCmdReverse = 82;
inline constexpr int kCmdAddFavourite = 65;
inline constexpr int kCmdSuspend = 83;
inline constexpr int kCmdScreenSaver = 84;
inline constexpr int kCmdHelp = 72;
inline constexpr int kCmdClose = 81;
inline constexpr int kFavouriteCommandBase = 1000;

// Tray icon resource ids.
inline constexpr int kIconNormal = 102;
inline constexpr int kIconSuspended = 103;
inline constexpr int kIconForward = 104;
inline constexpr int kIconReverse = 105;
inline constexpr int kIconFavourite = 122;

// Registry: the install key below HKEY_LOCAL_MACHINE is shared with the installer (the
// settings root with every program, in catalogue/SettingsNames.h; the desktop's own
// values in platform/registry/DesktopValueNames.h).
using parlune::names::kInstallKey;
using parlune::names::kInstalledDir;
using parlune::names::kParluneHandle;

// Files: the screen saver in the system folder and the help file in the install folder
// (the programs' names are in platform/system/ProgramNames.h, the converted wallpaper's
// in catalogue/Wallpaper.h).
using parlune::names::kScreenSaverFile;
using parlune::names::kHelpFile;

// The message of a missing install folder.
inline constexpr char kMissingInstallMessage[] = "Error in registry settings, InstalledDir doesnt exist.";

}  // namespace parlune::player

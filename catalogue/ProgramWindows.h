// How the programs find and tell each other: the configuration program's window and its
// single-instance marker, and the commands posted to the player's window (key-down
// messages whose first parameter is the code). The player, the installer and the
// configuration program all rely on these; they are spelled here once.
#pragma once

namespace parlune::names {

// The configuration program's main window: other programs look for this class and title.
inline constexpr char kConfigurationClass[] = "TMainForm";
inline constexpr char kConfigurationTitle[] = "Parlune Configuration";
// The marker a running configuration program holds; a second start finds it and ends.
inline constexpr char kConfigurationInstance[] = "Parlune Configuration";

// Player commands.
inline constexpr int pcApplyPicture = 40;
inline constexpr int pcConfigurationEnded = 41;
inline constexpr int pcChangeNow = 42;
inline constexpr int pcScreenSaverStarted = 43;
inline constexpr int pcScreenSaverEnded = 44;
inline constexpr int pcReloadSettings = 100;
inline constexpr int pcSaveState = 101;

}  // namespace parlune::names

// The windows and messages through which the programs find and drive each other: the
// window classes and titles they look up, and the player's commands (posted key-down
// messages whose first parameter is the code). The player, the converter, the
// configuration program, the installer and the companion screen saver rely on every one
// of them, so each is spelled here only.
#pragma once

namespace parlune::names {

// The player's hidden window; its class also names the player's instance marker.
inline constexpr char kPlayerClass[] = "Parlune Player";
inline constexpr char kPlayerTitle[] = "Parlune Player";

// The configuration program's main window, and the instance marker a running
// configuration program holds (a second start finds it and ends).
inline constexpr char kConfigurationClass[] = "TMainForm";
inline constexpr char kConfigurationTitle[] = "Parlune Configuration";
inline constexpr char kConfigurationInstance[] = "Parlune Configuration";

// The converter's hidden form window: while a window with this title exists, a conversion
// is running.
inline constexpr char kConverterTitle[] = "Parlune Image Manipulator";

// Player commands. The converter answers every request with pcApplyPicture; the
// configuration program posts pcConfigurationEnded and pcReloadSettings; the screen saver
// posts pcScreenSaverStarted and pcScreenSaverEnded and is sent pcChangeNow.
inline constexpr int pcApplyPicture = 40;
inline constexpr int pcConfigurationEnded = 41;
inline constexpr int pcChangeNow = 42;
inline constexpr int pcScreenSaverStarted = 43;
inline constexpr int pcScreenSaverEnded = 44;
inline constexpr int pcReloadSettings = 100;
inline constexpr int pcSaveState = 101;

}  // namespace parlune::names

// What the other programs send to the resident player and what they start for it: the
// player's command codes (posted key-down messages whose first parameter is the code)
// and the companion screen saver's file in the system folder. The configuration
// program, the converter, the player and the screen saver all rely on these numbers.
#pragma once

namespace parlune::names {

inline constexpr int pcApplyPicture = 40;
inline constexpr int pcConfigurationEnded = 41;
inline constexpr int pcChangeNow = 42;
inline constexpr int pcScreenSaverStarted = 43;
inline constexpr int pcScreenSaverEnded = 44;
inline constexpr int pcReloadSettings = 100;
inline constexpr int pcSaveState = 101;

// The player starts the configuration program with this word and its window handle in
// decimal as the two arguments; the configuration program compares the word without
// regard to letter case and posts its commands to that window.
inline constexpr char kConfigArgument[] = "Config";

// The companion screen saver, in the system folder.
inline constexpr char kScreenSaverFile[] = "Parlune.scr";

}  // namespace parlune::names

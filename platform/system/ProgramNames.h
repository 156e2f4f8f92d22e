// File names of the four programs. Each program starts or looks for the others by these
// names in its own folder or the install folder (never through PATH), so they are
// spelled here once.
#pragma once

namespace parlune::names {

inline constexpr char kConfigurationProgram[] = "parlune";
inline constexpr char kConverterProgram[] = "parlune-convert";
inline constexpr char kPlayerProgram[] = "parlune-player";
inline constexpr char kSetupProgram[] = "parlune-setup";

// The help file beside the programs (in the program folder and the install folder). It is
// an HTML page, so the desktop shows it in the user's browser. The build copies
// configui/help/ under this name (its CMakeLists.txt reads the name from here).
inline constexpr char kHelpFile[] = "parlune-help.html";

// The companion screen saver, in the system folder (the installer puts it there; the
// configuration program's "&Preview" and the player's menu start it).
inline constexpr char kScreenSaverFile[] = "Parlune.scr";

// The player starts the configuration program with this word and its window handle in
// decimal as the two arguments; the configuration program compares the word without
// regard to letter case and posts its commands to that window.
inline constexpr char kConfigArgument[] = "Config";

}  // namespace parlune::names

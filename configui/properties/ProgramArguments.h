// The configuration program's command line as its forms read it: the arguments after
// the program's name, the screen-saver settings argument and the player's "Config
// <window>" start.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The arguments after the program's name. Until the program body records them they are
// those of the running Qt application (none without one).
const std::vector<std::string>& ProgramArguments();
void SetProgramArguments(std::vector<std::string> arguments);

// The last argument is "/SCREENSAVER" in any letter case (screen-saver settings mode).
bool ScreenSaverSettingsArgument(const std::vector<std::string>& arguments);

// Started by the player: exactly two arguments, the first "Config" in any letter case.
// The second argument's text (the player's window handle in decimal), else nothing.
std::optional<std::string> ConfigWindowArgument(const std::vector<std::string>& arguments);

// The configuration program's command line, read once: the program body records the
// arguments it was started with, and the body and its forms read the screen-saver
// settings argument and the player's "Config <window>" start from them by one set of
// rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

// The arguments after the program's name, as the program body recorded them (none until
// then).
const std::vector<std::string>& ProgramArguments();
void SetProgramArguments(std::vector<std::string> arguments);

// The last argument is "/SCREENSAVER" in any letter case (screen-saver settings mode).
bool ScreenSaverSettingsArgument(const std::vector<std::string>& arguments);

// Started by the player: exactly two arguments, the first "Config" in any letter case.
// The second argument's text (the player's window handle in decimal), else nothing.
std::optional<std::string> ConfigWindowArgument(const std::vector<std::string>& arguments);

// The player's window to tell when started as "Config <window>": the second argument read
// by TextToInt (empty text is 0, which names no window), when it is not negative;
// nothing otherwise (not a number, a negative one, or no such start), and then nothing
// is posted.
std::optional<HWND> ConfigWindow(const std::vector<std::string>& arguments);

// What the configuration program's command line asks: the mode, chosen by the last
// argument, and the hand-back to a waiting player, asked by exactly two arguments
// "Config" (in any letter case) and the player's window handle.
#pragma once

#include <string>
#include <vector>

#include "platform/windows/Windows.h"

struct TCommandLine {
    bool screenSaverSettingsMode = false;
    // When set, command 41 is posted to handBackWindow as the program ends.
    bool handBack = false;
    HWND handBackWindow = 0;
};

// program: the program's own path (it stands for the last argument when there is none);
// arguments: the rest of the command line.
TCommandLine ReadCommandLine(const std::string& program, const std::vector<std::string>& arguments);

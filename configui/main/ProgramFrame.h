// The configuration program's outer frame: the single-instance test, then the program's
// body, then the hand-back to a waiting player, which is posted however the body ends,
// by returning or by an error it lets through; and how an error that a handler lets
// through reaches the user.
#pragma once

#include <functional>

#include "configui/main/CommandLine.h"

// Returns the program's exit code: 0 for a second start (which ends silently, before the
// body and without a hand-back), else the body's code, or 1 when the body raised.
int RunConfigurationProgram(const TCommandLine& commandLine, const std::function<int()>& body);

// From now on an error that a handler lets through to the event loop is logged and shown
// to the user through the application object (Application->ShowException), and the
// program goes on, as it always has.
void ShowHandlerErrors();

// Starting a built program from a test, as a user or another program starts it: with an
// environment of the test's choosing, its standard error kept in a file when asked, and
// waiting for a condition or for the program's end without hanging the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace parlune::test {

// This process's environment with the given entries first (the first of two same-named
// entries wins, so these override) and without any variable named in removed.
std::vector<std::string> childEnvironment(std::vector<std::string> first = {},
                                          const std::vector<std::string>& removed = {});
// The same without any display: no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
std::vector<std::string> environmentWithoutDisplay(std::vector<std::string> first = {});

// Starts program (a path) with the arguments after its name; its standard error goes to
// errors when given. The process id, or 0 when it could not start.
pid_t startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::filesystem::path& errors = {});

// Polls condition every 20 ms until it holds or limit has passed; its last answer.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20));

// The wait status of a child once it has ended by itself, or -1 when it has not within
// limit (it is left running).
int exitStatus(pid_t child, std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace parlune::test

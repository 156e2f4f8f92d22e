// The one place the desktop layer reports what went wrong with a wallpaper.
#pragma once

#include <string>

namespace parlune::platform {

// One line a user can act on ("desktop: ...").
void logDesktopProblem(const std::string& line);

}  // namespace parlune::platform

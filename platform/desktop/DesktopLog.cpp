// Reports of the desktop layer, on standard error.
#include "platform/desktop/DesktopLog.h"

#include <cstdio>

namespace parlune::platform {

void logDesktopProblem(const std::string& line) { std::fprintf(stderr, "parlune: desktop: %s\n", line.c_str()); }

}  // namespace parlune::platform

// Reports of the desktop layer go to the programs' shared log.
#include "platform/desktop/DesktopLog.h"

#include "platform/log/Log.h"

namespace parlune::platform {

void logDesktopProblem(const std::string& line) { parlune::log::warn("desktop: {}", line); }

}  // namespace parlune::platform

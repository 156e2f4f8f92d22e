// The program folder global and how the start-up finds it.
#include "catalogue/ProgramFolder.h"

#include "catalogue/TextUtils.h"
#include "platform/system/Folders.h"

std::string ProgramFolder;

std::string ExecutableFolder() {
    const std::string path = parlune::platform::runningProgramPath().string();
    return LeftPart(path, FindChar('/', path, true));
}

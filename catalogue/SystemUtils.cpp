// System-facing utilities: thin calls into the platform layer.
#include "catalogue/SystemUtils.h"

#include "platform/shell/Trash.h"

bool SendToRecycleBin(const std::string& path) {
    return parlune::platform::moveToTrash(path);
}

// parlune-install-here: records the folder this program runs from as Parlune's install
// folder, the one step of the installer that the resident player needs. scripts/run.sh
// uses it so the programs run straight from a build tree.
#include <cstdio>
#include <string>

#include "platform/system/Folders.h"
#include "setup/InstalledDir.h"

int main() {
    const std::string folder = parlune::platform::runningProgramFolder().string();
    if (folder.empty()) {
        std::fprintf(stderr, "parlune-install-here: cannot tell which folder it runs from\n");
        return 1;
    }
    if (!SaveInstalledDir(folder)) {
        std::fprintf(stderr, "parlune-install-here: cannot record %s as the install folder\n", folder.c_str());
        return 1;
    }
    return 0;
}

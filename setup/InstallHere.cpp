// parlune-install-here: the installer's steps that the programs need to run straight from
// the folder this program runs from (scripts/run.sh uses it on a build tree): records that
// folder as Parlune's install folder, which the resident player needs, and puts the screen
// saver where the player's "Activate ScreenSaver" and the settings' "Preview" start it,
// the data root's system folder, as the installer does.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/log/Log.h"
#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "setup/FileUtils.h"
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
    // A build without the screen saver (no GUI) has none to put in place; the player
    // still runs, and a start of the saver then says in the log what is missing.
    const std::string saver = folder + "/" + parlune::names::kScreenSaverFile;
    std::error_code error;
    if (!std::filesystem::exists(saver, error)) {
        parlune::log::warn("parlune-install-here: there is no screen saver {} to put in place", saver);
        return 0;
    }
    const std::string system = parlune::platform::systemFolder().string();
    try {
        parlune::setup::copyFile(saver, system);
    } catch (const Exception& copyError) {
        parlune::log::error("parlune-install-here: cannot put the screen saver into {}: {}", system, copyError.what());
        return 1;
    }
    return 0;
}

/*
 * Each engine test starts from a fresh scratch folder holding a distribution folder to install
 * from and an install folder, with SourceDir and InstallDir pointed at them. The applications and
 * start-up folders, everything in the Windows folder but "system", the install registry key and
 * the data root's "player-started" file are cleared first, so no test sees another's leftovers.
 */
#include "setup/tests/EngineTestFixture.h"

#include "catalogue/SettingsNames.h"
#include "platform/registry/Registry.h"
#include "platform/root/DataRoot.h"
#include "platform/system/Folders.h"
#include "setup/SetupNames.h"
#include "setup/SetupState.h"
#include "setup/ShellLink.h"
#include "setup/tests/SetupTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {

namespace fs = std::filesystem;

void EngineTest::SetUp() {
    const auto scratch = parlune::test::freshFolder("engine");
    dist = scratch / "dist";
    makeDistFolder(dist);
    install = scratch / "Parlune Programs";
    // SourceDir keeps its trailing slash because file names are appended to it directly.
    SourceDir = dist.string() + "/";
    InstallDir = install.string();
    applications = programsFolder();
    autostart = startUpFolder();
    menu = applications / kMenuFolder;
    fs::remove_all(applications);
    fs::remove_all(autostart);
    windows = parlune::platform::windowsFolder();
    system = parlune::platform::systemFolder();
    for (const auto& name : treeOf(windows))
        if (name != "system") fs::remove_all(windows / name);
    RegDeleteKey(HKEY_LOCAL_MACHINE, parlune::names::kInstallKey);
    fs::remove(parlune::platform::dataRoot() / "player-started");
}

// Lines of the uninstall log the install wrote, read from the install folder.
std::vector<std::string> EngineTest::logLines() const { return linesOf(install / kUninstallLog); }

}  // namespace parlune::setup::test

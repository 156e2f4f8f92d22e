/*
 * Removes any screen saver from the system folder, then runs parlune-install-here from the build
 * folder with the child environment and keeps its wait status. done judges that status together
 * with the saver's presence, and the destructor removes the saver again.
 */
#include "tests/support/InstallHere.h"

#include <sys/wait.h>

#include "platform/system/Folders.h"
#include "platform/system/ProgramNames.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::test {

InstalledHere::InstalledHere() : m_saver(parlune::platform::systemFolder() / parlune::names::kScreenSaverFile) {
    // Removing it first means done finds a saver only when this installer run put it there.
    std::filesystem::remove(m_saver);
    const pid_t installer = startProgram(binaryDir() / "parlune-install-here", {}, childEnvironment());
    if (installer > 0) m_status = exitStatus(installer);
}

InstalledHere::~InstalledHere() { std::filesystem::remove(m_saver); }

::testing::AssertionResult InstalledHere::done() const {
    // m_status keeps its -1 start value when startProgram gave no pid above 0.
    if (m_status == -1) return ::testing::AssertionFailure() << "parlune-install-here did not start or end";
    if (!WIFEXITED(m_status) || WEXITSTATUS(m_status) != 0)
        return ::testing::AssertionFailure() << "parlune-install-here ended with wait status " << m_status;
    if (!std::filesystem::is_regular_file(m_saver))
        return ::testing::AssertionFailure() << "no screen saver at " << m_saver;
    return ::testing::AssertionSuccess();
}

}  // namespace parlune::test

// A folder that this test thread may not write, for faults a user meets with a read-only
// data folder. Modes alone do not stop root, so a test run as root gives up, on its own
// thread and while the object lives, the capabilities that pass over them.
#pragma once

#include <filesystem>

namespace parlune::test {

// Makes folder read-only (0500) and, when this thread may override file modes, drops that
// override; both come back when it ends. Only the thread that made it is bound: run the
// work under test on it (programs it starts as root get their capabilities back).
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path m_folder;
    bool m_droppedOverride = false;
};

}  // namespace parlune::test

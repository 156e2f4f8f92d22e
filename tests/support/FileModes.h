// File modes that bind a test as they bind a user, for faults a user meets with a folder
// or file that cannot be written or read. Modes alone do not stop root, so a test run as
// root gives up, on its own thread and while the object lives, the capabilities that
// pass over them.
#pragma once

#include <filesystem>

namespace parlune::test {

// While it lives, this thread may not pass over file modes (a root thread drops that
// capability from its effective set; it comes back at the end). Only this thread is
// bound: run the work under test on it (programs it starts as root get it back).
class FileModesBind {
public:
    FileModesBind();
    ~FileModesBind();
    FileModesBind(const FileModesBind&) = delete;
    FileModesBind& operator=(const FileModesBind&) = delete;

private:
    bool m_droppedOverride = false;
};

// Makes folder read-only (0500) under FileModesBind; it is made writable (0700) again
// when the object ends.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    std::filesystem::path m_folder;
    FileModesBind m_bind;
};

}  // namespace parlune::test

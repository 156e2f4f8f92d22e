// The single-instance marker: held once per data root, seen by other processes, and
// gone when its holder ends, even by SIGKILL.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/registry/Registry.h"
#include "platform/system/Folders.h"
#include "platform/system/Instance.h"
#include "platform/system/Processes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/FileModes.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::ChildProcess;

// Points PARLUNE_ROOT elsewhere while it lives.
class ScopedRoot {
public:
    // The previous value is restored when the object goes out of scope, so each case sees only its
    // own root.
    explicit ScopedRoot(const fs::path& root) : m_old(std::getenv("PARLUNE_ROOT")) {
        setenv("PARLUNE_ROOT", root.c_str(), 1);
    }
    ~ScopedRoot() { setenv("PARLUNE_ROOT", m_old.c_str(), 1); }
    ScopedRoot(const ScopedRoot&) = delete;
    ScopedRoot& operator=(const ScopedRoot&) = delete;

private:
    std::string m_old;
};

// Polls every 5 ms until the file exists; false once limit has passed without it.
bool waitForFile(const fs::path& file, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A second create of the same name in the same process still returns a handle, but sets
// ERROR_ALREADY_EXISTS.
TEST(Instance, SecondOpenInTheSameProgramSeesTheFirst) {
    HANDLE first = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    ASSERT_NE(first, 0);
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE second = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    ASSERT_NE(second, 0);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Names differ by letter case or by a character that a file name would lose.
    for (const char* other : {"parlune configuration", "Parlune_Configuration", "Parlune/Configuration"}) {
        SCOPED_TRACE(other);
        HANDLE h = CreateSemaphore(nullptr, 0, 1, other);
        ASSERT_NE(h, 0);
        EXPECT_EQ(GetLastError(), 0u);
        CloseHandle(h);
    }
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    // A handle already closed cannot be closed again.
    EXPECT_FALSE(CloseHandle(first));

    // Once every handle to the name is closed, the next create finds no holder.
    HANDLE again = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(again);
}

// A null, empty or 500-character name gives no handle.
TEST(Instance, UnnamedOrOverlongNamesAreRefused) {
    EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, nullptr), 0);
    EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, ""), 0);
    EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, std::string(500, 'n').c_str()), 0);
}

TEST(Instance, MarkerOfAKilledHolderFreesItself) {
    const fs::path ready = parlune::test::freshFolder("instance") / "ready";
    int error = 0;
    auto holder = ChildProcess::start(parlune::platform::runningProgramFolder() / "system_peer",
                                      {"system_peer", "hold", "Parlune Configuration", ready.string()}, {},
                                      std::nullopt, &error);
    ASSERT_TRUE(holder) << error;
    // The peer makes the ready file only after taking the marker, so the check below sees it held.
    ASSERT_TRUE(waitForFile(ready, std::chrono::seconds(10)));

    HANDLE seen = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(seen);

    // SIGKILL gives the holder no chance to clean up, and waitFor makes sure it has exited before
    // the name is tried again.
    ASSERT_EQ(::kill(holder->pid(), SIGKILL), 0);
    ASSERT_TRUE(holder->waitFor(std::chrono::seconds(10)));

    HANDLE mine = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    ASSERT_NE(mine, 0);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(mine);
}

// The child starts while this process holds the marker; closing ours must free the name even
// though the child is still running.
TEST(Instance, StartedChildDoesNotInheritTheMarker) {
    HANDLE mine = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    ASSERT_EQ(GetLastError(), 0u);
    // A child that outlives us must not keep our marker alive.
    int error = 0;
    auto child = ChildProcess::start(parlune::platform::runningProgramFolder() / "system_peer", {"system_peer", "sleep", "3000"}, {},
                                     std::nullopt, &error);
    ASSERT_TRUE(child);
    CloseHandle(mine);
    HANDLE again = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(again);
    ::kill(child->pid(), SIGKILL);
    child->waitFor(std::chrono::seconds(10));
}

// A marker that cannot be made is not a second start: the caller learns why, in words
// that name the folder or file in the way.
TEST(Instance, AMarkerThatCannotBeMadeSaysWhy) {
    // The two roots fail at different steps: one lies below a plain file, and in the other "run"
    // is a plain file.
    const fs::path folder = parlune::test::freshFolder("instance-faults");
    std::ofstream(folder / "file") << "not a folder";
    fs::create_directories(folder / "run-is-a-file");
    std::ofstream(folder / "run-is-a-file" / "run") << "not a folder";
    const struct {
        fs::path root;
        std::string failure;
    } cases[] = {
        // A data root below a file: nobody, root included, can make it.
        {folder / "file" / "root",
         "the folder \"" + (folder / "file" / "root" / "run").string() + "\" cannot be made: Not a directory"},
        {folder / "run-is-a-file", "\"" + (folder / "run-is-a-file" / "run").string() + "\" is not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        ScopedRoot root(c.root);
        // A failure is neither a handle nor a second start: handle is 0, heldElsewhere is false
        // and failure carries the message.
        const auto marker = parlune::platform::openInstanceMarker("Parlune Player");
        EXPECT_EQ(marker.handle, 0);
        EXPECT_FALSE(marker.heldElsewhere);
        EXPECT_EQ(marker.failure, c.failure);
        // The plain create call reports the same case as ERROR_ACCESS_DENIED.
        EXPECT_EQ(CreateSemaphore(nullptr, 0, 1, "Parlune Player"), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
}

TEST(Instance, AReadOnlyDataFolderSaysWhy) {
    const fs::path root = parlune::test::freshFolder("instance-read-only");
    // Both blocks below use this one root; the second makes "run" only after the first has checked
    // its absence.
    ScopedRoot scoped(root);
    {
        // No run-time folder yet, and none can be made.
        parlune::test::UnwritableFolder readOnly(root);
        // While readOnly lives, the expectations assume that the root cannot be written, so "run"
        // cannot be made.
        const auto marker = parlune::platform::openInstanceMarker("Parlune Player");
        EXPECT_EQ(marker.handle, 0);
        EXPECT_FALSE(marker.heldElsewhere);
        EXPECT_EQ(marker.failure,
                  "the folder \"" + (root / "run").string() + "\" cannot be made: Permission denied");
    }
    // A run-time folder in which the lock file cannot be made.
    fs::create_directories(root / "run");
    {
        parlune::test::UnwritableFolder readOnly(root / "run");
        const auto marker = parlune::platform::openInstanceMarker("Parlune Player");
        EXPECT_EQ(marker.handle, 0);
        // The lock file's name is the marker's name with the space written as %20.
        EXPECT_EQ(marker.failure, "the file \"" + (root / "run" / "semaphore-Parlune%20Player.lock").string() +
                                      "\" cannot be opened: Permission denied");
    }
}

TEST(Instance, AMarkerHeldElsewhereIsASecondStartAndNoFailure) {
    // Both opens are in this process, and the second still counts as held elsewhere, with an empty
    // failure.
    auto first = parlune::platform::openInstanceMarker("Parlune Player");
    ASSERT_NE(first.handle, 0);
    EXPECT_FALSE(first.heldElsewhere);
    EXPECT_EQ(first.failure, "");
    auto second = parlune::platform::openInstanceMarker("Parlune Player");
    ASSERT_NE(second.handle, 0);
    EXPECT_TRUE(second.heldElsewhere);
    EXPECT_EQ(second.failure, "");
    // The handles are closed in the reverse order of opening.
    CloseHandle(second.handle);
    CloseHandle(first.handle);
}

}  // namespace

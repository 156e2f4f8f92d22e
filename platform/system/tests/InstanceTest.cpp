// The single-instance marker: held once per data root, seen by other processes, and
// gone when its holder ends, even by SIGKILL.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/system/Folders.h"
#include "platform/system/Instance.h"
#include "platform/system/Processes.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using parlune::platform::ChildProcess;

bool waitForFile(const fs::path& file, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (fs::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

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
    EXPECT_FALSE(CloseHandle(first));

    HANDLE again = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(again);
}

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
    ASSERT_TRUE(waitForFile(ready, std::chrono::seconds(10)));

    HANDLE seen = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(seen);

    ASSERT_EQ(::kill(holder->pid(), SIGKILL), 0);
    ASSERT_TRUE(holder->waitFor(std::chrono::seconds(10)));

    HANDLE mine = CreateSemaphore(nullptr, 0, 1, "Parlune Configuration");
    ASSERT_NE(mine, 0);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(mine);
}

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

}  // namespace

// The converter's window: other programs find it by its title from before the request
// is read until the run has answered. The test holds the registry database locked, so
// the converter stands still at its first registry read, and looks for the window then.
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "convert/program/tests/ConverterHarness.h"
#include "platform/root/DataRoot.h"
#include "platform/windows/Windows.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace convert_test;
using namespace std::chrono_literals;

// An exclusive hold on the registry database: no other connection reads until it ends.
class RegistryLock {
public:
    RegistryLock() {
        const auto file = parlune::platform::dataRoot() / "registry.db";
        if (sqlite3_open((file).c_str(), &m_db) != SQLITE_OK) return;
        m_held = exec("PRAGMA locking_mode = EXCLUSIVE") && exec("BEGIN EXCLUSIVE") &&
                 exec("CREATE TABLE IF NOT EXISTS lock_probe(x)") && exec("INSERT INTO lock_probe VALUES (1)");
    }
    ~RegistryLock() { release(); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

    bool held() const { return m_held; }
    void release() {
        if (m_db == nullptr) return;
        if (m_held) exec("ROLLBACK");
        sqlite3_close(m_db);
        m_db = nullptr;
        m_held = false;
    }

private:
    bool exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// Writes the request from a child process, so this process opens no connection to the
// registry and can hold the database alone afterwards.
bool writeRequestElsewhere(const Values& data) {
    const pid_t child = fork();
    if (child == 0) {
        try {
            writeSection("Data", data);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ConverterWindow, ExistsWhileTheRequestIsReadAndVanishesWithTheProgram) {
    // The lock below needs a process that has never opened the registry, which an earlier
    // test's registry calls would otherwise have done.
    if (!parlune::test::inProcessOfItsOwn()) return;
    const auto folder = parlune::test::freshFolder("window");
    Receiver receiver;
    const auto source = copyFixture("photo.jpg", folder, "photo.jpg");
    ASSERT_TRUE(writeRequestElsewhere({{"Complete", "False"},
                                       {"FromFileName", source.string()},
                                       {"ToFileName", (folder / "out.bmp").string()},
                                       {"EffectType", "0"},
                                       {"BitMapObjectHandle", std::to_string(receiver.Handle())}}));
    ASSERT_EQ(FindWindow(nullptr, "Parlune Image Manipulator"), 0u);

    RegistryLock lock;
    ASSERT_TRUE(lock.held());
    Converter converter;
    ASSERT_TRUE(converter.start());
    HWND window = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (window == 0 && std::chrono::steady_clock::now() < deadline) {
        window = FindWindow(nullptr, "Parlune Image Manipulator");
        if (window == 0) std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(window, 0u) << "no window while the request could not be read";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(converter.running()) << "the converter waits for the registry";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(receiver.takeApplyCommands(), 0) << "nothing is answered before the request is read";
    lock.release();

    EXPECT_EQ(converter.wait(), std::optional<int>(0));
    EXPECT_EQ(readComplete(), std::optional<std::string>("True"));
    EXPECT_EQ(receiver.takeApplyCommands(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "out.bmp"));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FindWindow(nullptr, "Parlune Image Manipulator"), 0u);
}

}  // namespace

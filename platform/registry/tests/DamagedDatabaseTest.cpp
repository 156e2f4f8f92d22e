// The registry over a database that another program or a disk fault has damaged: every
// call returns, with an error or with what can still be read, and nothing outside the
// damage is lost.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/registry/tests/RegistryTestKeys.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::test::Key;
using parlune::test::setText;

namespace fs = std::filesystem;

// A fresh root whose registry holds Software\A\B (value "V" in B) and Software\Other,
// made through the registry itself; returns the database file.
fs::path rootWithTree(const std::string& name) {
    const fs::path folder = parlune::test::freshFolder(name);
    setenv("PARLUNE_ROOT", folder.c_str(), 1);
    Key b, other;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\A\\B", &b.h), ERROR_SUCCESS);
    EXPECT_EQ(setText(b.h, "V", "kept"), ERROR_SUCCESS);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Other", &other.h), ERROR_SUCCESS);
    EXPECT_EQ(setText(other.h, "W", "kept too"), ERROR_SUCCESS);
    return folder / "registry.db";
}

// Runs SQL on the database file directly, as a program that damages it would.
void damage(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Runs the calls in a child process and tells whether they ended within the time: a
// call that loops for ever would otherwise take the whole test program with it.
bool endsWithin(std::chrono::seconds limit, const std::function<void()>& calls) {
    const pid_t child = ::fork();
    if (child == 0) {
        calls();
        ::_exit(0);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

// A hive whose parent names a key below it (a loop through the top of the tree): deleting,
// moving and listing keys end. The damage comes while the database is open, as when
// another program writes it.
TEST(DamagedRegistry, KeyLoopThroughAHiveEndsEveryCall) {
    const fs::path file = rootWithTree("loop-through-hive");

    EXPECT_TRUE(endsWithin(std::chrono::seconds(20), [&file] {
        std::vector<std::string> names;
        RegEnumKeyNames(HKEY_CURRENT_USER, &names);   // this process's database is open
        damage(file, "UPDATE keys SET parent = (SELECT id FROM keys WHERE name = 'B') WHERE id = 1");
        RegEnumKeyNames(HKEY_CURRENT_USER, &names);
        Key a;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &a.h) == ERROR_SUCCESS)
            RegEnumKeyNames(a.h, &names);
        RegMoveKey(HKEY_CURRENT_USER, "Software\\Other", "Software\\A\\Moved", false);
        RegMoveKey(HKEY_CURRENT_USER, "Software\\A", "Software\\Renamed", true);
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\Renamed");
        RegDeleteKey(HKEY_CURRENT_USER, "Software\\A");
    }));
}

// When the database is opened again, the hive is back at the top and the key it hung
// below can be deleted like any other.
TEST(DamagedRegistry, DeletingAKeyAboveALoopedHiveKeepsTheHives) {
    const fs::path file = rootWithTree("delete-keeps-hives");
    damage(file, "UPDATE keys SET parent = (SELECT id FROM keys WHERE name = 'B') WHERE id = 1");
    ASSERT_TRUE(endsWithin(std::chrono::seconds(20), [] { RegDeleteKey(HKEY_CURRENT_USER, "Software\\A"); }));

    // The hive is still there to write into, and the key beside the deleted one survived.
    Key other, fresh;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &other.h), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(other.h, "W", nullptr, nullptr, &size), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Fresh", &fresh.h), ERROR_SUCCESS);
    EXPECT_EQ(setText(fresh.h, "X", "y"), ERROR_SUCCESS);
    HKEY gone = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
}

// Values whose name or data another program stored as something else read the same in a
// snapshot (which reads a key's values in one pass) as outside one.
TEST(DamagedRegistry, OddlyStoredValuesReadAlikeInsideASnapshot) {
    const fs::path file = rootWithTree("damaged-values");
    damage(file,
           "INSERT INTO vals(key, name, type, data) SELECT id, x'5a', 1, 'blob-named' FROM keys WHERE name = 'B';"
           "INSERT INTO vals(key, name, type, data) SELECT id, 'T', 1, 'text data' FROM keys WHERE name = 'B';"
           "INSERT INTO vals(key, name, type, data) SELECT id, 'I', 4, 1234 FROM keys WHERE name = 'B';"
           "INSERT INTO vals(key, name, type, data) SELECT id, 'R', 1, 2.5 FROM keys WHERE name = 'B';"
           "INSERT INTO vals(key, name, type, data) SELECT id, 'Odd', 77, x'00ff' FROM keys WHERE name = 'B';");
    Key b;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A\\B", 0, KEY_READ, &b.h), ERROR_SUCCESS);
    auto answers = [&] {
        std::string all;
        for (const char* name : {"Z", "z", "T", "I", "R", "Odd", "V", "v", "Missing"}) {
            std::uint8_t buffer[64] = {};
            DWORD size = sizeof buffer;
            DWORD type = 0;
            const LONG rc = RegQueryValueEx(b.h, name, &type, buffer, &size);
            all += std::string(name) + ":" + std::to_string(rc) + "," + std::to_string(type) + "," + std::to_string(size) +
                   "," + std::string(reinterpret_cast<const char*>(buffer), sizeof buffer) + "\n";
        }
        return all;
    };
    const std::string outside = answers();
    RegistrySnapshot snapshot;
    EXPECT_EQ(answers(), outside);
}

}  // namespace

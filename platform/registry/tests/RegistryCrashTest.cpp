// The registry across programs: a writer killed in the middle of a save leaves the store
// whole, with every save that had completed; three writers in one section lose nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/tests/WriterProcess.h"
#include "platform/root/DataRoot.h"
#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

using parlune::test::startWriter;
using parlune::test::waitExit;

// Gives the text of a value, or nothing when the key cannot be opened or either query fails; the
// key is closed on every path that opened it.
std::optional<std::string> readText(HKEY root, const std::string& keyPath, const std::string& name) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD size = 0;
    DWORD type = 0;
    std::optional<std::string> result;
    // A first query with no buffer only learns the size, so the string can be made exactly that
    // long for the second query.
    if (RegQueryValueEx(key, name, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string text(size, '\0');
        if (RegQueryValueEx(key, name, &type, reinterpret_cast<std::uint8_t*>(text.data()), &size) == ERROR_SUCCESS) {
            // The size counts a terminating zero, which is dropped; a size of 0 gives an empty
            // string rather than underflowing.
            text.resize(size ? size - 1 : 0);
            result = text;
        }
    }
    RegCloseKey(key);
    return result;
}

// Opens the file read-only and returns the first row of SQLite's integrity check ("ok" when
// sound); an open, prepare or step failure leaves "cannot open".
std::string integrityOf(const fs::path& database) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    // Runs either way, since a failed open can still leave a handle to release.
    sqlite3_close(db);
    return result;
}

TEST(RegistryCrash, WriterKilledMidSaveLeavesEveryCompletedSaveWhole) {
    // A fixed seed makes the kill delays, and so any failure, repeat from run to run.
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> delayMs(0, 60);
    long lastCompleted = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        SCOPED_TRACE(attempt);
        // Each attempt gets a fresh folder for the writer's ready marker, so a marker left by an
        // earlier attempt cannot count.
        const fs::path ready = parlune::test::freshFolder("crash") / "ready";
        pid_t writer = startWriter({"save", ready.string()});
        ASSERT_GT(writer, 0);
        // Waits up to 4000 × 5 ms = 20 s for the writer's first completed save before killing it.
        for (int i = 0; i < 4000 && !fs::exists(ready); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(ready)) << "the writer never completed a save";
        // A random 0–60 ms delay lands the kill at varying points inside later saves.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        // Expects 128 plus the signal number, so the writer died from the kill and did not exit by
        // itself.
        ASSERT_EQ(waitExit(writer), 128 + SIGKILL);

        EXPECT_EQ(integrityOf(parlune::platform::dataRoot() / "registry.db"), "ok");
        auto completed = readText(HKEY_CURRENT_USER, "Software\\Crash", "Completed");
        ASSERT_TRUE(completed);
        const long round = std::stol(*completed);
        EXPECT_GE(round, 1);
        // The tree holds one whole round: the completed one, or the next when the kill
        // fell between its commit and the note.
        auto first = readText(HKEY_CURRENT_USER, "Software\\Crash\\Tree", "V0");
        ASSERT_TRUE(first);
        // Drops the value's first character and reads the rest as the round number.
        const long treeRound = std::stol(first->substr(1));
        EXPECT_TRUE(treeRound == round || treeRound == round + 1) << *first << " after round " << round;
        // All 200 values must match V0: a mix of two rounds would mean a save was half applied.
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(readText(HKEY_CURRENT_USER, "Software\\Crash\\Tree", "V" + std::to_string(i)), *first) << i;
        lastCompleted = round;
    }
    EXPECT_GE(lastCompleted, 1);
}

TEST(RegistryCrash, ThreeWritersInOneSectionLoseNoWrite) {
    // With three writers the section must end with exactly 3 × 150 = 450 value names.
    constexpr long kEach = 150;
    std::vector<pid_t> writers;
    for (const char* id : {"1", "2", "3"})
        writers.push_back(startWriter({"append", id, std::to_string(kEach)}));
    for (pid_t writer : writers) {
        ASSERT_GT(writer, 0);
        EXPECT_EQ(waitExit(writer), 0);
    }
    HKEY section = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Concurrent\\Section", 0, KEY_READ, &section), ERROR_SUCCESS);
    std::vector<std::string> names;
    ASSERT_EQ(RegEnumValueNames(section, &names), ERROR_SUCCESS);
    RegCloseKey(section);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(3 * kEach));
    // Stepping by 37 checks i = 0, 37, 74, 111 and 148 for each writer, and each value must hold
    // its writer's id.
    for (const char* id : {"1", "2", "3"})
        for (long i = 0; i < kEach; i += 37)
            EXPECT_EQ(readText(HKEY_CURRENT_USER, "Software\\Concurrent\\Section",
                               std::string("w") + id + "-" + std::to_string(i)),
                      std::string(id));
}

// Programs started together on a new root race to create the database and switch its
// journal; every one of them must still get the registry.
TEST(RegistryCrash, ProgramsOpeningANewRootTogetherAllWrite) {
    // The current root is saved so it can be restored after the rounds move it.
    const char* before = std::getenv("PARLUNE_ROOT");
    const std::string saved = before ? before : "";
    for (int round = 0; round < 6; ++round) {
        const fs::path root = parlune::test::freshFolder("together-" + std::to_string(round));
        ::setenv("PARLUNE_ROOT", root.c_str(), 1);
        std::vector<pid_t> writers;
        // Eight writers start at once on an empty root, each appending 2 values.
        for (int w = 0; w < 8; ++w) writers.push_back(startWriter({"append", std::to_string(w), "2"}));
        for (pid_t writer : writers) {
            ASSERT_GT(writer, 0);
            EXPECT_EQ(waitExit(writer), 0) << "round " << round;
        }
    }
    ::setenv("PARLUNE_ROOT", saved.c_str(), 1);
}

}  // namespace

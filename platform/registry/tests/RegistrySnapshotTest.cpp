// Read snapshots: another program's writes neither wait for an open snapshot nor show in
// it; writes and batches of this process inside one succeed and renew it; nesting.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/registry/tests/RegistryTestKeys.h"
#include "platform/registry/tests/WriterProcess.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using parlune::test::Key;
using parlune::test::runWriter;
using parlune::test::setText;
using parlune::test::startWriter;
using parlune::test::waitExitWithin;

// The writer's busy timeout is far longer: a writer held up by a reader would overrun this.
constexpr auto kWriterLimit = 15s;

const std::string kSection = "Software\\Concurrent\\Section";

std::string queryText(HKEY key, const std::string& name) {
    std::string text(512, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    DWORD type = 0;
    if (RegQueryValueEx(key, name, &type, reinterpret_cast<std::uint8_t*>(text.data()), &size) != ERROR_SUCCESS)
        return "<none>";
    text.resize(size ? size - 1 : 0);
    return text;
}

std::string readText(const std::string& keyPath, const std::string& name) {
    Key k;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &k.h) != ERROR_SUCCESS) return "<no key>";
    return queryText(k.h, name);
}

// Values in the writers' shared section as this process reads it now.
std::size_t sectionValues() {
    Key k;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &k.h) != ERROR_SUCCESS) return 0;
    std::vector<std::string> names;
    return RegEnumValueNames(k.h, &names) == ERROR_SUCCESS ? names.size() : 0;
}

// Another program appends count values to the section; its exit code, or -1 when it did
// not end within the limit.
int appendElsewhere(const std::string& writer, int count) {
    const pid_t pid = startWriter({"append", writer, std::to_string(count)});
    if (pid <= 0) return -1;
    return waitExitWithin(pid, kWriterLimit).value_or(-1);
}

class RegistrySnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The section exists, empty, before any snapshot, so that only its values can differ.
        removeKeys();
        Key section;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSection, &section.h), ERROR_SUCCESS);
    }
    void TearDown() override { removeKeys(); }

private:
    // Every key the tests make: none is left for a later test to find.
    static void removeKeys() {
        for (const char* key : {"Software\\Concurrent", "Software\\Snapshot", "Software\\Crash"})
            RegDeleteKey(HKEY_CURRENT_USER, key);
    }
};

TEST_F(RegistrySnapshotTest, AnotherProgramWritesWithoutWaitingAndTheSnapshotDoesNotSeeIt) {
    RegistrySnapshot snapshot;
    ASSERT_EQ(snapshot.started(), ERROR_SUCCESS);
    ASSERT_EQ(sectionValues(), 0u);
    ASSERT_EQ(appendElsewhere("1", 20), 0) << "the writer was held up by the open snapshot";
    EXPECT_EQ(sectionValues(), 0u);
    EXPECT_EQ(readText(kSection, "w1-0"), "<none>");
    snapshot.end();
    EXPECT_EQ(sectionValues(), 20u);
    EXPECT_EQ(readText(kSection, "w1-19"), "1");
    snapshot.end();   // a second end does nothing
    EXPECT_EQ(sectionValues(), 20u);
}

// The writer saves a tree of 200 values in one batch round after round; a snapshot held
// across several of its rounds reads one round throughout, and the writer goes on.
TEST_F(RegistrySnapshotTest, OneConsistentStateWhileAnotherProgramSavesRoundAfterRound) {
    const auto ready = parlune::test::freshFolder("snapshot-save") / "ready";
    const pid_t writer = startWriter({"save", ready.string()});
    ASSERT_GT(writer, 0);
    for (int i = 0; i < 3000 && !std::filesystem::exists(ready); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the writer never completed a save";

    std::string completed;
    std::string tree;
    bool progressed = false;
    {
        RegistrySnapshot snapshot;
        ASSERT_EQ(snapshot.started(), ERROR_SUCCESS);
        completed = readText("Software\\Crash", "Completed");
        tree = readText("Software\\Crash\\Tree", "V0");
        ASSERT_NE(tree, "<none>");
        // Until a fresh program reads a later round than the snapshot shows.
        const auto until = std::chrono::steady_clock::now() + kWriterLimit;
        while (!progressed && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 200; ++i)
                ASSERT_EQ(readText("Software\\Crash\\Tree", "V" + std::to_string(i)), tree) << i;
            ASSERT_EQ(readText("Software\\Crash", "Completed"), completed);
            progressed = runWriter({"expect", "Software\\Crash", "Completed", completed}) == 1;
        }
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(readText("Software\\Crash\\Tree", "V" + std::to_string(i)), tree) << i;
    }
    ::kill(writer, SIGKILL);
    parlune::test::waitExit(writer);
    EXPECT_TRUE(progressed) << "the writer made no progress while the snapshot was open";
    EXPECT_NE(readText("Software\\Crash", "Completed"), completed);
}

// A write inside the snapshot after another program committed: the snapshot cannot simply
// turn into a write, yet the write must neither fail nor wait.
TEST_F(RegistrySnapshotTest, WriteInsideASnapshotSucceedsAndRenewsIt) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Own", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "A", "1"), ERROR_SUCCESS);
    RegistrySnapshot snapshot;
    EXPECT_EQ(queryText(k.h, "A"), "1");
    ASSERT_EQ(appendElsewhere("2", 5), 0);
    EXPECT_EQ(sectionValues(), 0u);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(setText(k.h, "B", "2"), ERROR_SUCCESS);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(queryText(k.h, "B"), "2");
    EXPECT_EQ(sectionValues(), 5u);   // renewed: the other program's values show too
    EXPECT_EQ(runWriter({"expect", "Software\\Snapshot\\Own", "B", "2"}), 0) << "the write was not committed at once";

    // Renewed, it is a snapshot again.
    ASSERT_EQ(appendElsewhere("3", 5), 0);
    EXPECT_EQ(sectionValues(), 5u);
    Key created;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Own\\Child", &created.h), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(k.h, "A"), ERROR_SUCCESS);
    EXPECT_EQ(queryText(k.h, "A"), "<none>");
    EXPECT_EQ(sectionValues(), 10u);
    EXPECT_EQ(runWriter({"expect", "Software\\Snapshot\\Own", "A", "1"}), 2);
}

TEST_F(RegistrySnapshotTest, BatchInsideASnapshotCommitsAndTheSnapshotGoesOn) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Batch", &k.h), ERROR_SUCCESS);
    RegistrySnapshot snapshot;
    ASSERT_EQ(appendElsewhere("4", 3), 0);
    {
        RegistryBatch batch;
        ASSERT_EQ(setText(k.h, "X", "in batch"), ERROR_SUCCESS);
        ASSERT_EQ(setText(k.h, "Y", "also"), ERROR_SUCCESS);
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(runWriter({"expect", "Software\\Snapshot\\Batch", "Y", "also"}), 0);
    EXPECT_EQ(queryText(k.h, "X"), "in batch");
    EXPECT_EQ(sectionValues(), 3u);
    ASSERT_EQ(appendElsewhere("5", 3), 0);
    EXPECT_EQ(sectionValues(), 3u);
    snapshot.end();
    EXPECT_EQ(sectionValues(), 6u);
}

TEST_F(RegistrySnapshotTest, SnapshotInsideABatchReadsTheBatchesOwnWrites) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Outer", &k.h), ERROR_SUCCESS);
    {
        RegistryBatch batch;
        ASSERT_EQ(setText(k.h, "Z", "pending"), ERROR_SUCCESS);
        {
            RegistrySnapshot snapshot;
            EXPECT_EQ(snapshot.started(), ERROR_SUCCESS);
            EXPECT_EQ(queryText(k.h, "Z"), "pending");
            ASSERT_EQ(setText(k.h, "Z", "changed"), ERROR_SUCCESS);
        }
        EXPECT_EQ(runWriter({"expect", "Software\\Snapshot\\Outer", "Z", "changed"}), 2) << "committed before the batch ended";
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
    }
    EXPECT_EQ(runWriter({"expect", "Software\\Snapshot\\Outer", "Z", "changed"}), 0);
}

// The batch ends first, the snapshot begun inside it lives on as a snapshot of its own.
TEST_F(RegistrySnapshotTest, SnapshotOutlivingItsBatchKeepsAView) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Out", &k.h), ERROR_SUCCESS);
    auto batch = std::make_unique<RegistryBatch>();
    ASSERT_EQ(setText(k.h, "V", "1"), ERROR_SUCCESS);
    RegistrySnapshot snapshot;
    EXPECT_EQ(batch->commit(), ERROR_SUCCESS);
    batch.reset();
    ASSERT_EQ(appendElsewhere("6", 4), 0);
    EXPECT_EQ(sectionValues(), 0u);
    EXPECT_EQ(queryText(k.h, "V"), "1");
    snapshot.end();
    EXPECT_EQ(sectionValues(), 4u);
}

TEST_F(RegistrySnapshotTest, NestedSnapshotsEndTheViewOnlyAtTheOutermost) {
    RegistrySnapshot outer;
    {
        RegistrySnapshot inner;
        EXPECT_EQ(inner.started(), ERROR_SUCCESS);
        ASSERT_EQ(appendElsewhere("7", 2), 0);
        EXPECT_EQ(sectionValues(), 0u);
    }
    ASSERT_EQ(appendElsewhere("8", 2), 0);
    EXPECT_EQ(sectionValues(), 0u);
    outer.end();
    EXPECT_EQ(sectionValues(), 4u);
}

// Inside a snapshot values are answered from what it read of their key: every query
// answers exactly as outside one (letter case, sizes, too small a buffer, absent values).
TEST_F(RegistrySnapshotTest, QueriesAnswerAlikeInsideAndOutsideASnapshot) {
    Key k;
    Key other;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Answers", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Other", &other.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "PictureName1", "/p/one.jpg"), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Empty", ""), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "\xC3\x84rger", "upper umlaut"), ERROR_SUCCESS);
    ASSERT_EQ(setText(other.h, "PictureName1", "/p/other.jpg"), ERROR_SUCCESS);
    const std::uint8_t dword[4] = {1, 2, 3, 4};
    ASSERT_EQ(RegSetValueEx(k.h, "Number", REG_DWORD, dword, 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k.h, "Nothing", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // Values too large to be held in the snapshot's memory are read when asked for.
    const std::string large(5000, 'L');
    ASSERT_EQ(setText(k.h, "Large", large), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Edge", std::string(4096, 'E')), ERROR_SUCCESS);

    struct Query {
        HKEY key;
        const char* name;
        DWORD room;   // 0: size only
    };
    const Query queries[] = {
        {k.h, "PictureName1", 64}, {k.h, "picturename1", 64}, {k.h, "PICTURENAME1", 11}, {k.h, "PictureName1", 10},
        {k.h, "PictureName1", 0},  {k.h, "Empty", 1},         {k.h, "Empty", 0},         {k.h, "\xC3\x84RGER", 64},
        {k.h, "\xC3\xA4rger", 64},   {k.h, "Number", 4},       {k.h, "number", 3},        {k.h, "Nothing", 8},
        {k.h, "Absent", 64},       {k.h, "", 64},            {other.h, "PictureName1", 64}, {other.h, "Number", 4},
        {k.h, "LARGE", 5001},      {k.h, "Large", 5000},     {k.h, "Large", 0},         {k.h, "edge", 4097},
        {k.h, "Edge", 4096},
    };
    auto answers = [&] {
        std::vector<std::string> all;
        for (const Query& q : queries) {
            std::vector<std::uint8_t> buffer(q.room + 1, 0xEE);
            DWORD type = 99;
            DWORD size = q.room;
            const LONG rc = RegQueryValueEx(q.key, q.name, &type, q.room ? buffer.data() : nullptr, &size);
            all.push_back(std::to_string(rc) + " " + std::to_string(type) + " " + std::to_string(size) + " " +
                          std::string(buffer.begin(), buffer.end()));
        }
        return all;
    };
    const auto outside = answers();
    RegistrySnapshot snapshot;
    const auto inside = answers();
    const auto again = answers();
    for (std::size_t i = 0; i < std::size(queries); ++i) {
        SCOPED_TRACE(queries[i].name);
        EXPECT_EQ(inside[i], outside[i]);
        EXPECT_EQ(again[i], outside[i]);
    }
}

// A snapshot of a data root that was left ends without touching the new root's snapshot.
TEST_F(RegistrySnapshotTest, SnapshotOfAnEarlierRootLeavesTheNewRootsOneAlone) {
    const std::string root = std::getenv("PARLUNE_ROOT");
    auto old = std::make_unique<RegistrySnapshot>();
    ::setenv("PARLUNE_ROOT", parlune::test::freshFolder("snapshot-root").c_str(), 1);
    {
        Key section;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSection, &section.h), ERROR_SUCCESS);
    }
    RegistrySnapshot current;
    old.reset();
    ASSERT_EQ(appendElsewhere("9", 3), 0);
    EXPECT_EQ(sectionValues(), 0u);
    current.end();
    EXPECT_EQ(sectionValues(), 3u);
    ::setenv("PARLUNE_ROOT", root.c_str(), 1);
}

}  // namespace

namespace {

// Keys looked up inside a snapshot are remembered there: a key missing at first and made
// by this process inside the snapshot opens after, in any spelling; one another program
// makes meanwhile shows only after the snapshot.
TEST_F(RegistrySnapshotTest, KeysLookedUpInsideASnapshotFollowItsOwnWrites) {
    RegistrySnapshot snapshot;
    Key missing;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Later", 0, KEY_READ, &missing.h), ERROR_FILE_NOT_FOUND);
    Key made;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Later", &made.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(made.h, "V", "made"), ERROR_SUCCESS);
    Key again;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\snapshot\\LATER", 0, KEY_READ, &again.h), ERROR_SUCCESS);
    EXPECT_EQ(queryText(again.h, "v"), "made");
    Key twice;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Snapshot\\Later", 0, KEY_READ, &twice.h), ERROR_SUCCESS);

    // The other program's section key did not exist when this snapshot last began.
    ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, kSection), ERROR_SUCCESS);
    Key gone;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &gone.h), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(appendElsewhere("1", 1), 0);
    Key stillGone;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &stillGone.h), ERROR_FILE_NOT_FOUND);
    snapshot.end();
    EXPECT_EQ(sectionValues(), 1u);
}

}  // namespace

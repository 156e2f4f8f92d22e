// The raw registry calls: keys and values, letter case, sizes, handles, seeding.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/tests/RegistryTestKeys.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::test::Key;
using parlune::test::setText;

// Reads a value as text with two queries: the first, with no buffer, only learns the size, and the
// second reads into a string of exactly that size. The last byte is then dropped as the
// terminating zero, so a 7-byte "abcdef" value comes back as "abcdef"; a size of 0 gives an empty
// string. When the value cannot be read, the text is empty and only *result tells that apart from
// a stored empty text.
std::string queryText(HKEY key, const std::string& name, LONG* result = nullptr) {
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = RegQueryValueEx(key, name, &type, nullptr, &size);
    std::string text;
    if (rc == ERROR_SUCCESS) {
        text.resize(size);
        rc = RegQueryValueEx(key, name, &type, reinterpret_cast<std::uint8_t*>(text.data()), &size);
        text.resize(size ? size - 1 : 0);
    }
    // Holds the code of the size query when that failed, otherwise the code of the read itself.
    if (result) *result = rc;
    return text;
}

// A folder for a root of its own that this process has never used: the registry keeps a
// root's database open, and says once why a root failed, by the root's name.
std::filesystem::path newRootFolder(const std::string& name) {
    // Counts calls in this process, so asking twice for the same name still gives two folders,
    // such as "garbage-root-1" and then "garbage-root-2".
    static int made = 0;
    return parlune::test::freshFolder(name + "-" + std::to_string(++made));
}

TEST(Registry, CreateSetQueryClose) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Test\\Section", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Name", "Value"), ERROR_SUCCESS);
    EXPECT_EQ(queryText(k.h, "Name"), "Value");

    Key again;
    // A leading backslash still reaches the same key, yet the handle is a new one.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software\\Test\\Section", 0, KEY_READ, &again.h), ERROR_SUCCESS);
    EXPECT_NE(again.h, k.h);
    EXPECT_EQ(queryText(again.h, "Name"), "Value");
    EXPECT_EQ(RegCloseKey(again.h), ERROR_SUCCESS);
    // The handle is gone after its first close, so a second close is refused.
    EXPECT_EQ(RegCloseKey(again.h), ERROR_INVALID_HANDLE);
    // Cleared so that the Key destructor does not close it a third time.
    again.h = 0;
}

TEST(Registry, OpenOfMissingKeyFailsAndCreatesNothing) {
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Missing\\Deeper", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // The failed open of the deeper path did not create its parent on the way.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // A failed open leaves the output handle as it was.
    EXPECT_EQ(h, 0u);
}

TEST(Registry, NamesIgnoreCaseAndKeepFirstSpelling) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\MixedCase", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "FastWallPaperChange", "True"), ERROR_SUCCESS);
    // The second spelling changes the existing value rather than adding one.
    ASSERT_EQ(setText(k.h, "fastwallpaperchange", "False"), ERROR_SUCCESS);
    EXPECT_EQ(queryText(k.h, "FASTWALLPAPERCHANGE"), "False");

    Key other;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\mixedcase", 0, KEY_READ, &other.h), ERROR_SUCCESS);
    std::vector<std::string> names;
    ASSERT_EQ(RegEnumValueNames(other.h, &names), ERROR_SUCCESS);
    // The enumeration shows the spelling the value was first written with, not the later one.
    EXPECT_EQ(names, std::vector<std::string>{"FastWallPaperChange"});
    ASSERT_EQ(RegEnumKeyNames(HKEY_CURRENT_USER, &names), ERROR_SUCCESS);
    std::vector<std::string> sub;
    Key software;
    // The key was created as "Software", opened here in lower case.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &software.h), ERROR_SUCCESS);
    ASSERT_EQ(RegEnumKeyNames(software.h, &sub), ERROR_SUCCESS);
    // The subkey is listed as "MixedCase", its spelling at creation, even though this key and the
    // lookups used other cases.
    EXPECT_NE(std::find(sub.begin(), sub.end(), "MixedCase"), sub.end());
}

TEST(Registry, UnicodeNamesAreStoredAsWritten) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Ünïcode Gruppe", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Beschreibung", "Straße am Meer"), ERROR_SUCCESS);
    Key again;
    // Only ASCII letters differ in case from the created name; the non-ASCII letters are spelled
    // the same.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\Ünïcode gruppe", 0, KEY_READ, &again.h), ERROR_SUCCESS);
    EXPECT_EQ(queryText(again.h, "beschreibung"), "Straße am Meer");
}

TEST(Registry, HivesAreSeparate) {
    Key user, machine;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Both", &user.h), ERROR_SUCCESS);
    // The same path under the two hives names two separate keys.
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Both", &machine.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(user.h, "Where", "user"), ERROR_SUCCESS);
    ASSERT_EQ(setText(machine.h, "Where", "machine"), ERROR_SUCCESS);
    EXPECT_EQ(queryText(user.h, "Where"), "user");
    EXPECT_EQ(queryText(machine.h, "Where"), "machine");
}

TEST(Registry, QuerySizesAndTypes) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Sizes", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Text", "abcdef"), ERROR_SUCCESS);
    const std::uint8_t dword[4] = {0x78, 0x56, 0x34, 0x12};
    ASSERT_EQ(RegSetValueEx(k.h, "Number", REG_DWORD, dword, 4), ERROR_SUCCESS);
    const std::uint8_t blob[3] = {0, 1, 0};
    ASSERT_EQ(RegSetValueEx(k.h, "Blob", REG_BINARY, blob, 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(k.h, "Empty", REG_BINARY, nullptr, 0), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    ASSERT_EQ(RegQueryValueEx(k.h, "Text", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // Text is stored with its zero, so "abcdef" reports 7 bytes.
    EXPECT_EQ(size, 7u);   // with its terminating zero

    // Too small: nothing copied, the full size reported.
    std::uint8_t buffer[8];
    // The fill shows whether anything was copied into the buffer.
    std::memset(buffer, 0xAA, sizeof buffer);
    // One byte short of the 7 the value needs.
    size = 6;
    EXPECT_EQ(RegQueryValueEx(k.h, "Text", &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(buffer[0], 0xAA);

    // Each query first puts the buffer's room back into size, because the previous call overwrote
    // it with a value's length.
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueEx(k.h, "Number", &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(buffer, dword, 4), 0);

    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueEx(k.h, "Blob", &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(buffer, blob, 3), 0);

    size = sizeof buffer;
    // A zero-length binary value succeeds and reports size 0.
    ASSERT_EQ(RegQueryValueEx(k.h, "Empty", &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 0u);

    EXPECT_EQ(RegQueryValueEx(k.h, "Absent", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size to tell its room is refused.
    EXPECT_EQ(RegQueryValueEx(k.h, "Text", &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Registry, RejectsMalformedWrites) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Bad", &k.h), ERROR_SUCCESS);
    const std::uint8_t two[2] = {1, 2};
    // A REG_DWORD needs exactly 4 bytes; 2 are refused.
    EXPECT_EQ(RegSetValueEx(k.h, "Short", REG_DWORD, two, 2), ERROR_INVALID_PARAMETER);
    // A nonzero length with no data is refused.
    EXPECT_EQ(RegSetValueEx(k.h, "Null", REG_BINARY, nullptr, 5), ERROR_INVALID_PARAMETER);
    HKEY h = 0;
    // A path whose one part is 300 characters long is refused.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\" + std::string(300, 'x'), &h), ERROR_INVALID_PARAMETER);
    // Creating without a place for the handle is refused.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Bad", nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Registry, UnknownHandlesAreRefused) {
    // A number never handed out as a handle; every call below refuses it, closing included.
    const HKEY bogus = 0x12345;
    HKEY h = 0;
    DWORD size = 0;
    EXPECT_EQ(RegOpenKeyEx(bogus, "x", 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCreateKeyEx(bogus, "x", &h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(bogus, "x", nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(setText(bogus, "x", "y"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValue(bogus, "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey(bogus, "x"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    // A zero handle is refused as well.
    EXPECT_EQ(RegCloseKey(0), ERROR_INVALID_HANDLE);
}

TEST(Registry, DeleteValueAndKey) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Doomed\\Child\\Grandchild", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Deep", "1"), ERROR_SUCCESS);
    Key parent;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Doomed", 0, KEY_ALL_ACCESS, &parent.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(parent.h, "Top", "1"), ERROR_SUCCESS);
    // Deleting takes the name in any case; after that the value is gone under its own spelling
    // too.
    EXPECT_EQ(RegDeleteValue(parent.h, "TOP"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValue(parent.h, "Top"), ERROR_FILE_NOT_FOUND);

    // Deleting a key takes its whole subtree with it, here Child and Grandchild, and matches the
    // path regardless of case.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "software\\doomed"), ERROR_SUCCESS);
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Doomed\\Child", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // A handle to a deleted key finds nothing and cannot write into the void.
    LONG rc = 0;
    // The handle opened on Grandchild before the delete now finds no values.
    queryText(k.h, "Deep", &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
    // Writes through that handle report the key as deleted instead of recreating it.
    EXPECT_EQ(setText(k.h, "Orphan", "1"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(k.h, "Below", &h), ERROR_KEY_DELETED);
    // Re-creating the path gives an empty key: nothing of the old tree came back.
    Key fresh;
    // The same path is created again from nothing.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Doomed\\Child\\Grandchild", &fresh.h), ERROR_SUCCESS);
    queryText(fresh.h, "Deep", &rc);
    EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);

    // An empty subkey names the hive itself, which may not be deleted.
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\NotThere"), ERROR_FILE_NOT_FOUND);
}

TEST(Registry, MoveKeyRenamesMergesAndRefusesCycles) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Move\\Group5\\Sub", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "Inner", "i"), ERROR_SUCCESS);
    Key g5;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Move\\Group5", 0, KEY_ALL_ACCESS, &g5.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(g5.h, "Name", "five"), ERROR_SUCCESS);

    Key move;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Move", 0, KEY_ALL_ACCESS, &move.h), ERROR_SUCCESS);
    // Moving a key under one of its own descendants is refused.
    EXPECT_EQ(RegMoveKey(move.h, "Group5", "Group5\\Sub\\Below", true), ERROR_INVALID_PARAMETER);
    // A missing source is reported as not found, and no target is made.
    EXPECT_EQ(RegMoveKey(move.h, "Group9", "Group8", true), ERROR_FILE_NOT_FOUND);

    // With true the key is moved: the source disappears and its subtree, values included, appears
    // under the new name.
    ASSERT_EQ(RegMoveKey(move.h, "Group5", "Group4", true), ERROR_SUCCESS);
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyEx(move.h, "Group5", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    Key g4;
    ASSERT_EQ(RegOpenKeyEx(move.h, "Group4\\Sub", 0, KEY_READ, &g4.h), ERROR_SUCCESS);
    EXPECT_EQ(queryText(g4.h, "Inner"), "i");

    // Copy into an existing key merges: the source's values win, the target's others stay.
    Key g3;
    ASSERT_EQ(RegCreateKeyEx(move.h, "Group3", &g3.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(g3.h, "Name", "three"), ERROR_SUCCESS);
    ASSERT_EQ(setText(g3.h, "Extra", "kept"), ERROR_SUCCESS);
    // With false the key is copied into an existing one: its values overwrite those of the same
    // name, "three" becomes "five", while the target's others such as Extra remain.
    ASSERT_EQ(RegMoveKey(move.h, "Group4", "Group3", false), ERROR_SUCCESS);
    // The handle opened on Group3 before the copy reads the merged values.
    EXPECT_EQ(queryText(g3.h, "Name"), "five");
    EXPECT_EQ(queryText(g3.h, "Extra"), "kept");
    Key copied;
    ASSERT_EQ(RegOpenKeyEx(move.h, "Group3\\Sub", 0, KEY_READ, &copied.h), ERROR_SUCCESS);
    EXPECT_EQ(queryText(copied.h, "Inner"), "i");
    Key still;
    // A copy leaves the source in place.
    EXPECT_EQ(RegOpenKeyEx(move.h, "Group4\\Sub", 0, KEY_READ, &still.h), ERROR_SUCCESS);
}

TEST(Registry, BatchCommitsAtItsEnd) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Batch", &k.h), ERROR_SUCCESS);
    {
        RegistryBatch batch;
        {
            RegistryBatch inner;
            // A write inside two nested batches, committed by the inner one first.
            ASSERT_EQ(setText(k.h, "A", "1"), ERROR_SUCCESS);
            EXPECT_EQ(inner.commit(), ERROR_SUCCESS);
        }
        ASSERT_EQ(setText(k.h, "B", "2"), ERROR_SUCCESS);
        // Inside the outer batch, this process reads what it wrote.
        EXPECT_EQ(queryText(k.h, "A"), "1");   // this process sees its own batch
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
        // Committing a batch that has already been committed still reports success.
        EXPECT_EQ(batch.commit(), ERROR_SUCCESS);
    }
    // After the batch's scope the value is readable as stored.
    EXPECT_EQ(queryText(k.h, "B"), "2");
}

TEST(Registry, SeedsTheSystemValuesOnce) {
    // A root of its own, seeded at this first use and changed below.
    setenv("PARLUNE_ROOT", newRootFolder("seeded-root").c_str(), 1);
    const std::string home = std::getenv("HOME");
    Key shell;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                           KEY_READ, &shell.h),
              ERROR_SUCCESS);
    // The seeded folders come from the XDG_DATA_HOME, XDG_CONFIG_HOME and HOME variables of this
    // process.
    EXPECT_EQ(queryText(shell.h, "Programs"), std::string(std::getenv("XDG_DATA_HOME")) + "/applications");
    EXPECT_EQ(queryText(shell.h, "Startup"), std::string(std::getenv("XDG_CONFIG_HOME")) + "/autostart");
    EXPECT_EQ(queryText(shell.h, "Desktop"), home + "/Desktop");
    Key desktop;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &desktop.h), ERROR_SUCCESS);
    LONG rc = 0;
    // WallPaper exists as an empty text; rc tells it apart from an absent value, which would also
    // read as empty.
    EXPECT_EQ(queryText(desktop.h, "WallPaper", &rc), "");
    EXPECT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(queryText(desktop.h, "WallPaperStyle"), "0");
    EXPECT_EQ(queryText(desktop.h, "TileWallPaper"), "0");
    HKEY metrics = 0;
    // The key need not exist; if it does, MenuFont must not have been seeded into it.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop\\WindowMetrics", 0, KEY_READ, &metrics) == ERROR_SUCCESS) {
        queryText(metrics, "MenuFont", &rc);
        EXPECT_EQ(rc, ERROR_FILE_NOT_FOUND);
        RegCloseKey(metrics);
    }

    // A value the user changed is not seeded over when another root is used and left.
    ASSERT_EQ(setText(desktop.h, "WallPaperStyle", "2"), ERROR_SUCCESS);
    // Kept so the test can come back to this root after using another.
    const std::string root = std::getenv("PARLUNE_ROOT");
    setenv("PARLUNE_ROOT", parlune::test::freshFolder("other-root").c_str(), 1);
    Key otherDesktop;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &otherDesktop.h), ERROR_SUCCESS);
    // The other fresh root gets its own seeded "0"; the change made in the first root does not
    // show there.
    EXPECT_EQ(queryText(otherDesktop.h, "WallPaperStyle"), "0");
    setenv("PARLUNE_ROOT", root.c_str(), 1);
    Key back;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &back.h), ERROR_SUCCESS);
    // Back in the first root the "2" is still there: seeding did not write over it again.
    EXPECT_EQ(queryText(back.h, "WallPaperStyle"), "2");
}

TEST(Registry, ChangedRootForgetsHandlesOfTheOldOne) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Rooted", &k.h), ERROR_SUCCESS);
    ASSERT_EQ(setText(k.h, "V", "old"), ERROR_SUCCESS);
    // Once the root changes, keys of the old root are no longer found.
    setenv("PARLUNE_ROOT", parlune::test::freshFolder("second-root").c_str(), 1);
    HKEY h = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rooted", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
    // The handle from the old root is refused rather than writing into the new one.
    EXPECT_EQ(setText(k.h, "V", "new"), ERROR_INVALID_HANDLE);
    // Cleared so the Key destructor does not try to close the refused handle.
    k.h = 0;
}

TEST(Registry, DatabaseThatIsNotOneFailsCleanly) {
    const auto folder = newRootFolder("garbage-root");
    {
        FILE* f = std::fopen((folder / "registry.db").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const char junk[] = "this is not a database, not even close; it goes on for a while......";
        // Each write includes the string's zero, 69 bytes, so the file holds 6900 bytes of text
        // that is not a database.
        for (int i = 0; i < 100; ++i) std::fwrite(junk, 1, sizeof junk, f);
        std::fclose(f);
    }
    // The root in use before; it is restored below to show the failure stays with the damaged
    // root.
    const std::string sound = std::getenv("PARLUNE_ROOT");
    setenv("PARLUNE_ROOT", folder.c_str(), 1);
    HKEY h = 0;
    // The damaged database makes both a create and a query fail rather than succeed on an empty
    // store.
    EXPECT_NE(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\X", &h), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_NE(RegQueryValueEx(HKEY_CURRENT_USER, "x", nullptr, nullptr, &size), ERROR_SUCCESS);
    // 6900 bytes still there: the file was neither emptied nor replaced.
    EXPECT_GT(std::filesystem::file_size(folder / "registry.db"), 6000u);   // left as it was

    // The log says so once, naming the file, however often the store is tried again.
    std::ifstream log(folder / "parlune.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (line.find("Cannot open the registry database") != std::string::npos) lines.push_back(line);
    // Exactly one line, although the create and the query each tried the store.
    ASSERT_EQ(lines.size(), 1u);
    // The line gives the error level and the database's full path in quotes.
    EXPECT_NE(lines[0].find(" error: Cannot open the registry database \"" + (folder / "registry.db").string() + "\": "),
              std::string::npos) << lines[0];

    // The failure stays with that root: a sound one is used again at once.
    setenv("PARLUNE_ROOT", sound.c_str(), 1);
    Key k;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\AfterTheDamagedRoot", &k.h), ERROR_SUCCESS);
    EXPECT_EQ(setText(k.h, "V", "kept"), ERROR_SUCCESS);
}

}  // namespace

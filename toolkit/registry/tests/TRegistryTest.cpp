// The registry object: opening keys absolutely and relatively, the current path, text
// and integer values, and the key operations the settings store relies on.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/registry/TRegistry.h"

namespace {

// Absolute, and ending in a separator, so tests can append a key name directly.
const std::string SettingsKey = "\\Software\\VB and VBA Program Settings\\Parlune\\";
// The same path as CurrentPath reports it: without the leading separator.
const std::string SettingsPath = "Software\\VB and VBA Program Settings\\Parlune\\";

TEST(TRegistry, AbsoluteOpenReportsPathWithoutLeadingSeparator) {
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.CurrentPath(), "");
    // canCreate is true, so the key is made on the first run and the test does not depend on
    // existing data.
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Properties", true));
    EXPECT_EQ(reg.CurrentPath(), SettingsPath + "Properties");
    EXPECT_NE(reg.CurrentKey(), 0u);

    // A relative name is appended to the current path with one separator between them.
    ASSERT_TRUE(reg.OpenKey("Inner\\Deeper", true));
    EXPECT_EQ(reg.CurrentPath(), SettingsPath + "Properties\\Inner\\Deeper");
    // An absolute name replaces the whole path instead of extending it.
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    EXPECT_EQ(reg.CurrentPath(), "Software");
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_EQ(reg.CurrentKey(), 0u);
}

TEST(TRegistry, FailedOpenKeepsTheCurrentKey) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Data", true));
    reg.WriteString("Complete", "False");
    const HKEY before = reg.CurrentKey();
    // These three opens miss in three ways: absolute without create, relative beneath the current
    // key, and read-only.
    EXPECT_FALSE(reg.OpenKey(SettingsKey + "Nowhere", false));
    EXPECT_FALSE(reg.OpenKey("Relative\\Nowhere", false));
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Also\\Nowhere"));
    EXPECT_EQ(reg.CurrentKey(), before);
    EXPECT_EQ(reg.CurrentPath(), SettingsPath + "Data");
    EXPECT_EQ(reg.ReadString("Complete"), "False");
    EXPECT_FALSE(reg.KeyExists(SettingsKey + "Nowhere"));   // nothing was created on the way
}

TEST(TRegistry, StringsAndIntegers) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Properties", true));
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_FALSE(reg.ValueExists("Missing"));
    EXPECT_EQ(reg.GetDataType("Missing"), TRegDataType::rdUnknown);

    reg.WriteString("ChangeInterval", "15");
    reg.WriteString("Empty", "");
    // Value names match regardless of case, in queries and reads alike.
    EXPECT_TRUE(reg.ValueExists("changeinterval"));
    EXPECT_EQ(reg.ReadString("CHANGEINTERVAL"), "15");
    EXPECT_TRUE(reg.ValueExists("Empty"));
    EXPECT_EQ(reg.ReadString("Empty"), "");
    EXPECT_EQ(reg.GetDataType("Empty"), TRegDataType::rdString);
    // 5000 characters, well beyond any short-text path, to check that long text comes back whole.
    const std::string longText(5000, 'p');
    reg.WriteString("Long", longText);
    EXPECT_EQ(reg.ReadString("Long"), longText);

    // A negative number makes the round trip through the unsigned little-endian bytes.
    reg.WriteInteger("ParluneHandle", -2);
    EXPECT_EQ(reg.ReadInteger("ParluneHandle"), -2);
    EXPECT_EQ(reg.GetDataType("ParluneHandle"), TRegDataType::rdInteger);
    // A type mismatch raises in both directions: integer read as text, and text read as integer.
    EXPECT_THROW(reg.ReadString("ParluneHandle"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("ChangeInterval"), ERegistryException);
    // An absent integer raises, unlike the absent text read above, which gave an empty string.
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);

    EXPECT_TRUE(reg.DeleteValue("ChangeInterval"));
    // The value is already gone, so the second delete reports failure.
    EXPECT_FALSE(reg.DeleteValue("ChangeInterval"));
    EXPECT_EQ(reg.ReadString("ChangeInterval"), "");
}

// Short texts are read in one query into a fixed buffer, longer ones after asking their
// size: every length around that buffer's comes back whole, and text stops at a zero.
TEST(TRegistry, TextsOfEveryLengthAroundTheReadBufferComeBackWhole) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Lengths", true));
    for (std::size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 511u, 512u, 513u}) {
        SCOPED_TRACE(length);
        std::string text(length, 'x');
        // A cycling alphabet, so a shifted, truncated or repeated read would not match.
        for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
        reg.WriteString("Text", text);
        EXPECT_EQ(reg.ReadString("text"), text);
    }
    const std::uint8_t inner[] = {'a', 'b', 0, 'c', 'd'};
    // The value is written raw, so the embedded zero reaches the store; the read stops at it and
    // gives "ab".
    ASSERT_EQ(RegSetValueEx(reg.CurrentKey(), "Inner", REG_SZ, inner, sizeof inner), ERROR_SUCCESS);
    EXPECT_EQ(reg.ReadString("Inner"), "ab");
    std::string longInner(600, 'q');
    // The zero sits at 400, so the cut happens in text longer than those of the short cases.
    longInner[400] = '\0';
    ASSERT_EQ(RegSetValueEx(reg.CurrentKey(), "LongInner", REG_SZ, reinterpret_cast<const std::uint8_t*>(longInner.data()),
                            static_cast<DWORD>(longInner.size())),
              ERROR_SUCCESS);
    EXPECT_EQ(reg.ReadString("LongInner"), std::string(400, 'q'));
    // A 300-byte binary value must be refused as text, not returned as bytes.
    const std::uint8_t binary[300] = {};
    ASSERT_EQ(RegSetValueEx(reg.CurrentKey(), "Binary", REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);
    EXPECT_THROW(reg.ReadString("Binary"), ERegistryException);
}

// reg keeps its handle open while other deletes the key beneath it, so both kinds of write must
// raise.
TEST(TRegistry, WriteIntoDeletedKeyRaises) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Gone", true));
    TRegistry other;
    ASSERT_TRUE(other.DeleteKey(SettingsKey + "Gone"));
    EXPECT_THROW(reg.WriteString("X", "y"), ERegistryException);
    EXPECT_THROW(reg.WriteInteger("X", 1), ERegistryException);
}

TEST(TRegistry, CreateKeyExistsAndDeleteIsRecursive) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Group Details", true));
    // Every missing key along the path is created, not only the last one.
    ASSERT_TRUE(reg.CreateKey(SettingsKey + "Group1\\Nested\\More"));
    EXPECT_EQ(reg.CurrentPath(), SettingsPath + "Group Details");   // the current key stays
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Group1\\Nested", false));
    reg.WriteString("Deep", "1");
    ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
    EXPECT_TRUE(reg.KeyExists("Group1"));
    // Key names match regardless of case, across several levels.
    EXPECT_TRUE(reg.KeyExists("GROUP1\\nested\\more"));
    EXPECT_TRUE(reg.KeyExists(SettingsKey + "Group1"));

    // A relative name deleted from the current key; the subtree, with the value "Deep", goes with
    // it.
    EXPECT_TRUE(reg.DeleteKey("Group1"));
    EXPECT_FALSE(reg.KeyExists("Group1"));
    EXPECT_FALSE(reg.KeyExists(SettingsKey + "Group1\\Nested"));
    EXPECT_FALSE(reg.DeleteKey("Group1"));
    // An empty name is refused rather than deleting the current key.
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_TRUE(reg.KeyExists("Group Details"));
}

TEST(TRegistry, MoveKeyCarriesValuesAndSubkeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Group5\\Sub", true));
    reg.WriteString("Inner", "deep");
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Group5", false));
    reg.WriteString("Name", "Five");
    reg.WriteString("PictureName1", "/pictures/a.jpg");

    ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
    // Both names relative to SettingsKey, with the source removed.
    reg.MoveKey("Group5", "Group4", true);
    EXPECT_FALSE(reg.KeyExists("Group5"));
    ASSERT_TRUE(reg.OpenKey("Group4", false));
    EXPECT_EQ(reg.ReadString("Name"), "Five");
    EXPECT_EQ(reg.ReadString("PictureName1"), "/pictures/a.jpg");
    ASSERT_TRUE(reg.OpenKey("Sub", false));
    EXPECT_EQ(reg.ReadString("Inner"), "deep");

    // Without deleting, the source stays and the copy is independent of it.
    ASSERT_TRUE(reg.OpenKey(SettingsKey, false));
    // A relative source and an absolute target take the branch that resolves both from the root.
    reg.MoveKey("Group4", SettingsKey + "Group7", false);
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Group7\\Sub", false));
    // Changing the copy must leave the source's value untouched.
    reg.WriteString("Inner", "changed");
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Group4\\Sub", false));
    EXPECT_EQ(reg.ReadString("Inner"), "deep");
}

TEST(TRegistry, KeyAndValueNames) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(SettingsKey + "Names", true));
    reg.WriteString("Zeta", "1");
    reg.WriteString("alpha", "2");
    reg.WriteInteger("Mid", 3);
    ASSERT_TRUE(reg.CreateKey("Group2"));
    ASSERT_TRUE(reg.CreateKey("group10"));
    // Value names, including the integer one, come back sorted without regard to case.
    EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
    // Sorting compares character by character, ignoring case, so "group10" precedes "Group2"
    // because '1' sorts before '2'.
    EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"group10", "Group2"}));
}

TEST(TRegistry, RootKeyChoosesTheHive) {
    TRegistry machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey("\\Software\\Kestrum\\Parlune", true));
    machine.WriteString("InstalledDir", "/home/u/.local/lib/parlune");
    TRegistry user;
    // A default object's root is HKEY_CURRENT_USER, so a key written under the machine root is not
    // seen there.
    EXPECT_FALSE(user.KeyExists("\\Software\\Kestrum\\Parlune"));
    user.SetRootKey(HKEY_LOCAL_MACHINE);
    // The path differs from the one written only in case, so the match ignores case.
    ASSERT_TRUE(user.OpenKeyReadOnly("\\SOFTWARE\\Kestrum\\Parlune"));
    EXPECT_EQ(user.ReadString("InstalledDir"), "/home/u/.local/lib/parlune");
    // Changing the root closes the key opened under the old one.
    user.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_EQ(user.CurrentPath(), "");
    EXPECT_EQ(user.CurrentKey(), 0u);
}

}  // namespace

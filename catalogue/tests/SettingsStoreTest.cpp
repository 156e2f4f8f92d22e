// The settings accessors: how absent, odd and non-text values read, which reads create
// a section, what the writers store, and the section moves the catalogue relies on.
#include "catalogue/tests/SettingsFixture.h"

namespace {
// Section for the tests that need no particular section name.
const char kSection[] = "Properties";
}

// Every case starts from a target of 99, so a 0 result shows the reader wrote 0 rather than
// leaving the target alone. "2147483648", one past the 32-bit maximum, reads as 0, like "12a". An
// absent value returns false and keeps 99.
TEST_F(SettingsTest, GetSettingIntReadsDecimalOrZero) {
    struct Case { const char* text; int value; };
    const Case cases[] = {{"42", 42}, {"-7", -7}, {"12a", 0}, {"", 0}, {"abc", 0}, {"2147483648", 0}};
    for (const auto& c : cases) {
        rawWrite(kSection, "Number", c.text);
        int target = 99;
        EXPECT_TRUE(GetSettingInt("Number", kSection, target)) << c.text;
        EXPECT_EQ(target, c.value) << c.text;
    }
    int target = 99;
    EXPECT_FALSE(GetSettingInt("Absent", kSection, target));
    EXPECT_EQ(target, 99);
}

// The comparison ignores case but not spaces: "True " with a trailing space is false, as are "1"
// and "yes". Each target starts at the opposite value, so every case shows a write.
TEST_F(SettingsTest, GetSettingBoolIsTrueOnlyForTheWordTrue) {
    struct Case { const char* text; bool value; };
    const Case cases[] = {{"True", true}, {"TRUE", true}, {"true", true}, {"tRuE", true},
                          {"1", false}, {"False", false}, {"yes", false}, {"", false}, {"True ", false}};
    for (const auto& c : cases) {
        rawWrite(kSection, "Flag", c.text);
        bool target = !c.value;
        EXPECT_TRUE(GetSettingBool("Flag", kSection, target)) << c.text;
        EXPECT_EQ(target, c.value) << c.text;
    }
}

// A bool read from a missing section creates that section but leaves the target unchanged; both
// starting values are checked.
TEST_F(SettingsTest, GetSettingBoolOnAbsentValueKeepsTargetAndCreatesSection) {
    ASSERT_FALSE(sectionExists("ScreenSaver"));
    for (const bool before : {true, false}) {
        bool target = before;
        EXPECT_FALSE(GetSettingBool("Absent", "ScreenSaver", target));
        EXPECT_EQ(target, before);
    }
    EXPECT_TRUE(sectionExists("ScreenSaver"));
}

TEST_F(SettingsTest, ReadsFromAMissingSectionFindNothingAndCreateNothing) {
    // The registry object stands on a section that has the value; a read of the same
    // name from a section that does not exist must not find it there.
    rawWrite(kSection, "Shared", "17");
    // This read leaves SettingsRegistry standing on Properties, where "Shared" exists, before the
    // reads from Group9.
    EXPECT_EQ(GetSetting("Shared", kSection), "17");
    int target = 5;
    EXPECT_FALSE(GetSettingInt("Shared", "Group9", target));
    EXPECT_EQ(target, 5);
    EXPECT_EQ(GetSetting("Shared", "Group9"), "");
    // Unlike the bool read in the test above, these reads leave no Group9 section behind.
    EXPECT_FALSE(sectionExists("Group9"));
}

TEST_F(SettingsTest, GetSettingGivesTextOrEmpty) {
    rawWrite(kSection, "Path", "/home/u/My Pictures/");
    EXPECT_EQ(GetSetting("Path", kSection), "/home/u/My Pictures/");
    EXPECT_EQ(GetSetting("Absent", kSection), "");
}

// The value is stored as an integer, not as text. Each of the three readers must throw on it
// rather than give a default.
TEST_F(SettingsTest, NonTextValueRaises) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(sectionKey(kSection), true));
    reg.WriteInteger("Dword", 3);
    int target = 0;
    bool flag = false;
    EXPECT_THROW(GetSetting("Dword", kSection), ERegistryException);
    EXPECT_THROW(GetSettingInt("Dword", kSection, target), ERegistryException);
    EXPECT_THROW(GetSettingBool("Dword", kSection, flag), ERegistryException);
}

// SaveSettingBool stores "True" only for 1. Both 0 and 2 store "False".
TEST_F(SettingsTest, WritersCreateTheSectionAndStoreText) {
    SaveSetting("Name", "Group3", "Holidays");
    SaveSettingBool("A", "Group3", 1);
    SaveSettingBool("B", "Group3", 0);
    SaveSettingBool("C", "Group3", 2);   // only the byte 1 is true
    EXPECT_EQ(rawRead("Group3", "Name"), "Holidays");
    EXPECT_EQ(rawRead("Group3", "A"), "True");
    EXPECT_EQ(rawRead("Group3", "B"), "False");
    EXPECT_EQ(rawRead("Group3", "C"), "False");
}

// Each GetSetting goes to the store, so a write made through a second registry object between two
// reads is seen by the second read.
TEST_F(SettingsTest, NoCacheBetweenTheStoreAndOtherWriters) {
    SaveSetting("Complete", "Data", "False");
    EXPECT_EQ(GetSetting("Complete", "Data"), "False");
    rawWrite("Data", "Complete", "True");   // another program answers
    EXPECT_EQ(GetSetting("Complete", "Data"), "True");
}

// Paths that begin with a backslash are taken from the hive, not from the settings root. Before
// any write, the absent value reads as "".
TEST_F(SettingsTest, KeysOutsideTheRoot) {
    EXPECT_EQ(ReadRegString("\\Control Panel\\Desktop", "WallPaper"), "");
    WriteRegString("\\Control Panel\\Desktop", "WallPaper", "/home/u/.local/share/parlune/windows/Parlune.bmp");
    WriteRegString("\\Control Panel\\Desktop", "TileWallPaper", "0");
    EXPECT_EQ(ReadRegString("\\Control Panel\\Desktop", "WallPaper"), "/home/u/.local/share/parlune/windows/Parlune.bmp");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Control Panel\\Desktop"));
    EXPECT_EQ(reg.ReadString("TileWallPaper"), "0");
}

// Renaming onto an existing section changes neither section. Once Group4 is deleted, the move goes
// through and takes the values and the Extra subkey with it.
TEST_F(SettingsTest, RenameSectionOnlyIntoAFreeName) {
    SaveSetting("Name", "Group5", "Five");
    SaveSetting("Name", "Group4", "Four");
    RenameSection("Group5", "Group4");
    EXPECT_EQ(rawRead("Group5", "Name"), "Five");
    EXPECT_EQ(rawRead("Group4", "Name"), "Four");

    DeleteSection("Group4");
    SaveSetting("PictureName1", "Group5", "/p/a.jpg");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(sectionKey("Group5") + "\\Extra", true));
    reg.WriteString("Deep", "kept");
    RenameSection("Group5", "Group4");
    EXPECT_FALSE(sectionExists("Group5"));
    EXPECT_EQ(rawRead("Group4", "Name"), "Five");
    EXPECT_EQ(rawRead("Group4", "PictureName1"), "/p/a.jpg");
    EXPECT_EQ(rawRead("Group4\\Extra", "Deep"), "kept");
}

TEST_F(SettingsTest, WritesAfterARenameLandInTheNamedSection) {
    // The store stood on Group5 when it moved; the next write to Group5 must make a new
    // section, and the moved one must not change.
    SaveSetting("Name", "Group5", "Five");
    RenameSection("Group5", "Group4");
    SaveSetting("Name", "Group5", "New five");
    EXPECT_EQ(rawRead("Group5", "Name"), "New five");
    EXPECT_EQ(rawRead("Group4", "Name"), "Five");
    // Reading through the store also finds the moved value under its new name.
    EXPECT_EQ(GetSetting("Name", "Group4"), "Five");
}

// CreateSection makes the key but leaves the store on the settings root, as the CurrentPath check
// shows. DeleteSection also removes the Sub subkey that was opened under Group1.
TEST_F(SettingsTest, CreateAndDeleteSections) {
    CreateSection("Group1");
    EXPECT_TRUE(sectionExists("Group1"));
    EXPECT_EQ(SettingsRegistry->CurrentPath(), parlune::names::kSettingsRoot);
    SaveSetting("Name", "Group1", "One");
    ASSERT_TRUE(SettingsRegistry->OpenKey(sectionKey("Group1") + "\\Sub", true));
    DeleteSection("Group1");
    EXPECT_FALSE(sectionExists("Group1"));
    EXPECT_EQ(GetSetting("Name", "Group1"), "");

    // An empty name never stands for the whole tree.
    SaveSetting("CycleMethod", kSection, "1");
    // Neither call with an empty name may touch Properties; the read below checks that its value
    // is still there.
    DeleteSection("");
    RenameSection("", "Elsewhere");
    EXPECT_EQ(rawRead(kSection, "CycleMethod"), "1");
}

// With SettingsRegistry reset, both the reader and the writer must throw the registry exception.
TEST_F(SettingsTest, AccessorsNeedTheRegistryObject) {
    SettingsRegistry.reset();
    int target = 0;
    EXPECT_THROW(GetSettingInt("X", kSection, target), ERegistryException);
    EXPECT_THROW(SaveSetting("X", kSection, "1"), ERegistryException);
}

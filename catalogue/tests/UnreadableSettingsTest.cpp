// A settings value stored as another type than text (no program of the system writes one,
// but the store may hold one) no longer stops the load: the field keeps its default and
// the next save writes it as text.
#include <gtest/gtest.h>

#include "catalogue/Settings.h"
#include "catalogue/tests/SettingsFixture.h"

namespace {

class UnreadableSettings : public SettingsTest {
protected:
    void TearDown() override {
        Settings = TSettings {};
        SettingsTest::TearDown();
    }
    static void writeNumber(const std::string& section, const std::string& name, int value) {
        TRegistry raw;
        ASSERT_TRUE(raw.OpenKey(sectionKey(section), true));
        raw.WriteInteger(name, value);
    }
};

TEST_F(UnreadableSettings, KeepTheirDefaultsAndTheNextSaveWritesThemAsText) {
    rawWrite("Properties", "CycleMethod", "1");
    writeNumber("Properties", "ChangeInterval", 9);       // integer setting
    writeNumber("Properties", "Preview", 0);              // Boolean setting
    writeNumber("Properties", "PictureLoadPath", 1);      // text setting
    writeNumber("Properties", "SoftenFilter2", 5);        // filter cell
    writeNumber("ScreenSaver", "Password", 3);
    Settings = TSettings {};
    ASSERT_NO_THROW(LoadSettings());
    EXPECT_EQ(Settings.CycleMethod, 1);   // the readable ones are read
    EXPECT_EQ(Settings.ChangeInterval, 3);
    EXPECT_TRUE(Settings.Preview);
    EXPECT_EQ(Settings.SoftenFilter[1], 1);
    EXPECT_EQ(Settings.Password, "");
    SaveSettings();
    EXPECT_EQ(rawRead("Properties", "ChangeInterval"), "3");
    EXPECT_EQ(rawRead("Properties", "Preview"), "True");
    EXPECT_EQ(rawRead("Properties", "SoftenFilter2"), "1");
    EXPECT_EQ(rawRead("ScreenSaver", "Password"), "");
    ASSERT_NO_THROW(LoadSettings());
}

}  // namespace

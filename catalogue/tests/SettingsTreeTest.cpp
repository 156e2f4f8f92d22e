// The settings record against the tree: first-run defaults, odd stored texts, the repair
// after a damaged filter cell, the exact texts a save stores, and save-then-load.
#include <map>

#include "catalogue/CatalogueState.h"
#include "catalogue/Settings.h"
#include "catalogue/tests/SettingsFixture.h"
#include "catalogue/tests/UnusualSettings.h"
#include "platform/windows/Windows.h"

namespace {

// Tests the settings load and save against a settings store. Each test writes or reads stored
// texts directly through the fixture's rawWrite and rawRead, calls LoadSettings or SaveSettings,
// and checks the global Settings and CatalogueState records. SetUp puts both globals back to their
// defaults before every test, so a test sees only the values it stores itself and the values a
// load brings in.
class SettingsTreeTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Both records are globals shared with the code under test, so a test could otherwise
        // inherit an earlier test's values.
        Settings = TSettings();
        CatalogueState = TCatalogueState();
    }
};

// Builds a filter cell's value name, e.g. cell("SoftenFilter", 3) gives "SoftenFilter3". Cells are
// numbered from 1, so cell n holds array index n - 1.
std::string cell(const char* matrix, int n) { return matrix + std::to_string(n); }

}  // namespace

TEST_F(SettingsTreeTest, FirstRunKeepsDefaultsAndStoresNothing) {
    // Cleared so the checks below see only what the load filled in.
    VersionInfo = OSVERSIONINFO{};
    LoadSettings();
    // The load asks for the system's version first: the consumer platform line.
    EXPECT_EQ(VersionInfo.dwOSVersionInfoSize, 148u);
    EXPECT_EQ(VersionInfo.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
    TSettings expected;
    // The expected record is the defaults except the path, which this test expects to come back
    // empty.
    expected.PictureLoadPath = "";   // read as stored
    EXPECT_EQ(Settings, expected);
    // The load creates both sections but stores no value in them: no filter cell and no plain
    // setting.
    EXPECT_TRUE(sectionExists("Properties"));
    EXPECT_TRUE(sectionExists("ScreenSaver"));
    EXPECT_FALSE(rawRead("Properties", "SoftenFilter1"));
    EXPECT_FALSE(rawRead("Properties", "CycleMethod"));

    // The first save stores the default kernels, never zero matrices.
    SaveSettings();
    // Each stored cell must be the decimal text of the default at index n - 1.
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(rawRead("Properties", cell("SoftenFilter", n)), std::to_string(TSettings().SoftenFilter[n - 1]));
        EXPECT_EQ(rawRead("Properties", cell("SharpenFilter", n)), std::to_string(TSettings().SharpenFilter[n - 1]));
    }
}

TEST_F(SettingsTreeTest, DefaultsMatchTheStoredTree) {
    // The default path ends with a slash. It is replaced by a fixed text so the expected map can
    // name it.
    EXPECT_EQ(Settings.PictureLoadPath.back(), '/');
    Settings.PictureLoadPath = "/home/u/";
    SaveSettings();
    const std::map<std::string, std::string> properties = {
        {"CycleMethod", "2"}, {"SaveSettings", "True"}, {"Preview", "True"}, {"ChangeTimer", "True"},
        {"ChangeInterval", "3"}, {"DisableScreenSaver", "True"}, {"HotKeySuspend", "True"},
        {"SuspendModifier", "2"}, {"SuspendKeyCode", "120"}, {"ReverseCycleModifier", "2"},
        {"ReverseCycleKeyCode", "122"}, {"CycleModifier", "2"}, {"CycleKeyCode", "123"}, {"TipIndex", "0"},
        {"FavouritesCycleModifier", "2"}, {"FavouritesCycleKeyCode", "121"}, {"HotKeyCycle", "True"},
        {"HotKeyReverseCycle", "True"}, {"PictureLoadPath", "/home/u/"}, {"StartUpChange", "True"},
        {"SplashScreen", "True"}, {"DeletePictureConfirmation", "True"}, {"DeleteGroupConfirmation", "True"},
        {"AlphabeticalOrder", "True"}, {"HotKeyFavouritesCycle", "True"}, {"CycleFavouritesOnly", "False"},
        {"ManyBitBitmap", "True"}, {"ShowStatusBar", "True"}, {"ShowTipForm", "True"},
        {"PictureFileDelete", "False"}, {"ResampleImage", "True"}, {"FastJPEGPreview", "True"},
        {"NormalToolbarButtons", "False"}, {"HighQualityConversion", "True"}, {"ConvertTo8Bit", "True"},
        {"SendToRecycleBin", "True"}, {"FastWallpaperChange", "True"}, {"TransparentDesktopText", "False"},
        {"UseDesktopBackground", "True"}, {"DesktopTextBackgroundColour", "0"},
        {"DesktopTextForeColour", "16777215"}, {"ResampleFilterType", "1"},
        {"SoftenFilter1", "1"}, {"SoftenFilter5", "1"}, {"SoftenFilter10", "9"},
        {"SharpenFilter1", "0"}, {"SharpenFilter2", "-1"}, {"SharpenFilter5", "5"}, {"SharpenFilter10", "1"},
    };
    // Streaming the name makes a failure report which value differed.
    for (const auto& [name, text] : properties) EXPECT_EQ(rawRead("Properties", name), text) << name;
    const std::map<std::string, std::string> screenSaver = {
        {"DeactivateOnMouseMove", "True"}, {"EnabledGroupsOnly", "True"}, {"AllowHotKeys", "False"},
        {"ScreenSaverCycleInterval", "15"}, {"AnimationType", "12"}, {"AnimationSpeed", "2"},
        {"PasswordEnabled", "False"}, {"Password", ""}, {"StretchEffect", "False"}, {"BlendDissolveSpeed", "7"},
    };
    for (const auto& [name, text] : screenSaver) EXPECT_EQ(rawRead("ScreenSaver", name), text) << name;
    // The save also writes CatalogueState's counters into three more sections. All four are still
    // zero from SetUp.
    EXPECT_EQ(rawRead("WallPaper", "AppliedPicture"), "0");
    EXPECT_EQ(rawRead("WallPaper", "AppliedGroup"), "0");
    EXPECT_EQ(rawRead("Data", "NumberCycled"), "0");
    EXPECT_EQ(rawRead("Group Details", "NumberOfGroups"), "0");

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(sectionKey("Properties")));
    // The map above names 42 values that are not filter cells, and there are 20 cells (ten soften,
    // ten sharpen). The count therefore allows no stored value beyond those checked or written by
    // the loop.
    EXPECT_EQ(reg.GetValueNames().size(), 41u + 20u + 1u);
    ASSERT_TRUE(reg.OpenKeyReadOnly(sectionKey("ScreenSaver")));
    // As with Properties, all ten ScreenSaver values are the ones checked above.
    EXPECT_EQ(reg.GetValueNames().size(), 10u);
}

TEST_F(SettingsTreeTest, OddStoredTextsRead) {
    struct Case { const char* section; const char* name; const char* text; };
    const Case cases[] = {
        {"Properties", "CycleMethod", "abc"},   // not a number: 0
        {"Properties", "TipIndex", "-3"},       // negative: 0
        {"Properties", "Preview", "true"},      // any letter case: true
        {"Properties", "ChangeTimer", "1"},     // not the word: false
        {"ScreenSaver", "AllowHotKeys", "TRUE"},
        {"Properties", "DesktopTextForeColour", "255"},
        {"Properties", "SharpenFilter5", "-9"},
    };
    // All texts are stored before a single load, so one load reads every odd case.
    for (const auto& c : cases) rawWrite(c.section, c.name, c.text);
    LoadSettings();
    EXPECT_EQ(Settings.CycleMethod, 0);
    EXPECT_EQ(Settings.TipIndex, 0);
    EXPECT_TRUE(Settings.Preview);
    EXPECT_FALSE(Settings.ChangeTimer);
    EXPECT_TRUE(Settings.AllowHotKeys);
    EXPECT_EQ(Settings.DesktopTextForeColour, 255);
    EXPECT_EQ(Settings.SharpenFilter[4], -9);
    // A missing cell is not damage. It just keeps its default.
    EXPECT_EQ(Settings.SharpenFilter[3], -1);   // absent cell: default
    // Nothing was written back: a load never saves unless a filter cell is damaged.
    EXPECT_EQ(rawRead("Properties", "CycleMethod"), "abc");
    // No SoftenFilter cell was stored, and none appears after the load, so absent cells trigger no
    // save.
    EXPECT_FALSE(rawRead("Properties", "SoftenFilter1"));
}

// Cells 1 to 3 are readable, SoftenFilter4 is not, and cells 5 to 10 plus SharpenFilter4 hold
// readable texts.
TEST_F(SettingsTreeTest, DamagedFilterCellRepairsTheTree) {
    for (int n = 1; n <= 3; ++n) {
        rawWrite("Properties", cell("SoftenFilter", n), std::to_string(10 + n));
        rawWrite("Properties", cell("SharpenFilter", n), std::to_string(-20 - n));
    }
    rawWrite("Properties", "SoftenFilter4", "four");
    for (int n = 5; n <= 10; ++n) {
        rawWrite("Properties", cell("SoftenFilter", n), "33");
        rawWrite("Properties", cell("SharpenFilter", n), "44");
    }
    rawWrite("Properties", "SharpenFilter4", "44");
    rawWrite("Properties", "ResampleFilterType", "5");
    rawWrite("Properties", "CycleMethod", "1");

    LoadSettings();
    const TSettings defaults;
    for (int n = 1; n <= 10; ++n) {
        // The expected values show that reading stops at the damaged cell. For example, cell 5
        // held "33" and "44", but both arrays expect their defaults from cell 4 on. Cells 1 to 3
        // keep the stored 11..13 and -21..-23.
        const bool read = n <= 3;
        const int soften = read ? 10 + n : defaults.SoftenFilter[n - 1];
        const int sharpen = read ? -20 - n : defaults.SharpenFilter[n - 1];
        EXPECT_EQ(Settings.SoftenFilter[n - 1], soften) << n;
        EXPECT_EQ(Settings.SharpenFilter[n - 1], sharpen) << n;
        // After the load, the stored cells hold the repaired values, so the load itself saved the
        // record.
        EXPECT_EQ(rawRead("Properties", cell("SoftenFilter", n)), std::to_string(soften)) << n;
        EXPECT_EQ(rawRead("Properties", cell("SharpenFilter", n)), std::to_string(sharpen)) << n;
    }
    // The rest of the tree went out as loaded, the user's filter type included.
    EXPECT_EQ(rawRead("Properties", "CycleMethod"), "1");
    EXPECT_EQ(rawRead("Properties", "ResampleFilterType"), "5");
    EXPECT_EQ(Settings.ResampleFilterType, 5);
    // AnimationType was never stored before this load, so finding "12" shows the repair wrote the
    // whole record, not just the cells.
    EXPECT_EQ(rawRead("ScreenSaver", "AnimationType"), "12");
}

TEST_F(SettingsTreeTest, SaveThenLoadGivesBackEveryField) {
    const TSettings unusual = unusualSettings();
    Settings = unusual;
    CatalogueState.AppliedPicture = 399;
    CatalogueState.AppliedGroup = 250;
    CatalogueState.NumberCycled = 17;
    CatalogueState.NumberOfGroups = 250;
    // The save does not store CurrentGroup, so after the reload it is back to its default of 0.
    CatalogueState.CurrentGroup = 3;   // not part of the tree
    SaveSettings();
    // The colour is stored as plain decimal text.
    EXPECT_EQ(rawRead("Properties", "DesktopTextBackgroundColour"), "16777215");

    // Both records are reset first, so every matching field must have come from the load.
    Settings = TSettings();
    CatalogueState = TCatalogueState();
    LoadSettings();
    EXPECT_EQ(Settings, unusual);
    EXPECT_EQ(CatalogueState.AppliedPicture, 399);
    EXPECT_EQ(CatalogueState.AppliedGroup, 250);
    EXPECT_EQ(CatalogueState.NumberCycled, 17);
    EXPECT_EQ(CatalogueState.NumberOfGroups, 250);
    EXPECT_EQ(CatalogueState.CurrentGroup, 0);

    // And the defaults survive the same trip.
    Settings = TSettings();
    Settings.PictureLoadPath = "/home/u/";
    SaveSettings();
    // The snapshot is taken after the save. Settings is then set to the unusual record, so the
    // load must overwrite every field to pass.
    const TSettings saved = Settings;
    Settings = unusual;
    LoadSettings();
    EXPECT_EQ(Settings, saved);
}

TEST_F(SettingsTreeTest, GroupCountIsKeptWithinTheCatalogueLimit) {
    struct Case { const char* text; int count; };
    // The cases show the range of loaded counts. 251 and larger texts become MaxGroups, and
    // negative or non-numeric texts become 0.
    const Case cases[] = {{"7", 7}, {"250", 250}, {"251", MaxGroups}, {"100000", MaxGroups}, {"-4", 0}, {"x", 0}};
    // Nothing is reset between cases. Each case overwrites the stored count and loads again, so a
    // case sees only its own text.
    for (const auto& c : cases) {
        rawWrite("Group Details", "NumberOfGroups", c.text);
        LoadSettings();
        EXPECT_EQ(CatalogueState.NumberOfGroups, c.count) << c.text;
    }
}

namespace {

// The desktop's window tree of an Active Desktop, made by this test program.
class ActiveDesktop {
public:
    // Registers three window classes and builds a Progman window holding SHELLDLL_DefView, which
    // holds Internet Explorer_Server. This is the chain the load looks for.
    ActiveDesktop() {
        for (const char* name : {"Progman", "SHELLDLL_DefView", "Internet Explorer_Server"}) {
            WNDCLASS windowClass;
            windowClass.lpfnWndProc = DefWindowProc;
            windowClass.lpszClassName = name;
            RegisterClass(&windowClass);   // already registered by an earlier test: fine
        }
        m_desktop = CreateWindow("Progman", "Program Manager", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        const HWND view = CreateWindow("SHELLDLL_DefView", "", WS_CHILD, 0, 0, 0, 0, m_desktop, 0, 0, nullptr);
        CreateWindow("Internet Explorer_Server", "", WS_CHILD, 0, 0, 0, 0, view, 0, 0, nullptr);
    }
    // Destroying the top window also destroys its child windows, so the chain is gone once the
    // object goes.
    ~ActiveDesktop() { DestroyWindow(m_desktop); }
    // Copying is deleted so the top window is destroyed only once.
    ActiveDesktop(const ActiveDesktop&) = delete;
    ActiveDesktop& operator=(const ActiveDesktop&) = delete;

private:
    HWND m_desktop = 0;
};

}  // namespace

TEST_F(SettingsTreeTest, ActiveDesktopTurnsFastChangeOffForTheRunOnly) {
    rawWrite("Properties", "FastWallpaperChange", "True");
    {
        ActiveDesktop desktop;
        LoadSettings();
        EXPECT_FALSE(Settings.FastWallpaperChange);
        // The forced false applies to this run only. The stored text keeps the user's choice.
        EXPECT_EQ(rawRead("Properties", "FastWallpaperChange"), "True");
    }
    // The desktop object went out of scope above, so this load reads the stored True again.
    LoadSettings();
    EXPECT_TRUE(Settings.FastWallpaperChange);
}

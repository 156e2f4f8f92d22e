// The desktop icon caption colours: which list-view messages reach the desktop's icon
// list for each combination of the three settings, and the desktop colour taken over.
#include <gtest/gtest.h>

#include <vector>

#include "catalogue/Settings.h"
#include "catalogue/Wallpaper.h"
#include "catalogue/tests/SettingsFixture.h"
#include "platform/desktop/tests/StandInDesktop.h"
#include "platform/desktop/tests/DesktopRegistry.h"

namespace {

using parlune::test::ListMessage;
using parlune::test::StandInDesktop;

constexpr LPARAM kNone = static_cast<LPARAM>(CLR_NONE);
constexpr std::int32_t kFore = 0x00112233;
constexpr std::int32_t kStoredBack = 0x00445566;
constexpr DWORD kDesktop = 0x00A56E3A;  // "58 110 165"

class DesktopTextColours : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Settings = TSettings {};
        Settings.DesktopTextForeColour = kFore;
        Settings.DesktopTextBackgroundColour = kStoredBack;
        parlune::test::writeUserValue(kColorsKey, kBackgroundValue, "58 110 165");
    }
    void TearDown() override {
        Settings = TSettings {};
        parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
        SettingsTest::TearDown();
    }
};

TEST_F(DesktopTextColours, EachSettingCombinationSendsItsMessages) {
    const ListMessage fore {LVM_SETTEXTCOLOR, 0, kFore};
    const ListMessage redraw {LVM_REDRAWITEMS, 0, 255};
    struct Case {
        bool transparent;
        bool useDesktop;
        std::vector<ListMessage> expected;
        std::int32_t backgroundAfter;
    };
    const std::vector<Case> cases = {
        // Transparent wins whatever the desktop-colour setting says, and keeps the stored colour.
        {true, true, {{LVM_SETTEXTBKCOLOR, 0, kNone}, fore, redraw}, kStoredBack},
        {true, false, {{LVM_SETTEXTBKCOLOR, 0, kNone}, fore, redraw}, kStoredBack},
        // The desktop colour becomes the caption background and is remembered.
        {false, true, {{LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(kDesktop)}, fore, redraw},
         static_cast<std::int32_t>(kDesktop)},
        // Neither: the stored background, after the text colour.
        {false, false, {fore, {LVM_SETTEXTBKCOLOR, 0, kStoredBack}, redraw}, kStoredBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.transparent) + std::to_string(c.useDesktop));
        StandInDesktop desktop;
        Settings.TransparentDesktopText = c.transparent;
        Settings.UseDesktopBackground = c.useDesktop;
        Settings.DesktopTextBackgroundColour = kStoredBack;
        ApplyDesktopTextColours();
        EXPECT_EQ(StandInDesktop::received(), c.expected);
        EXPECT_TRUE(StandInDesktop::strays().empty());
        EXPECT_EQ(Settings.DesktopTextBackgroundColour, c.backgroundAfter);
    }
}

TEST_F(DesktopTextColours, ADesktopWithoutColourSettingGivesBlack) {
    parlune::test::deleteUserValue(kColorsKey, kBackgroundValue);
    StandInDesktop desktop;
    ApplyDesktopTextColours();
    ASSERT_FALSE(StandInDesktop::received().empty());
    EXPECT_EQ(StandInDesktop::received().front(), (ListMessage {LVM_SETTEXTBKCOLOR, 0, 0}));
    EXPECT_EQ(Settings.DesktopTextBackgroundColour, 0);
}

TEST_F(DesktopTextColours, WithoutTheIconListNothingIsSentAnywhere) {
    // No desktop windows at all: only the colour is taken over.
    ApplyDesktopTextColours();
    EXPECT_EQ(Settings.DesktopTextBackgroundColour, static_cast<std::int32_t>(kDesktop));

    // The chain broken below the view: its windows get nothing either.
    StandInDesktop partial(false);
    ApplyDesktopTextColours();
    EXPECT_TRUE(StandInDesktop::received().empty());
    EXPECT_TRUE(StandInDesktop::strays().empty());
}

TEST_F(DesktopTextColours, AListOutsideTheChainIsNotTheDesktops) {
    // A top-level list view and a view without the shell window are not the desktop's.
    StandInDesktop partial(false);
    DestroyWindow(partial.shell);
    partial.shell = 0;
    const HWND stray = CreateWindow(kDesktopListClass, "", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(stray, 0u);
    ApplyDesktopTextColours();
    EXPECT_TRUE(StandInDesktop::strays().empty());
    EXPECT_TRUE(StandInDesktop::received().empty());
    DestroyWindow(stray);
}

TEST_F(DesktopTextColours, TheShellWindowMustCarryItsTitle) {
    StandInDesktop desktop;
    SetWindowText(desktop.shell, "Something Else");
    ApplyDesktopTextColours();
    EXPECT_TRUE(StandInDesktop::received().empty());
}

}  // namespace

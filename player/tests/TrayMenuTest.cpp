// The tray menu shown for real (Qt offscreen): at the cursor, with the banner beside it
// only for the default menu font, and the chosen item arriving as a command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include "platform/registry/Registry.h"
#include "platform/tray/Tray.h"
#include "player/Cycling.h"
#include "player/PlayerNames.h"
#include "player/PlayerShell.h"
#include "player/PlayerState.h"
#include "player/PlayerTray.h"
#include "player/tests/PlayerTestSupport.h"

namespace parlune::player::test {
// Fontconfig keeps caches for the process that it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "player_tray_tests";
    static char* argv[] = {name, nullptr};
    // Widgets are tested offscreen unless the run chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: Qt's objects must not be torn down by exit().
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void writeMenuFont(bool isDefault) {
    const auto font = default_menu_font();
    std::vector<std::uint8_t> value(font.begin(), font.end());
    value.resize(52, 0);
    if (!isDefault) value[0] = 9;
    HKEY key = 0;
    RegCreateKeyEx(HKEY_CURRENT_USER, kWindowMetricsKey, &key);
    RegSetValueEx(key, "MenuFont", REG_BINARY, value.data(), static_cast<DWORD>(value.size()));
    RegCloseKey(key);
}

bool bannerVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->isVisible()) return true;
    return false;
}

class TrayMenuShown : public PlayerTest {
protected:
    void SetUp() override {
        application();
        PlayerTest::SetUp();
        writeCatalogue({Group{"g", true, {{picturePath("a.bmp"), "a", 0x80}, {picturePath("b.bmp"), "b", 0}}}});
        createPlayerWindow();
    }

    // Shows the menu; while it is open, notes what is on screen and picks the item.
    void showAndPick(const QString& item) {
        QTimer::singleShot(50, [this, item] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            menuShown = popup != nullptr;
            bannerShown = bannerVisible();
            if (!popup) return;
            for (QAction* action : popup->actions()) {
                texts << action->text();
                if (action->text() == item) action->trigger();
            }
            popup->close();
        });
        on_tray_notify(WM_RBUTTONDOWN);
        drain();
    }

    bool menuShown = false;
    bool bannerShown = false;
    QStringList texts;
};

TEST_F(TrayMenuShown, DefaultMenuFontShowsTheBannerWhileTheMenuIsOpen) {
    writeMenuFont(true);
    showAndPick("Forward cycle backdrop");
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(bannerShown);
    EXPECT_FALSE(bannerVisible());
    EXPECT_EQ(current_picture_number(), 1);
    EXPECT_EQ(texts.size(), 12);
}

TEST_F(TrayMenuShown, OtherMenuFontShowsNoBanner) {
    writeMenuFont(false);
    showAndPick("Suspend auto-cycle");
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(bannerShown);
    EXPECT_TRUE(Suspended);
}

TEST_F(TrayMenuShown, TheTrayIconCarriesTheStepIcons) {
    ASSERT_EQ(parlune::platform::trayIcons().size(), 1u);
    change_now();
    EXPECT_EQ(parlune::platform::trayIcons()[0].icon, static_cast<HICON>(kIconForward));
    drain();
    EXPECT_EQ(parlune::platform::trayIcons()[0].icon, static_cast<HICON>(kIconNormal));
    for (int id : {kIconNormal, kIconSuspended, kIconForward, kIconReverse, kIconFavourite})
        EXPECT_EQ(LoadIcon(0, id), static_cast<HICON>(id));
}

}  // namespace
}  // namespace parlune::player::test

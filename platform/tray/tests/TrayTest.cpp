// Tray icon state, menus as data, and a menu shown offscreen whose choice arrives as
// WM_COMMAND.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "tests/support/WidgetsTestApplication.h"
#include "platform/tray/Tray.h"

// Fontconfig keeps caches for the process that it never frees; they are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The same image data is registered under two resource ids below, so the icon test tells icons
// apart by the id LoadIcon gives back, not by their pictures.
const char* const kDot[] = {"2 2 1 1", "a c #FF0000", "aa", "aa"};

// Set by recordCommand and put back to -1 before a menu is tracked, so -1 means no WM_COMMAND has
// reached the owner yet.
int lastCommand = -1;
// Window procedure of the menu's owner: it keeps the wParam of a WM_COMMAND, which carries the
// chosen item's id, and hands every other message to DefWindowProc.
LRESULT recordCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        lastCommand = static_cast<int>(wParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A string, a separator, a submenu and a greyed item must come back from menuItems in the order
// appended, each with its flags, text, id or submenu handle; a destroyed menu lists nothing and
// takes no new items.
TEST(TrayMenu, ItemsKeepTheirFlagsTextsAndSubmenus) {
    const HMENU sub = CreatePopupMenu();
    const HMENU menu = CreatePopupMenu();
    AppendMenu(sub, MF_STRING | MF_CHECKED, 1001, "one");
    AppendMenu(menu, MF_STRING, 5, "five");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the submenu handle goes where an id would, and menuItems must report it as the
    // item's submenu.
    AppendMenu(menu, MF_POPUP, sub, "Sub");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 6, "six");
    const auto items = parlune::platform::menuItems(menu);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "five");
    EXPECT_EQ(items[1].flags, MF_SEPARATOR);
    EXPECT_EQ(items[2].submenu, sub);
    EXPECT_EQ(items[3].flags, MF_STRING | MF_GRAYED);
    EXPECT_EQ(parlune::platform::menuItems(sub)[0].id, 1001u);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_TRUE(DestroyMenu(sub));
    EXPECT_TRUE(parlune::platform::menuItems(menu).empty());
    EXPECT_FALSE(AppendMenu(menu, MF_STRING, 1, "gone"));
}

// Adding the same icon twice fails the second time, modifying swaps the icon while tip and
// callback message stay, deleting leaves no icon, and an id never registered loads as 0.
TEST(TrayIcon, AddModifyAndDeleteKeepTheState) {
    parlune::test::widgetsTestApplication();
    parlune::platform::registerIconResource(102, kDot);
    parlune::platform::registerIconResource(103, kDot);
    NOTIFYICONDATA data;
    data.hWnd = 77;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER;
    data.hIcon = LoadIcon(0, 102);
    std::snprintf(data.szTip, sizeof data.szTip, "%s", "Tip");
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    // The refused second add must not create a second entry: the list below holds exactly one
    // icon.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    data.hIcon = LoadIcon(0, 103);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    auto icons = parlune::platform::trayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].icon, 103u);
    EXPECT_EQ(icons[0].tip, "Tip");
    EXPECT_EQ(icons[0].callbackMessage, WM_USER);
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_TRUE(parlune::platform::trayIcons().empty());
    EXPECT_EQ(LoadIcon(0, 999), 0u);
}

// The popup shown for the menu lists its top-level items, greyed ones disabled and checked ones
// checked, and triggering the last item must reach the owner's procedure as WM_COMMAND with that
// item's id.
TEST(TrayMenu, AChosenItemArrivesAsCommand) {
    parlune::test::widgetsTestApplication();
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = recordCommand;
    windowClass.lpszClassName = "MenuOwner";
    RegisterClass(&windowClass);
    const HWND owner = CreateWindow("MenuOwner", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    const HMENU sub = CreatePopupMenu();
    const HMENU menu = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 1002, "fav");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 84, "greyed");
    AppendMenu(menu, MF_POPUP, sub, "Favourites");
    AppendMenu(menu, MF_STRING | MF_CHECKED, 83, "checked");
    QStringList seen;
    // Runs inside TrackPopupMenu's wait; it records each action as its text plus "-" when disabled
    // and "+" when checked, then triggers the last one and closes the popup so that TrackPopupMenu
    // returns.
    QTimer::singleShot(50, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* action : popup->actions()) seen << action->text() + (action->isEnabled() ? "" : "-") +
                                                           (action->isChecked() ? "+" : "");
        popup->actions().last()->trigger();
        popup->close();
    });
    lastCommand = -1;
    // The choice may reach the owner as a queued message, so the queue is emptied through
    // DispatchMessage before lastCommand is checked.
    EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 300, 300, 0, owner, nullptr));
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
    EXPECT_EQ(lastCommand, 83);
    // The submenu shows as one entry of the top menu; its own item is not among the top-level
    // actions.
    EXPECT_EQ(seen, (QStringList{"greyed-", "Favourites", "checked+"}));
    // Menus and window are destroyed so that later tests start without them.
    DestroyMenu(menu);
    DestroyMenu(sub);
    DestroyWindow(owner);
}

// Each box answered the way its row says, from inside its own modal loop.
TEST(MessageBoxes, ButtonsIconsAndAnswers) {
    // Each row gives a type, how the box is answered, and the icon, button count and return value
    // expected.
    parlune::test::widgetsTestApplication();
    struct Case {
        UINT type;
        const char* answer;  // "yes", "no", "escape", "enter"
        QMessageBox::Icon icon;
        int buttons;
        int expected;
    };
    const Case cases[] = {
        {MB_OK, "enter", QMessageBox::NoIcon, 1, IDOK},
        {MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL, "enter", QMessageBox::Warning, 1, IDOK},
        {MB_YESNO | MB_ICONQUESTION, "yes", QMessageBox::Question, 2, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL, "no", QMessageBox::Question, 2, IDNO},
        {MB_YESNO, "escape", QMessageBox::NoIcon, 2, IDNO},
        {MB_YESNO | MB_ICONHAND, "enter", QMessageBox::Critical, 2, IDYES},  // Yes is the default
    };
    // SCOPED_TRACE names the answer so a failing row can be told apart from the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        int shownButtons = 0;
        QString shownText;
        // Runs inside MessageBox's modal loop, once the box is the active modal widget, and reads
        // what it shows before answering it.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownIcon = box->icon();
            shownButtons = static_cast<int>(box->buttons().size());
            shownText = box->windowTitle() + "|" + box->text();
            const std::string answer = c.answer;
            // "yes" and "no" click the named button; any other answer sends Escape or Return
            // straight to the box as a key event.
            if (answer == "yes") box->button(QMessageBox::Yes)->click();
            else if (answer == "no") box->button(QMessageBox::No)->click();
            else {
                QKeyEvent key(QEvent::KeyPress, answer == "escape" ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(box, &key);
            }
        });
        // MessageBox returns only after the timer's lambda has answered the box, so the shown
        // values are filled by then.
        EXPECT_EQ(MessageBox(0, "Are you sure?", "Setup", c.type), c.expected);
        EXPECT_EQ(shownIcon, c.icon);
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_EQ(shownText, "Setup|Are you sure?");
    }
}

}  // namespace

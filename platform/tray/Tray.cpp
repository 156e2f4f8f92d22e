// Tray icon, popup menus, message boxes and the banner over Qt 6 Widgets.
#include "platform/tray/Tray.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/log/Log.h"
#include "platform/tray/CaptionedMessageBox.h"

namespace {

// Qt widgets need a QApplication; a program without one keeps the data only.
bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Maps resource ids to the XPM data given to registerIconResource. It is a function-local static,
// so the table exists on first use whatever the order of static initialisation.
std::map<int, const char* const*>& iconResources() {
    static std::map<int, const char* const*> resources;
    return resources;
}

// An HICON here is only the resource id cast. An id never registered gives an empty QIcon.
QIcon iconFor(HICON handle) {
    const auto found = iconResources().find(static_cast<int>(handle));
    if (found == iconResources().end()) return {};
    return QIcon(QPixmap(found->second));
}

struct TrayEntry {
    parlune::platform::TrayIconState state;
    // QPointer turns null if the icon is deleted elsewhere, so the checks on it never use a
    // dangling pointer.
    QPointer<QSystemTrayIcon> icon;  // owned; deleted on NIM_DELETE
};

std::vector<TrayEntry>& trayEntries() {
    static std::vector<TrayEntry> entries;
    return entries;
}

// szTip need not end in a NUL: strnlen stops at its 64 bytes, so a full buffer gives a
// 64-character tip.
std::string tipOf(const NOTIFYICONDATA& data) {
    return std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip));
}

// Only fields whose NIF_ flag is set change, so a NIM_MODIFY with NIF_TIP alone keeps the icon and
// the callback message. The state is kept even without widgets; the Qt icon follows only when it
// exists.
void applyTo(TrayEntry& entry, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_MESSAGE) entry.state.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) entry.state.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) entry.state.tip = tipOf(data);
    if (!entry.icon) return;
    if (data.uFlags & NIF_ICON) entry.icon->setIcon(iconFor(entry.state.icon));
    if (data.uFlags & NIF_TIP) entry.icon->setToolTip(QString::fromStdString(entry.state.tip));
}

struct MenuData {
    std::vector<parlune::platform::MenuItem> items;
};

std::map<HMENU, MenuData>& menus() {
    static std::map<HMENU, MenuData> table;
    return table;
}

// Builds the Qt menu from the stored items each time it is shown. A submenu is looked up by its
// handle, so a handle not in the table gives an empty submenu.
void fillMenu(QMenu& menu, HMENU handle, HWND owner) {
    const auto found = menus().find(handle);
    if (found == menus().end()) return;
    for (const auto& item : found->second.items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        if (item.flags & MF_POPUP) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
            sub->setEnabled(!(item.flags & MF_GRAYED));
            fillMenu(*sub, item.submenu, owner);
            continue;
        }
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        // An item is checkable only while checked, so an unchecked item shows no check mark.
        action->setCheckable((item.flags & MF_CHECKED) != 0);
        action->setChecked((item.flags & MF_CHECKED) != 0);
        action->setEnabled(!(item.flags & MF_GRAYED));
        // The id and owner are copied into the lambda, so the action does not refer into the menu
        // table, which AppendMenu and DestroyMenu change.
        const UINT_PTR id = item.id;
        QObject::connect(action, &QAction::triggered, [owner, id] {
            parlune::log::guarded("The tray menu's choice", [&] {
                // Only the low 16 bits of the id go into wParam: an id of 0x10005 posts 5.
                PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(id & 0xFFFF), 0);
            });
        });
    }
}

// What a message box type shows: its buttons in the order the type names them (the
// answer each gives and its text), the default button's index and Escape's answer.
struct MessageBoxButton {
    int answer = IDOK;
    const char* text = "";
};
struct MessageBoxLayout {
    std::vector<MessageBoxButton> buttons;
    std::size_t defaultIndex = 0;
    int escapeAnswer = IDOK;
};

MessageBoxLayout messageBoxLayout(UINT type) {
    // The buttons' texts as the desktop's own boxes spelled them; "&" marks the access key.
    const MessageBoxButton ok{IDOK, "OK"}, cancel{IDCANCEL, "Cancel"}, yes{IDYES, "&Yes"}, no{IDNO, "&No"};
    MessageBoxLayout layout;
    // The low four bits choose the button set; any other value, MB_OK included, gives the single
    // OK.
    switch (type & 0x000F) {
        case MB_OKCANCEL:
            layout.buttons = {ok, cancel};
            layout.escapeAnswer = IDCANCEL;
            break;
        case MB_YESNOCANCEL:
            layout.buttons = {yes, no, cancel};
            layout.escapeAnswer = IDCANCEL;
            break;
        case MB_YESNO:
            // No Cancel to fall back on: leaving the question unanswered means No.
            layout.buttons = {yes, no};
            layout.escapeAnswer = IDNO;
            break;
        default:
            layout.buttons = {ok};
            layout.escapeAnswer = IDOK;
            break;
    }
    // A default beyond the buttons there are stays on the first.
    const std::size_t wanted = (type & 0x0F00) >> 8;
    // Bits 8..11 index the buttons: MB_DEFBUTTON2 (0x0100) gives 1, the second one. MB_DEFBUTTON3
    // with MB_YESNO gives 2, past its two buttons, so the first one is the default.
    layout.defaultIndex = wanted < layout.buttons.size() ? wanted : 0;
    return layout;
}

QMessageBox::Icon iconOf(UINT type) {
    // Bits 4..7 choose the icon; any other value, such as 0x0050, shows none.
    switch (type & 0x00F0) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The standard button only gives the Qt role. MessageBox sets the text afterwards; IDOK and
// unknown answers map to Ok.
QMessageBox::StandardButton standardButtonOf(int answer) {
    switch (answer) {
        case IDCANCEL: return QMessageBox::Cancel;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::Ok;
    }
}

}  // namespace

// Icons are keyed by (hWnd, uID). Adding a key that is already there, or changing or deleting one
// that is not, returns FALSE and changes nothing.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
    if (!data) return FALSE;
    auto& entries = trayEntries();
    auto found = std::find_if(entries.begin(), entries.end(), [&](const TrayEntry& e) {
        return e.state.window == data->hWnd && e.state.id == data->uID;
    });
    switch (message) {
        case NIM_ADD: {
            if (found != entries.end()) return FALSE;
            TrayEntry entry;
            entry.state.window = data->hWnd;
            entry.state.id = data->uID;
            if (haveWidgets()) {
                entry.icon = new QSystemTrayIcon(qApp);
                const HWND window = data->hWnd;
                const UINT id = data->uID;
                // The handler captures the key, not the entry, because the vector can reallocate
                // or drop the entry. It finds the entry again at click time and so posts the
                // callback message that is current then.
                QObject::connect(entry.icon.data(), &QSystemTrayIcon::activated,
                                 [window, id](QSystemTrayIcon::ActivationReason reason) {
                                     parlune::log::guarded("The tray icon's click", [&] {
                                         const auto it = std::find_if(
                                             trayEntries().begin(), trayEntries().end(), [&](const TrayEntry& e) {
                                                 return e.state.window == window && e.state.id == id;
                                             });
                                         if (it == trayEntries().end()) return;
                                         LPARAM button = 0;
                                         // Trigger maps to the left button and Context to the
                                         // right; other reasons, such as DoubleClick, post
                                         // nothing.
                                         if (reason == QSystemTrayIcon::Trigger) button = WM_LBUTTONDOWN;
                                         if (reason == QSystemTrayIcon::Context) button = WM_RBUTTONDOWN;
                                         if (button) PostMessage(window, it->state.callbackMessage, id, button);
                                     });
                                 });
            }
            // The image and tip are applied before show, so the icon never appears bare.
            applyTo(entry, *data);
            if (entry.icon) entry.icon->show();
            entries.push_back(std::move(entry));
            return TRUE;
        }
        case NIM_MODIFY:
            if (found == entries.end()) return FALSE;
            applyTo(*found, *data);
            return TRUE;
        case NIM_DELETE:
            if (found == entries.end()) return FALSE;
            if (found->icon) {
                found->icon->hide();
                delete found->icon.data();
            }
            entries.erase(found);
            return TRUE;
        default:
            return FALSE;
    }
}

HICON LoadIcon(HINSTANCE, int resourceId) {
    return iconResources().count(resourceId) ? static_cast<HICON>(resourceId) : 0;
}

// Handles count up from 1 and are never reused, so 0 is never a menu and a destroyed handle stays
// unknown.
HMENU CreatePopupMenu() {
    static HMENU next = 1;
    const HMENU handle = next++;
    menus()[handle] = {};
    return handle;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, const char* text) {
    const auto found = menus().find(menu);
    if (found == menus().end()) return FALSE;
    parlune::platform::MenuItem entry;
    entry.flags = flags;
    // A popup keeps only the submenu's handle, so items appended to the submenu later still appear
    // when the menu is shown.
    if (flags & MF_POPUP)
        entry.submenu = static_cast<HMENU>(item);
    else
        entry.id = item;
    if (text && !(flags & MF_SEPARATOR)) entry.text = text;
    found->second.items.push_back(std::move(entry));
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) { return menus().erase(menu) ? TRUE : FALSE; }

// The QMenu lives only for this call, and exec blocks until it closes. A choice is posted, not
// sent, so the owner handles it after this returns.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const void*) {
    if (!haveWidgets() || !menus().count(menu)) return FALSE;
    QMenu popup;
    fillMenu(popup, menu, owner);
    const QSize size = popup.sizeHint();
    QPoint at(x, y);
    // sizeHint stands in for the size because the popup is not shown yet. A menu 200 pixels wide,
    // right-aligned at x = 1000, opens at 800.
    if (flags & TPM_RIGHTALIGN) at.rx() -= size.width();
    if (flags & TPM_BOTTOMALIGN) at.ry() -= size.height();
    popup.exec(at);
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    if (!haveWidgets()) {
        *point = {};
        return FALSE;
    }
    const QPoint at = QCursor::pos();
    point->x = at.x();
    point->y = at.y();
    return TRUE;
}

int MessageBox(HWND, const char* text, const char* caption, UINT type) {
    const auto layout = messageBoxLayout(type);
    if (!haveWidgets()) {
        // Prints "caption: text" and answers as Escape would, so MB_YESNO gives IDNO.
        std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
        return layout.escapeAnswer;
    }
    // A carriage return breaks the line, as the system's message boxes did.
    QString shown = QString::fromUtf8(text ? text : "");
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    parlune::platform::CaptionedMessageBox box(iconOf(type), QString::fromUtf8(caption ? caption : ""), shown,
                                               QMessageBox::NoButton);
    // The text is shown as it stands: a message that names a file called "<b>" shows it.
    box.setTextFormat(Qt::PlainText);
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (const auto& button : layout.buttons) {
        QPushButton* pushButton = box.addButton(standardButtonOf(button.answer));
        pushButton->setText(QString::fromUtf8(button.text));
        answers.emplace_back(pushButton, button.answer);
        // Every button set contains its escapeAnswer, so exactly one button becomes the Escape
        // button; Qt uses that button for the close box too.
        if (button.answer == layout.escapeAnswer) box.setEscapeButton(pushButton);
    }
    // buttons is never empty and defaultIndex was clamped below its size, so the index is in
    // range.
    box.setDefaultButton(static_cast<QPushButton*>(answers[layout.defaultIndex].first));
    // A box without an owner window stays above the program's windows.
    if (type & MB_SYSTEMMODAL) box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.exec();
    // The clicked button is matched against the added ones; when none matches, the answer is the
    // Escape one.
    for (const auto& [button, answer] : answers)
        if (box.clickedButton() == button) return answer;
    return layout.escapeAnswer;
}

namespace parlune::platform {

// A second registration for the same id replaces the first.
void registerIconResource(int resourceId, const char* const* xpm) { iconResources()[resourceId] = xpm; }

std::vector<TrayIconState> trayIcons() {
    std::vector<TrayIconState> states;
    for (const auto& entry : trayEntries()) states.push_back(entry.state);
    return states;
}

std::vector<MenuItem> menuItems(HMENU menu) {
    const auto found = menus().find(menu);
    return found == menus().end() ? std::vector<MenuItem>{} : found->second.items;
}

struct MenuBanner::Impl {
    QPointer<QLabel> label;
};

// The label has no parent, so it is a window of its own. Without widgets it stays null, and show,
// hide and visible do nothing.
MenuBanner::MenuBanner(const char* const* xpm) : impl_(std::make_unique<Impl>()) {
    if (!haveWidgets()) return;
    impl_->label = new QLabel;
    // WindowDoesNotAcceptFocus keeps the banner from taking focus when it appears beside the open
    // menu.
    impl_->label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                 Qt::WindowDoesNotAcceptFocus);
    impl_->label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    impl_->label->setPixmap(QPixmap(xpm));
    impl_->label->adjustSize();
}

MenuBanner::~MenuBanner() {
    // The label has no parent, so only this delete frees it; the QPointer check covers its
    // deletion elsewhere.
    if (impl_->label) delete impl_->label.data();
}

void MenuBanner::show(int x, int y) {
    if (!impl_->label) return;
    impl_->label->move(x, y);
    impl_->label->show();
}

void MenuBanner::hide() {
    if (impl_->label) impl_->label->hide();
}

bool MenuBanner::visible() const { return impl_->label && impl_->label->isVisible(); }

}  // namespace parlune::platform

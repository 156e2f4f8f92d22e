// The notification-area icon, popup menus, message boxes and the menu banner, on Qt 6
// Widgets. Menus are data (items with flags, ids, texts and submenus) until a menu is
// shown; the choice reaches the owner window as WM_COMMAND. Without a QApplication the
// icon's state is still kept (and can be asked for) but nothing is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"

using HICON = std::uintptr_t;

struct NOTIFYICONDATA {
    DWORD cbSize = 88;
    HWND hWnd = 0;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = 0;
    char szTip[64] = {};
};

inline constexpr DWORD NIM_ADD = 0;
inline constexpr DWORD NIM_MODIFY = 1;
inline constexpr DWORD NIM_DELETE = 2;
inline constexpr UINT NIF_MESSAGE = 1;
inline constexpr UINT NIF_ICON = 2;
inline constexpr UINT NIF_TIP = 4;

// Adds, changes or removes the icon (window, id). Mouse buttons pressed on it reach the
// window as uCallbackMessage with the id in the first and WM_LBUTTONDOWN or
// WM_RBUTTONDOWN in the second parameter.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

// An icon of the program's own resources (registered with registerIconResource).
HICON LoadIcon(HINSTANCE instance, int resourceId);

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;

HMENU CreatePopupMenu();
// For MF_POPUP, item is the submenu's handle; the submenu stays owned by its creator.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR item, const char* text);
BOOL DestroyMenu(HMENU menu);
// Shows the menu at (x, y) (with TPM_RIGHTALIGN | TPM_BOTTOMALIGN its bottom-right
// corner there) and waits until it closes; a chosen item is posted to owner as
// WM_COMMAND. FALSE when no menu can be shown.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const void* rect);
BOOL GetCursorPos(POINT* point);

// Message box types: the buttons in the low four bits, the icon in the next four, the
// default button in the next (MB_DEFBUTTON2 the second button of the set, ...).
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONHAND = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONASTERISK = 0x0040;
inline constexpr UINT MB_DEFBUTTON1 = 0x0000;
inline constexpr UINT MB_DEFBUTTON2 = 0x0100;
inline constexpr UINT MB_DEFBUTTON3 = 0x0200;
// Keeps the box above the program's windows (every box is modal for the program).
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
// The answers: the button pressed.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// A modal message box with the buttons and icon the type asks for (an unknown button set
// shows OK); a carriage return in the text breaks the line. Returns the button pressed. Escape and the window's close box answer Cancel
// where the box has one, else No (MB_YESNO), else OK. Without a QApplication nothing can
// be asked: the text goes to standard error and the answer is the one Escape would give.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

namespace parlune::platform {

// Registers an icon image (XPM data, kept by the caller for the program's life).
void registerIconResource(int resourceId, const char* const* xpm);

struct TrayIconState {
    HWND window = 0;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = 0;
    std::string tip;
};
// The icons the program has in the notification area.
std::vector<TrayIconState> trayIcons();

struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU submenu = 0;
};
// The items of a menu in order (empty for an unknown handle).
std::vector<MenuItem> menuItems(HMENU menu);

// The banner beside the tray menu: a small frameless topmost window showing a picture.
class MenuBanner {
public:
    explicit MenuBanner(const char* const* xpm);
    ~MenuBanner();
    MenuBanner(const MenuBanner&) = delete;
    MenuBanner& operator=(const MenuBanner&) = delete;
    // Shows it with its top-left corner at (x, y).
    void show(int x, int y);
    void hide();
    bool visible() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace parlune::platform

// Tray icon, tray menu and banner of the player.
#include "player/PlayerTray.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/tray/Tray.h"
#include "player/PlayerNames.h"
#include "player/PlayerSettings.h"
#include "player/PlayerState.h"

namespace parlune::player {
namespace {
#include "player/resources/PlayerIcons.inc"

// Every record uses the player window with id 0, so the add, modify and delete calls all address
// the same icon. WM_USER carries the tray's mouse messages to the window. The tooltip copy stops
// one byte short of the field.
NOTIFYICONDATA tray_record(int iconId) {
    NOTIFYICONDATA data;
    data.hWnd = PlayerWindow;
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER;
    data.hIcon = LoadIcon(0, iconId);
    std::strncpy(data.szTip, kPlayerTitle, sizeof data.szTip - 1);
    return data;
}

}  // namespace

// Each icon image is registered under its id so that LoadIcon in tray_record can find it.
void register_player_icons() {
    parlune::platform::registerIconResource(kIconNormal, kIconNormalXpm);
    parlune::platform::registerIconResource(kIconSuspended, kIconSuspendedXpm);
    parlune::platform::registerIconResource(kIconForward, kIconForwardXpm);
    parlune::platform::registerIconResource(kIconReverse, kIconReverseXpm);
    parlune::platform::registerIconResource(kIconFavourite, kIconFavouriteXpm);
}

void add_tray_icon() {
    register_player_icons();
    TrayIconId = kIconNormal;
    const NOTIFYICONDATA data = tray_record(kIconNormal);
    Shell_NotifyIcon(NIM_ADD, &data);
}

// TrayIconId is kept so that remove_tray_icon can build a record for the icon currently shown.
void set_tray_icon(int iconId) {
    TrayIconId = iconId;
    const NOTIFYICONDATA data = tray_record(iconId);
    Shell_NotifyIcon(NIM_MODIFY, &data);
}

void remove_tray_icon() {
    const NOTIFYICONDATA data = tray_record(TrayIconId);
    Shell_NotifyIcon(NIM_DELETE, &data);
}

TrayMenu build_tray_menu() {
    TrayMenu menu;
    menu.main = CreatePopupMenu();
    menu.favourites = CreatePopupMenu();
    // Favourite position p becomes command kFavouriteCommandBase + p. The item's text is the
    // Detail of the picture's record at slot picture + 1, or empty when that slot has no record.
    // The current picture is shown checked.
    for (std::int32_t p = 1; p <= FavouriteCount; ++p) {
        const FavouriteEntry& entry = FavouriteTable[static_cast<std::size_t>(p)];
        const PictureRecord* record = picture_record(entry.group, entry.picture + 1);
        const std::string text = record ? record->Detail : std::string();
        const bool current = entry.group == PlayerGroup && entry.picture == PlayerPicture;
        AppendMenu(menu.favourites, MF_STRING | (current ? MF_CHECKED : 0),
                   static_cast<UINT_PTR>(kFavouriteCommandBase + p), text.c_str());
    }
    AppendMenu(menu.main, MF_STRING, kCmdConfigure, "Configure Parlune..");
    AppendMenu(menu.main, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu.main, MF_STRING, kCmdForward, "Forward cycle backdrop");
    AppendMenu(menu.main, MF_STRING, kCmdReverse, "Reverse cycle backdrop");
    AppendMenu(menu.main, MF_POPUP, menu.favourites, "Favourites");
    AppendMenu(menu.main, MF_STRING, kCmdAddFavourite, "Add current backdrop to favourites");
    AppendMenu(menu.main, MF_STRING | (Suspended ? MF_CHECKED : 0), kCmdSuspend, "Suspend auto-cycle");
    // The screen-saver item is greyed while LastPictureCount is 0.
    AppendMenu(menu.main, MF_STRING | (LastPictureCount == 0 ? MF_GRAYED : 0), kCmdScreenSaver,
               "Activate ScreenSaver");
    AppendMenu(menu.main, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu.main, MF_STRING, kCmdHelp, "Parlune Help");
    AppendMenu(menu.main, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu.main, MF_STRING, kCmdClose, "Close");
    return menu;
}

void destroy_tray_menu(const TrayMenu& menu) {
    // The submenu is destroyed before the main menu.
    DestroyMenu(menu.favourites);
    DestroyMenu(menu.main);
}

std::array<std::uint8_t, 32> default_menu_font() {
    // Height 8, width, escapement and orientation 0, weight 400, eight zero bytes, then
    // the face name and its terminating zero.
    std::array<std::uint8_t, 32> record{8, 0, 0, 0, 0, 0, 0, 0, 144, 1};
    const char face[] = "MS Sans Serif";
    // The 13-character face name and its terminating zero fill bytes 18 to 31, ending exactly at
    // the record's 32nd byte.
    std::memcpy(record.data() + 18, face, sizeof face);
    return record;
}

bool menu_font_is_default() {
    std::vector<std::uint8_t> font;
    // A value shorter than 32 bytes, or one that cannot be read, never matches. A longer value
    // matches when its first 32 bytes equal the default.
    if (!read_binary_value(font, kWindowMetricsKey, kMenuFontValue) || font.size() < 32) return false;
    const auto expected = default_menu_font();
    return std::equal(expected.begin(), expected.end(), font.begin());
}

void show_tray_menu() {
    const TrayMenu menu = build_tray_menu();
    const bool banner_wanted = menu_font_is_default();
    POINT cursor;
    GetCursorPos(&cursor);
    parlune::platform::MenuBanner banner(kBannerXpm);
    if (banner_wanted) {
        // The banner is placed 239 pixels left of and 186 pixels above the cursor.
        banner.show(static_cast<int>(cursor.x) - 239, static_cast<int>(cursor.y) - 186);
        SetForegroundWindow(PlayerWindow);
    }
    // With right and bottom alignment, the menu opens up and to the left of the cursor. Without
    // TPM_RETURNCMD the chosen command reaches PlayerWindow as a message, and the return value
    // reports only whether the menu was shown.
    const BOOL shown = TrackPopupMenu(menu.main, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, static_cast<int>(cursor.x),
                                      static_cast<int>(cursor.y), 0, PlayerWindow, nullptr);
    if (shown && banner_wanted) {
        banner.hide();
        SetForegroundWindow(PlayerWindow);
    }
    // Both menus are destroyed after TrackPopupMenu returns, whether or not it showed them.
    destroy_tray_menu(menu);
}

}  // namespace parlune::player

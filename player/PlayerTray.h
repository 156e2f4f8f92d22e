// The player's tray icon and its menu: the five icons, the tooltip, the menu built as
// data (so its structure can be checked without showing it) and the banner beside it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/windows/Windows.h"

namespace parlune::player {

void register_player_icons();
void add_tray_icon();
// Changes the icon in the notification area (and TrayIconId).
void set_tray_icon(int iconId);
void remove_tray_icon();

struct TrayMenu {
    HMENU main = 0;
    HMENU favourites = 0;
};
// Builds the menu from the current state; the caller destroys both menus.
TrayMenu build_tray_menu();
void destroy_tray_menu(const TrayMenu& menu);

// The default menu font record the banner test compares with.
std::array<std::uint8_t, 32> default_menu_font();
// Whether "MenuFont" starts with the default record (false when it cannot be read).
bool menu_font_is_default();

// The right-button menu at the cursor, with the banner when the menu font is the
// default one.
void show_tray_menu();

}  // namespace parlune::player

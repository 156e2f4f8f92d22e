// Global hot keys: a key with modifiers grabbed on the X root window for one of this
// program's windows, which then gets WM_HOTKEY with the hot key's id. Keys are given as
// Windows virtual-key codes ('0'..'9', 'A'..'Z', F1..F16) and modifier bits.
#pragma once

#include "platform/windows/Windows.h"

inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
inline constexpr UINT VK_MENU = 0x12;  // Alt
inline constexpr UINT VK_F1 = 0x70;
inline constexpr UINT VK_F16 = 0x7F;
inline constexpr UINT VK_F24 = 0x87;

// Grabs the key with and without Caps Lock and Num Lock. FALSE, quietly, when there is
// no display, the key has no X key code, the id is taken, or another client holds the
// key (nothing stays grabbed then).
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
BOOL UnregisterHotKey(HWND window, int id);

// The virtual-key code of the key with this X key code (as a key event reports it), for
// the keys RegisterHotKey takes, F17..F24 and the modifier keys (VK_SHIFT, VK_CONTROL,
// VK_MENU); 0 for any other key or without a display. The key's plain symbol is looked at
// first, then its shifted one, so the same key is found that RegisterHotKey grabs, also
// on layouts that put the digits on the shifted level.
UINT VirtualKeyFromKeyCode(unsigned keyCode);

namespace parlune::platform {

// The X connection's descriptor (-1 without one); readable when key events wait.
int hotKeyDescriptor();
// Reads waiting X events and posts WM_HOTKEY (id, modifiers | key << 16) for each press
// of a registered key.
void dispatchHotKeyEvents();
// Closes the X connection (all grabs end).
void closeHotKeys();

}  // namespace parlune::platform

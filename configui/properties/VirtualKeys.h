// Qt key events as the hot-key boxes read them: the Windows virtual-key code of the key
// pressed (the code the player registers) and the Shift, Alt and Ctrl state of the press.
#pragma once

#include <QKeyEvent>
#include <cstdint>

#include "configui/properties/HotKeyFormat.h"

// The virtual-key code of a Qt key (as a key event without a native key code gives it):
// digits and letters are their characters' codes, F1..F24 are 112..135, keypad digits
// 96..105, the modifier keys 16 Shift, 17 Ctrl, 18 Alt; 0 for keys of no use to a hot key.
std::int32_t VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The virtual-key code of the pressed key. Where the window system names the physical
// key (X11), that key's own code is taken, so Shift+5 is '5' whatever symbol the shifted
// key types; otherwise the Qt key is mapped.
std::int32_t VirtualKeyOf(const QKeyEvent& event);

// The shift state at the key-down: a modifier key pressed alone counts as held, as the
// original platform reported it.
TShiftState ShiftStateOf(const QKeyEvent& event);

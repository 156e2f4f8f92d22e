// The hot-key text of the properties dialog: a key-down (a Windows virtual-key code and
// the Shift, Alt and Ctrl flags) turned into the text a hot-key box shows and the
// modifier bits and key code the player registers. Only '1'..'9', 'A'..'Z' and F1..F16
// are taken as keys; any other key keeps the code last taken.
#pragma once

#include <cstdint>
#include <string>

// The keyboard's shift state at a key-down.
struct TShiftState {
    bool Shift = false;
    bool Alt = false;
    bool Ctrl = false;
};

// Modifier bits of a stored hot key (the player hands them to the key grab as they are).
inline constexpr std::int32_t kHotKeyAlt = 1;
inline constexpr std::int32_t kHotKeyCtrl = 2;
inline constexpr std::int32_t kHotKeyShift = 4;

// The shift state that a stored modifier bit set stands for.
TShiftState ShiftStateOfModifiers(std::int32_t modifiers);

// The dialog's working values, shared by its four hot-key rows.
struct THotKeyFormatter {
    std::string HotKeyText;             // "Alt Ctrl Shift " names, then the key and a blank
    std::int32_t HotKeyModifiers = 0;   // 1 Alt, 2 Ctrl, 4 Shift
    std::int32_t HotKeyCode = 0;        // the key last taken; a refused key leaves it

    void FormatHotKey(std::int32_t Key, TShiftState Shift);
};

// Building a hot key's text, modifier bits and key code from one key-down.
#include "configui/properties/HotKeyFormat.h"

namespace {

// Virtual-key codes: the digits and letters are their characters' codes.
constexpr std::int32_t kFirstDigit = '1';  // '0' is not taken
constexpr std::int32_t kLastDigit = '9';
constexpr std::int32_t kFirstLetter = 'A';
constexpr std::int32_t kLastLetter = 'Z';
constexpr std::int32_t kF1 = 112;
constexpr std::int32_t kF16 = 127;

}  // namespace

TShiftState ShiftStateOfModifiers(std::int32_t modifiers) {
    TShiftState shift;
    shift.Alt = (modifiers & kHotKeyAlt) != 0;
    shift.Ctrl = (modifiers & kHotKeyCtrl) != 0;
    shift.Shift = (modifiers & kHotKeyShift) != 0;
    return shift;
}

void THotKeyFormatter::FormatHotKey(std::int32_t Key, TShiftState Shift) {
    HotKeyText.clear();
    HotKeyModifiers = 0;
    // Always in this order, whatever was pressed first.
    if (Shift.Alt) {
        HotKeyText += "Alt ";
        HotKeyModifiers += kHotKeyAlt;
    }
    if (Shift.Ctrl) {
        HotKeyText += "Ctrl ";
        HotKeyModifiers += kHotKeyCtrl;
    }
    if (Shift.Shift) {
        HotKeyText += "Shift ";
        HotKeyModifiers += kHotKeyShift;
    }
    if ((Key >= kFirstDigit && Key <= kLastDigit) || (Key >= kFirstLetter && Key <= kLastLetter)) {
        HotKeyCode = Key;
        HotKeyText += static_cast<char>(Key);
        HotKeyText += ' ';
    } else if (Key >= kF1 && Key <= kF16) {
        HotKeyCode = Key;
        HotKeyText += "F" + std::to_string(Key - (kF1 - 1)) + " ";
    }
}

// Qt keys to Windows virtual-key codes for the hot-key boxes.
#include "configui/properties/VirtualKeys.h"

#include "platform/hotkeys/HotKeys.h"

namespace {

// The virtual-key codes that this file names for itself; VK_F1, VK_SHIFT, VK_CONTROL and VK_MENU
// come from the hot-keys header instead. kNumpad0 is the base of the keypad digits, so the
// keypad's 5 becomes 0x60 + 5 = 0x65.
constexpr std::int32_t kBack = 0x08;
constexpr std::int32_t kTab = 0x09;
constexpr std::int32_t kReturn = 0x0D;
constexpr std::int32_t kPause = 0x13;
constexpr std::int32_t kCapital = 0x14;
constexpr std::int32_t kEscape = 0x1B;
constexpr std::int32_t kSpace = 0x20;
constexpr std::int32_t kPrior = 0x21;
constexpr std::int32_t kNext = 0x22;
constexpr std::int32_t kEnd = 0x23;
constexpr std::int32_t kHome = 0x24;
constexpr std::int32_t kLeft = 0x25;
constexpr std::int32_t kUp = 0x26;
constexpr std::int32_t kRight = 0x27;
constexpr std::int32_t kDown = 0x28;
constexpr std::int32_t kInsert = 0x2D;
constexpr std::int32_t kDelete = 0x2E;
constexpr std::int32_t kLeftWindows = 0x5B;
constexpr std::int32_t kNumpad0 = 0x60;

}  // namespace

// Tries the three ranges first and then the switch, and returns 0 for any other key. The keypad
// flag matters only for digits. F13, for example, is VK_F1 + 12, which is 112 + 12 = 124.
std::int32_t VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    // Digits keep their offset from Key_0: Key_5 gives '5', or 0x65 when the keypad flag is set.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? kNumpad0 + (qtKey - Qt::Key_0) : static_cast<std::int32_t>('0' + (qtKey - Qt::Key_0));
    // Qt gives letters as upper-case keys, so Shift changes nothing here: Key_Z gives 'Z' with or
    // without Shift.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::int32_t>('A' + (qtKey - Qt::Key_A));
    // Both numberings keep F1..F24 in one unbroken run, so Key_F24 gives 112 + 23 = 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<std::int32_t>(VK_F1 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    // Meta and the left Super key both map to the left Windows key.
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return kLeftWindows;
    case Qt::Key_Backspace:
        return kBack;
    case Qt::Key_Tab:
    // Shift+Tab can arrive as Backtab, so it maps to Tab, the key that was pressed.
    case Qt::Key_Backtab:
        return kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kReturn;
    case Qt::Key_Pause:
        return kPause;
    case Qt::Key_CapsLock:
        return kCapital;
    case Qt::Key_Escape:
        return kEscape;
    case Qt::Key_Space:
        return kSpace;
    case Qt::Key_PageUp:
        return kPrior;
    case Qt::Key_PageDown:
        return kNext;
    case Qt::Key_End:
        return kEnd;
    case Qt::Key_Home:
        return kHome;
    case Qt::Key_Left:
        return kLeft;
    case Qt::Key_Up:
        return kUp;
    case Qt::Key_Right:
        return kRight;
    case Qt::Key_Down:
        return kDown;
    case Qt::Key_Insert:
        return kInsert;
    case Qt::Key_Delete:
        return kDelete;
    // Symbols such as Key_Percent and accented letters land here. A 0 never equals a modifier code
    // in ShiftStateOf.
    default:
        return 0;
    }
}

// Prefers the physical key: with a nonzero native scan code and no keypad flag, takes
// VirtualKeyFromKeyCode's answer if that is nonzero. A zero scan code or a zero answer falls back
// to the Qt mapping. Events built from a Qt key alone have scan code 0, so they always take the
// mapping.
std::int32_t VirtualKeyOf(const QKeyEvent& event) {
    // Keypad keys keep Qt's reading: the physical key's plain symbol is not a digit.
    if (event.nativeScanCode() != 0 && !event.modifiers().testFlag(Qt::KeypadModifier)) {
        if (const UINT key = VirtualKeyFromKeyCode(event.nativeScanCode())) return static_cast<std::int32_t>(key);
    }
    return VirtualKeyOfQtKey(event.key(), event.modifiers());
}

// Each flag is set when the event's modifiers hold it or when the key itself is that modifier.
// Pressing Ctrl with NoModifier therefore still gives Ctrl. Meta is dropped, because TShiftState
// carries only Shift, Alt and Ctrl.
TShiftState ShiftStateOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held = event.modifiers();
    const std::int32_t key = VirtualKeyOf(event);
    TShiftState shift;
    shift.Shift = held.testFlag(Qt::ShiftModifier) || key == static_cast<std::int32_t>(VK_SHIFT);
    shift.Alt = held.testFlag(Qt::AltModifier) || key == static_cast<std::int32_t>(VK_MENU);
    shift.Ctrl = held.testFlag(Qt::ControlModifier) || key == static_cast<std::int32_t>(VK_CONTROL);
    return shift;
}

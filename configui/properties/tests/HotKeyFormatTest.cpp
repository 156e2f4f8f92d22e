// Hot-key texts, modifier bits and key codes from key-downs, and Qt keys mapped to the
// virtual-key codes the player registers.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "configui/properties/HotKeyFormat.h"
#include "configui/properties/VirtualKeys.h"
#include "configui/properties/tests/PropertiesFixture.h"

namespace {

constexpr TShiftState none{};
constexpr TShiftState ctrl{false, false, true};
constexpr TShiftState alt{false, true, false};
constexpr TShiftState shiftOnly{true, false, false};
constexpr TShiftState all{true, true, true};

TEST(FormatHotKey, TextModifiersAndCode) {
    const struct {
        std::int32_t key;
        TShiftState shift;
        const char* text;
        std::int32_t modifiers;
        std::int32_t code;  // expected HotKeyCode, starting from 999 each time
    } cases[] = {
        {123, ctrl, "Ctrl F12 ", 2, 123},
        {'A', {false, true, true}, "Alt Ctrl A ", 3, 'A'},
        {'5', shiftOnly, "Shift 5 ", 4, '5'},
        {'Z', all, "Alt Ctrl Shift Z ", 7, 'Z'},   // always Alt, Ctrl, Shift
        {'1', none, "1 ", 0, '1'},
        {'9', alt, "Alt 9 ", 1, '9'},
        {112, none, "F1 ", 0, 112},
        {124, ctrl, "Ctrl F13 ", 2, 124},
        {127, none, "F16 ", 0, 127},
        // Refused keys keep the code and show only the modifiers.
        {'0', ctrl, "Ctrl ", 2, 999},
        {128, none, "", 0, 999},                   // F17
        {111, none, "", 0, 999},                   // just below F1
        {'@', shiftOnly, "Shift ", 4, 999},        // just below 'A'
        {'[', none, "", 0, 999},                   // just above 'Z'
        {17, ctrl, "Ctrl ", 2, 999},               // Ctrl alone
        {8, none, "", 0, 999},                     // Backspace
        {46, alt, "Alt ", 1, 999},                 // Delete
        {'a', none, "", 0, 999},                   // lower-case codes are keypad keys, not letters
        {65 + 65536, none, "", 0, 999},            // no key has a code beyond 16 bits
    };
    for (const auto& c : cases) {
        THotKeyFormatter f;
        f.HotKeyCode = 999;
        f.HotKeyText = "old";
        f.HotKeyModifiers = 5;
        f.FormatHotKey(c.key, c.shift);
        EXPECT_EQ(f.HotKeyText, c.text) << c.key;
        EXPECT_EQ(f.HotKeyModifiers, c.modifiers) << c.key;
        EXPECT_EQ(f.HotKeyCode, c.code) << c.key;
    }
}

TEST(FormatHotKey, StoredModifiersGiveTheirShiftState) {
    const struct {
        std::int32_t modifiers;
        std::int32_t code;
        const char* text;
    } cases[] = {
        {1, 123, "Alt F12 "},
        {6, 65, "Ctrl Shift A "},
        {0, 0, ""},
        {2, 48, "Ctrl "},
        {7, 112, "Alt Ctrl Shift F1 "},
        {8, 'Q', "Q "},   // bits the system does not define are no modifier
    };
    for (const auto& c : cases) {
        THotKeyFormatter f;
        f.FormatHotKey(c.code, ShiftStateOfModifiers(c.modifiers));
        EXPECT_EQ(f.HotKeyText, c.text) << c.modifiers << " " << c.code;
    }
}

TEST(VirtualKeys, QtKeysAsTheCodesThePlayerRegisters) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        std::int32_t key;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_0, Qt::NoModifier, '0'},
        {Qt::Key_5, Qt::ControlModifier, '5'},
        {Qt::Key_9, Qt::NoModifier, '9'},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},   // the keypad's 5 is another key
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_F13, Qt::NoModifier, 124},
        {Qt::Key_F14, Qt::NoModifier, 125},
        {Qt::Key_F15, Qt::NoModifier, 126},
        {Qt::Key_F16, Qt::NoModifier, 127},
        {Qt::Key_F17, Qt::NoModifier, 128},
        {Qt::Key_F24, Qt::NoModifier, 135},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Percent, Qt::ShiftModifier, 0},  // a symbol, not a key of its own
        {Qt::Key_Agrave, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyOfQtKey(c.qtKey, c.modifiers), c.key) << std::hex << c.qtKey;
}

TEST(VirtualKeys, AModifierKeyPressedAloneCountsAsHeld) {
    const struct {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        TShiftState expected;
    } cases[] = {
        // The window system may report the state from before the press.
        {Qt::Key_Control, Qt::NoModifier, {false, false, true}},
        {Qt::Key_Shift, Qt::ControlModifier, {true, false, true}},
        {Qt::Key_Alt, Qt::NoModifier, {false, true, false}},
        {Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, {false, true, true}},
        {Qt::Key_A, Qt::MetaModifier, {false, false, false}},
    };
    guiTestApplication();   // key events belong to the application's keyboard
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
        const TShiftState shift = ShiftStateOf(event);
        EXPECT_EQ(shift.Shift, c.expected.Shift) << std::hex << c.qtKey;
        EXPECT_EQ(shift.Alt, c.expected.Alt) << std::hex << c.qtKey;
        EXPECT_EQ(shift.Ctrl, c.expected.Ctrl) << std::hex << c.qtKey;
    }
}

}  // namespace

// The "Hot-Keys" page: each row shows its stored hot key, a key pressed in a row's box is
// written into the settings at once, and only the enabling boxes are stored by "&OK".
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "configui/properties/tests/PropertiesFixture.h"

namespace {

using HotKeyPage = PropertiesTest;

// Uses member pointers to tie one row's edit box and enabling box to its three settings fields and
// their value names in the registry. This lets every test run the same steps over all four rows.
struct Row {
    TFormEdit* TPropertiesForm::*edit;
    QCheckBox* TPropertiesForm::*check;
    bool TSettings::*enabled;
    std::int32_t TSettings::*modifier;
    std::int32_t TSettings::*code;
    const char* enabledName;
    const char* modifierName;
    const char* codeName;
};
// Lists the rows in page order: forward, reverse, favourites, suspend. RowsShowTheirStoredHotKeys
// relies on this order, since the load leaves the shared formatter at the last row's key.
const Row kRows[] = {
    {&TPropertiesForm::ForwardHotkeyText, &TPropertiesForm::HotKeyForwardCycleCheck, &TSettings::HotKeyCycle,
     &TSettings::CycleModifier, &TSettings::CycleKeyCode, "HotKeyCycle", "CycleModifier", "CycleKeyCode"},
    {&TPropertiesForm::ReverseHotkeyText, &TPropertiesForm::HotKeyReverseCycleCheck, &TSettings::HotKeyReverseCycle,
     &TSettings::ReverseCycleModifier, &TSettings::ReverseCycleKeyCode, "HotKeyReverseCycle", "ReverseCycleModifier",
     "ReverseCycleKeyCode"},
    {&TPropertiesForm::FavouritesHotkeyText, &TPropertiesForm::HotKeyFavouritesCycleCheck,
     &TSettings::HotKeyFavouritesCycle, &TSettings::FavouritesCycleModifier, &TSettings::FavouritesCycleKeyCode,
     "HotKeyFavouritesCycle", "FavouritesCycleModifier", "FavouritesCycleKeyCode"},
    {&TPropertiesForm::SuspendHotkeyText, &TPropertiesForm::HotKeySuspendCycleCheck, &TSettings::HotKeySuspend,
     &TSettings::SuspendModifier, &TSettings::SuspendKeyCode, "HotKeySuspend", "SuspendModifier", "SuspendKeyCode"},
};

// Each case is tried on each row with fresh settings and a freshly opened dialog. {2, 48} shows
// only "Ctrl " because '0' is a refused key. {0, 127} shows "F16 ".
TEST_F(HotKeyPage, RowsShowTheirStoredHotKeys) {
    const struct {
        std::int32_t modifier;
        std::int32_t code;
        const char* text;
    } cases[] = {{1, 123, "Alt F12 "}, {6, 65, "Ctrl Shift A "}, {0, 0, ""}, {2, 48, "Ctrl "}, {0, 127, "F16 "}};
    for (const auto& c : cases) {
        for (const Row& row : kRows) {
            // Resetting here keeps the other rows at their defaults, so only the current row
            // differs.
            Settings = TSettings();
            Settings.*row.modifier = c.modifier;
            Settings.*row.code = c.code;
            open();
            EXPECT_EQ(((*form).*row.edit)->Text(), c.text) << row.codeName;
            close();
        }
    }
    // The defaults, and the enabling boxes.
    Settings = TSettings();
    Settings.HotKeyReverseCycle = false;
    open();
    EXPECT_EQ(form->ForwardHotkeyText->Text(), "Ctrl F12 ");
    EXPECT_EQ(form->ReverseHotkeyText->Text(), "Ctrl F11 ");
    EXPECT_EQ(form->FavouritesHotkeyText->Text(), "Ctrl F10 ");
    EXPECT_EQ(form->SuspendHotkeyText->Text(), "Ctrl F9 ");
    // The enabling boxes follow the HotKey* flags: forward keeps its default, and reverse was
    // switched off above.
    EXPECT_TRUE(form->HotKeyForwardCycleCheck->isChecked());
    EXPECT_FALSE(form->HotKeyReverseCycleCheck->isChecked());
    // The load writes nothing, and leaves the working values as the last row made them.
    EXPECT_EQ(Settings, [] {
        TSettings s;
        s.HotKeyReverseCycle = false;
        return s;
    }());
    // 120 is F9 (112 + 8), the suspend row's default Ctrl F9. It belongs to the last row loaded,
    // not to any row being edited.
    EXPECT_EQ(form->HotKeys.HotKeyCode, 120);
    EXPECT_EQ(form->HotKeys.HotKeyText, "Ctrl F9 ");
}

// The modifier value adds Alt 1, Ctrl 2 and Shift 4. Ctrl alone gives 2, then Ctrl with Shift
// gives 2 + 4 = 6, and the 5 keeps the 6. Button2 closes the dialog without storing, yet the
// in-memory settings keep what each key-down wrote.
TEST_F(HotKeyPage, APressIsWrittenAtOnceAndCancelKeepsIt) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.codeName);
        Settings = TSettings();
        open();
        form->PageControl1->setCurrentWidget(form->TabSheet3);
        TFormEdit* edit = (*form).*row.edit;
        edit->setFocus();
        // Holding Ctrl and Shift, then pressing 5: each key-down is written as it comes.
        key(edit, Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(Settings.*row.modifier, 2);
        key(edit, Qt::Key_Shift, Qt::ControlModifier);
        EXPECT_EQ(Settings.*row.modifier, 6);
        EXPECT_EQ(edit->Text(), "Ctrl Shift ");
        key(edit, Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Settings.*row.modifier, 6);
        EXPECT_EQ(Settings.*row.code, '5');
        EXPECT_EQ(edit->Text(), "Ctrl Shift 5 ");
        form->Button2->click();
        EXPECT_EQ(Settings.*row.modifier, 6);
        EXPECT_EQ(Settings.*row.code, '5');
        // '5' is 53. Nothing wrote the registry when the dialog closed this way.
        EXPECT_NE(rawRead("Properties", row.codeName), "53");
        // Reaches the registry with the next save.
        open();
        EXPECT_EQ(edit->Text(), "Ctrl Shift 5 ");
        pressOk();
        EXPECT_EQ(rawRead("Properties", row.modifierName), "6");
        EXPECT_EQ(rawRead("Properties", row.codeName), "53");
    }
}

// A refused key still stores its modifiers and its text shows only them, but the code stays the
// last one taken. Ctrl+0 leaves 120, the suspend row's F9 from the load, not this row's own F11.
TEST_F(HotKeyPage, RefusedKeysKeepTheLastCodeTaken) {
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    TFormEdit* edit = form->ReverseHotkeyText;
    edit->setFocus();
    // The load left the suspend row's code (F9) as the last one taken.
    key(edit, Qt::Key_0, Qt::ControlModifier, "0");
    EXPECT_EQ(edit->Text(), "Ctrl ");
    EXPECT_EQ(Settings.ReverseCycleModifier, 2);
    EXPECT_EQ(Settings.ReverseCycleKeyCode, 120);
    key(edit, Qt::Key_F16);
    EXPECT_EQ(edit->Text(), "F16 ");
    EXPECT_EQ(Settings.ReverseCycleKeyCode, 127);
    EXPECT_EQ(Settings.ReverseCycleModifier, 0);
    // F17 is refused, so 127 from F16 stays while Alt's 1 is stored.
    key(edit, Qt::Key_F17, Qt::AltModifier);
    EXPECT_EQ(edit->Text(), "Alt ");
    EXPECT_EQ(Settings.ReverseCycleKeyCode, 127);
    EXPECT_EQ(Settings.ReverseCycleModifier, 1);
    // Backspace is refused too. With no modifiers the text empties and the modifier becomes 0.
    key(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(Settings.ReverseCycleModifier, 0);
    EXPECT_EQ(Settings.ReverseCycleKeyCode, 127);
    // F13..F16 are taken.
    for (int k = 0; k < 4; ++k) {
        // F13..F16 give 124..127.
        key(edit, Qt::Key_F13 + k);
        EXPECT_EQ(edit->Text(), "F" + std::to_string(13 + k) + " ");
        EXPECT_EQ(Settings.ReverseCycleKeyCode, 124 + k);
    }
    // The other rows are untouched.
    EXPECT_EQ(Settings.CycleKeyCode, 123);
    EXPECT_EQ(Settings.SuspendKeyCode, 120);
}

TEST_F(HotKeyPage, TypedTextNeverStays) {
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    TFormEdit* edit = form->ForwardHotkeyText;
    edit->setFocus();
    // The key-down gives 'Q' with no modifiers, and the typed "q" is replaced by the hot-key text.
    key(edit, Qt::Key_Q, Qt::NoModifier, "q");
    EXPECT_EQ(edit->Text(), "Q ");
    EXPECT_EQ(Settings.CycleKeyCode, 'Q');
    EXPECT_EQ(Settings.CycleModifier, 0);
    // Text that arrives without a key-down (an input method) gives way too.
    edit->insert("hello");
    EXPECT_EQ(edit->Text(), "Q ");
    EXPECT_EQ(Settings.CycleKeyCode, 'Q');
}

// Return, Escape and Enter must not close the dialog. Accepting the ShortcutOverride keeps Alt+O
// in the box, so it does not fire "&OK"; Alt gives modifier 1.
TEST_F(HotKeyPage, KeysThatWouldCloseTheDialogOrPressAButtonAreCaptured) {
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    TFormEdit* edit = form->SuspendHotkeyText;
    edit->setFocus();
    for (int qtKey : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
        key(edit, qtKey);
        EXPECT_TRUE(form->isVisible());
    }
    // Alt+O would be "&OK"'s access key; in a hot-key box it is a hot key.
    QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_O, Qt::AltModifier);
    QApplication::sendEvent(edit, &shortcut);
    EXPECT_TRUE(shortcut.isAccepted());
    key(edit, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(edit->Text(), "Alt O ");
    EXPECT_EQ(Settings.SuspendModifier, 1);
    EXPECT_EQ(Settings.SuspendKeyCode, 'O');
}

// Tab maps to a code in VirtualKeyOfQtKey, yet here it only moves the focus. Processing events
// lets the focus change land before the checks.
TEST_F(HotKeyPage, TabMovesOnAndChangesNoHotKey) {
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet3);
    form->ForwardHotkeyText->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(form->ForwardHotkeyText->hasFocus());
    const TSettings before = Settings;
    key(form->ForwardHotkeyText, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(form->ForwardHotkeyText->hasFocus());
    EXPECT_EQ(Settings, before);
    EXPECT_EQ(form->ForwardHotkeyText->Text(), "Ctrl F12 ");
}

// With all four boxes unchecked, "&OK" clears each enabled flag and stores "False". The modifier
// and code values keep what they held before.
TEST_F(HotKeyPage, OkStoresOnlyTheEnablingBoxes) {
    open();
    for (const Row& row : kRows) ((*form).*row.check)->setChecked(false);
    const TSettings before = Settings;
    pressOk();
    for (const Row& row : kRows) {
        EXPECT_FALSE(Settings.*row.enabled);
        EXPECT_EQ(Settings.*row.modifier, before.*row.modifier);
        EXPECT_EQ(Settings.*row.code, before.*row.code);
        EXPECT_EQ(rawRead("Properties", row.enabledName), "False");
    }
}

}  // namespace

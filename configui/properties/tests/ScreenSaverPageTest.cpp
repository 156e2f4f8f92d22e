// The "Screen Saver" page: its lists, speeds and timer edits, "&Preview" (save, command
// 100 to a waiting player, the screen saver started through the shell) and the
// screen-saver settings mode.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "catalogue/MainWindowControls.h"
#include "catalogue/SystemFolders.h"
#include "configui/properties/ScreenSaverSettingsMode.h"
#include "configui/properties/tests/PropertiesFixture.h"
#include "platform/windows/Windows.h"
#include "tests/support/WaitingWindow.h"

namespace {

using ScreenSaverPage = PropertiesTest;

// Bit k of the effect set and the item that shows it.
std::pair<TOptionListView*, int> effectItem(TPropertiesForm& form, int k) {
    // Bits 0 to 3 are items 0 to 3 of the slide list and bits 4 to 6 are items 0 to 2 of the
    // special list, so bit 6 (value 64) is special item 2.
    return k < 4 ? std::make_pair(form.SlideEffectsListView, k) : std::make_pair(form.SpecialEffectsListView, k - 4);
}

TEST_F(ScreenSaverPage, EffectListsShowTheEffectBits) {
    const struct {
        std::int32_t stored;
        std::int32_t shown;   // the bits the lists show
    } cases[] = {{12, 12}, {0, 64}, {1, 1}, {127, 127}, {255, 127}, {64 + 32 + 2, 98}};
    for (const auto& c : cases) {
        Settings.AnimationType = c.stored;
        open();
        for (int k = 0; k < 7; ++k) {
            const auto [list, item] = effectItem(*form, k);
            // Each of the seven items is checked against its bit before "&OK" writes the set back.
            EXPECT_EQ(list->On(item), (c.shown & (1 << k)) != 0) << c.stored << " bit " << k;
        }
        pressOk();
        // "&OK" writes the shown bits, not the stored value, both to the settings in memory and to
        // the registry.
        EXPECT_EQ(Settings.AnimationType, c.shown) << c.stored;
        EXPECT_EQ(rawRead("ScreenSaver", "AnimationType"), std::to_string(c.shown));
    }
}

// Switching off every item is stored as a raw "0". The next open reads 0 back as 64, the case
// traced in EffectListsShowTheEffectBits.
TEST_F(ScreenSaverPage, NoEffectAtAllIsStoredAsNoneAndOpensAsNormalDisplay) {
    open();
    for (int k = 0; k < 7; ++k) {
        const auto [list, item] = effectItem(*form, k);
        list->SetOn(item, false);
    }
    pressOk();
    EXPECT_EQ(rawRead("ScreenSaver", "AnimationType"), "0");
    open();
    EXPECT_EQ(Settings.AnimationType, 64);
    // Special item 2 is bit 6, the value that an empty set turns into.
    EXPECT_TRUE(form->SpecialEffectsListView->On(2));
    // Slide item 2 is bit 2, which was part of the default 12 before the lists were cleared.
    EXPECT_FALSE(form->SlideEffectsListView->On(2));
}

// The default set is 12 (bits 2 and 3), so slide item 0 starts off. A click on the selected item
// turns it on, and "&Cancel" (Button2) must not keep it.
TEST_F(ScreenSaverPage, AnEffectSwitchedOnAndCancelledIsOffAgain) {
    open();
    form->SlideEffectsListView->Items()[0]->SetSelected(true);
    form->GeneralListViewClick(form->SlideEffectsListView);
    EXPECT_TRUE(form->SlideEffectsListView->On(0));
    form->Button2->click();
    open();
    EXPECT_FALSE(form->SlideEffectsListView->On(0));
    // The settings in memory also keep the default, not only the reopened list.
    EXPECT_EQ(Settings.AnimationType, 12);
}

TEST_F(ScreenSaverPage, TimerEditsShowAndStoreTheSeconds) {
    const struct {
        std::int32_t interval;
        const char* minutes;
        const char* seconds;
    } displayed[] = {{15, "0", "15"}, {45, "0", "45"}, {90, "1", "30"}, {3599, "59", "59"}};
    for (const auto& c : displayed) {
        Settings.ScreenSaverCycleInterval = c.interval;
        open();
        EXPECT_EQ(form->SaverMinutesEdit->Text(), c.minutes);
        EXPECT_EQ(form->SaverSecondsEdit->Text(), c.seconds);
        close();
    }
    const struct {
        const char* minutes;
        const char* seconds;
        std::int32_t stored;
    } typed[] = {{"1", "30", 90}, {"2", "", 123}, {"", "20", 20}, {"", "", 3}, {"75", "0", 59 * 60},
                 {"0", "75", 59}, {"1", "-5", 55}};
    for (const auto& c : typed) {
        open();
        type(form->SaverMinutesEdit, c.minutes);
        type(form->SaverSecondsEdit, c.seconds);
        pressOk();
        EXPECT_EQ(Settings.ScreenSaverCycleInterval, c.stored) << c.minutes << ":" << c.seconds;
        // The registry value is written as decimal text equal to the value in memory.
        EXPECT_EQ(rawRead("ScreenSaver", "ScreenSaverCycleInterval"), std::to_string(c.stored));
    }
    // Typing 75 shows 59 at once; the buttons stop at 0 and 59.
    open();
    // The cut to 59 happens while typing, before "&OK".
    type(form->SaverSecondsEdit, "75");
    EXPECT_EQ(form->SaverSecondsEdit->Text(), "59");
    form->SaverSecondsPlusButton->click();
    EXPECT_EQ(form->SaverSecondsEdit->Text(), "59");
    type(form->SaverMinutesEdit, "0");
    form->SaverMinutesMinusButton->click();
    EXPECT_EQ(form->SaverMinutesEdit->Text(), "0");
    form->SaverMinutesPlusButton->click();
    EXPECT_EQ(form->SaverMinutesEdit->Text(), "1");
}

// The defaults are 2 for the animation speed (range 0 to 5) and 7 for the blend/dissolve speed
// (range 0 to 10). Each edit writes to Settings as it changes, without "&OK".
TEST_F(ScreenSaverPage, SpeedsAreWrittenAtOnceAndKeptInRange) {
    open();
    EXPECT_EQ(form->AnimationEdit->Text(), "2");
    EXPECT_EQ(form->BDSpeedEdit->Text(), "7");
    type(form->BDSpeedEdit, "15");
    EXPECT_EQ(form->BDSpeedEdit->Text(), "10");
    EXPECT_EQ(Settings.BlendDissolveSpeed, 10);
    EXPECT_EQ(Settings.AnimationSpeed, 2);
    type(form->AnimationEdit, "9");
    EXPECT_EQ(form->AnimationEdit->Text(), "5");
    EXPECT_EQ(Settings.AnimationSpeed, 5);
    // Negative typed speeds would leave the range the screen saver reads: they become 0.
    type(form->AnimationEdit, "-3");
    EXPECT_EQ(form->AnimationEdit->Text(), "0");
    EXPECT_EQ(Settings.AnimationSpeed, 0);
    // Text that is not a number leaves the stored speed at the 0 it already held.
    type(form->AnimationEdit, "x");
    EXPECT_EQ(Settings.AnimationSpeed, 0);
    // The buttons stop at each speed's ends.
    form->AnimationMinusButton->click();
    EXPECT_EQ(Settings.AnimationSpeed, 0);
    EXPECT_EQ(form->AnimationEdit->Text(), "0");
    // Seven clicks from 0 would pass 5, so the speed stops at the top of its range.
    for (int i = 0; i < 7; ++i) form->AnimationPlusButton->click();
    EXPECT_EQ(Settings.AnimationSpeed, 5);
    type(form->BDSpeedEdit, "0");
    form->BDSpeedMinusButton->click();
    EXPECT_EQ(Settings.BlendDissolveSpeed, 0);
    // Twelve clicks from 0 would pass 10, so the speed stops at the top of its range.
    for (int i = 0; i < 12; ++i) form->BDSpeedPlusButton->click();
    EXPECT_EQ(Settings.BlendDissolveSpeed, 10);
    EXPECT_EQ(form->BDSpeedEdit->Text(), "10");
    // "&Cancel" keeps what was written.
    form->Button2->click();
    EXPECT_EQ(Settings.AnimationSpeed, 5);
    EXPECT_EQ(Settings.BlendDissolveSpeed, 10);
}

TEST_F(ScreenSaverPage, PasswordIsMaskedAndStoredAsTyped) {
    Settings.Password = "old";
    open();
    EXPECT_EQ(form->PasswordEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->PasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, form->PasswordEdit),
              '*');
    // A stored password does not switch the check box on by itself.
    EXPECT_FALSE(form->PassWordCheck->isChecked());
    // The text holds non-ASCII UTF-8 bytes and spaces, and it must come back byte for byte.
    type(form->PasswordEdit, "s\xC3\xA9same ouvre-toi");
    form->PassWordCheck->setChecked(true);
    pressOk();
    EXPECT_EQ(rawRead("ScreenSaver", "Password"), "s\xC3\xA9same ouvre-toi");
    // The check box is stored as the text "True".
    EXPECT_EQ(rawRead("ScreenSaver", "PasswordEnabled"), "True");
}

// A stand-in for the companion screen saver in the system folder: each start appends a
// line to a file beside it.
class StandInSaver {
public:
    // Writes a shell script with the screen saver's name into the system folder. It first removes
    // the log, so the counts of each test start at zero.
    StandInSaver() {
        const std::filesystem::path folder = SystemDirectory();
        std::filesystem::create_directories(folder);
        m_log = folder / "saver-starts.log";
        std::filesystem::remove(m_log);
        const std::filesystem::path saver = folder / "Parlune.scr";
        // $# is the script's argument count, so a start with no arguments logs "started 0".
        std::ofstream(saver) << "#!/bin/sh\necho \"started $#\" >> '" << m_log.string() << "'\n";
        // Owner permissions include execute, so the shell can start the script.
        std::filesystem::permissions(saver, std::filesystem::perms::owner_all);
    }
    // The starts seen so far, waiting a little for an expected one.
    std::vector<std::string> starts(std::size_t expected) const {
        std::vector<std::string> lines;
        // Rereads the whole log up to 200 times, 20 ms apart (about 4 s). It returns whatever
        // lines exist even when fewer than expected, and returns after the first read when
        // expected is 0.
        for (int i = 0; i < 200; ++i) {
            lines.clear();
            std::ifstream in(m_log);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }

private:
    std::filesystem::path m_log;
};

// A first argument "config" and a window handle as the second argument make "&Preview" (Button5)
// post a command to that window.
TEST_F(ScreenSaverPage, PreviewSavesTellsTheWaitingPlayerAndStartsTheSaver) {
    StandInSaver saver;
    parlune::test::WaitingWindow player;
    // The handle is passed as decimal text, like the other numeric arguments in these tests.
    SetProgramArguments({"config", std::to_string(player.handle())});
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet4);
    type(form->SaverSecondsEdit, "40");
    form->Button5->click();
    // Saved first, with what the controls hold.
    EXPECT_EQ(rawRead("ScreenSaver", "ScreenSaverCycleInterval"), "40");
    // A value from the Properties section shows that the whole tree was saved, not only this page.
    EXPECT_EQ(rawRead("Properties", "CycleKeyCode"), "123");
    ASSERT_EQ(player.keyDowns().size(), 1u);
    // A single key-down carries command 100 in wParam and 0 in lParam.
    EXPECT_EQ(player.keyDowns()[0], std::make_pair(WPARAM{100}, LPARAM{0}));
    // Started with no arguments; the dialog stays open.
    EXPECT_EQ(saver.starts(1), std::vector<std::string>{"started 0"});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ScreenSaverPage, PreviewWithoutAWaitingPlayerOnlySavesAndStartsTheSaver) {
    StandInSaver saver;
    parlune::test::WaitingWindow player;
    // None of these command lines is "config" followed by exactly one positive numeric handle. The
    // case of the first word counts, and so does the argument count.
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"Config", "-5"},    // a negative handle: no post, but the saver still starts
        {"Config", "abc"},   // not a number: window 0, which nobody has
        {"Config", std::to_string(player.handle()), "/SCREENSAVER"},   // three arguments
        {"Configure", std::to_string(player.handle())},
    };
    std::size_t started = 0;
    for (const auto& arguments : commandLines) {
        SetProgramArguments(arguments);
        open();
        // Calls the click handler directly, without the button or the page switch.
        form->Button5Click();
        ++started;
        // The same log collects the starts from every pass, so the expected count grows by one
        // each time.
        EXPECT_EQ(saver.starts(started).size(), started) << arguments.size();
        EXPECT_TRUE(player.keyDowns().empty());
        // Saving does not depend on a player being there.
        EXPECT_TRUE(rawRead("ScreenSaver", "AnimationType").has_value());
        // No message is recorded in shown for any of these command lines.
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(ScreenSaverPage, PreviewWithANonNumericKernelCellSavesAndStartsNothing) {
    StandInSaver saver;
    open();
    // One cell of the sharpen kernel is given text that does not parse as a number.
    form->SharpenFilterEdit[9]->SetText("two");
    form->Button5Click();
    // The bad cell produces exactly one message and stops the preview before anything is written.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_FALSE(sectionExists("ScreenSaver"));
    // starts(0) returns after its first read, so this pause gives a late start time to reach the
    // log.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(saver.starts(0).empty());
}

// The dialog alone, on its last page; the tree is saved whichever button closed it.
TEST_F(ScreenSaverPage, ScreenSaverSettingsModeSavesOnEitherButton) {
    // Runs once closing with "&Cancel" and once with "&OK", each pass starting from an empty
    // registry and default settings.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        SettingsRegistry = std::make_unique<TRegistry>();
        SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
        // The registry now holds 4 while Settings holds the default 2. The result checked later
        // shows which side the mode writes from.
        rawWrite("ScreenSaver", "AnimationSpeed", "4");   // changed elsewhere meanwhile
        Settings = TSettings();
        SetProgramArguments({"/s", "/SCREENSAVER"});
        bool onSaverPage = false;
        // A main window's hidden preview: this mode leaves it alone.
        TImage preview;
        preview.SetVisible(false);
        MainFormControls.WallPaperPicture = &preview;
        // A zero-delay timer fires once the modal dialog's event loop runs, so the active modal
        // widget is the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TPropertiesForm*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            onSaverPage = dialog->PageControl1->currentWidget() == dialog->TabSheet4;
            // The speed moves from 7 to 8 and is written at once, so both passes expect "8".
            dialog->BDSpeedPlusButton->click();   // written at once
            // With "&Cancel" the interval stays at its default of 15.
            type(dialog->SaverSecondsEdit, "50");  // stored only by "&OK"
            (ok ? dialog->Button1 : dialog->Button2)->click();
        });
        RunScreenSaverSettingsMode();
        MainFormControls.WallPaperPicture = nullptr;
        EXPECT_TRUE(onSaverPage);
        // The mode does not show the main window's preview picture.
        EXPECT_FALSE(preview.Visible());
        // The whole tree from the settings in memory.
        EXPECT_EQ(rawRead("ScreenSaver", "AnimationSpeed"), "2");
        EXPECT_EQ(rawRead("ScreenSaver", "BlendDissolveSpeed"), "8");
        EXPECT_EQ(rawRead("ScreenSaver", "ScreenSaverCycleInterval"), ok ? "50" : "15");
        EXPECT_EQ(rawRead("Properties", "CycleKeyCode"), "123");
        // A section this page does not touch is written too, with the group count at its default
        // of 0.
        EXPECT_EQ(rawRead("Group Details", "NumberOfGroups"), "0");
    }
}

}  // namespace

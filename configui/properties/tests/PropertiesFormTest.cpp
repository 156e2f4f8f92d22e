// The properties dialog's frame, "General" and "Image" pages: every control shows its
// setting and stores it back in the encoding the player and converter read; "&OK" saves,
// "&Cancel" does not; the filter-type conversion and the clamps of typed values.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include "platform/desktop/tests/StandInDesktop.h"
#include "catalogue/tests/UnusualSettings.h"
#include "configui/properties/tests/PropertiesFixture.h"

namespace {

// Each option list item and the Boolean it stands for, with its registry name.
struct OptionBinding {
    // The value's name under its section, which rawRead reads back; also the label SCOPED_TRACE
    // puts on a failure.
    const char* name;
    const char* section;
    // Pointer to the TSettings member that the item loads from and stores to, applied to the
    // global Settings record.
    bool TSettings::*field;
    // Pointer to the form's list that holds the item, resolved on the current form after each
    // open.
    TOptionListView* TPropertiesForm::*list;
    // The item's row in that list, counted from 0.
    int item;
};
// Eighteen bindings: eight General rows, four Cycling, four Image and two Screen Saver, which
// together cover every row of those four lists by the counts FrameAndListsAsTheFormDescribes
// checks.
const OptionBinding kOptions[] = {
    {"Preview", "Properties", &TSettings::Preview, &TPropertiesForm::GeneralListView, 0},
    {"ShowStatusBar", "Properties", &TSettings::ShowStatusBar, &TPropertiesForm::GeneralListView, 1},
    {"DeletePictureConfirmation", "Properties", &TSettings::DeletePictureConfirmation, &TPropertiesForm::GeneralListView, 2},
    {"DeleteGroupConfirmation", "Properties", &TSettings::DeleteGroupConfirmation, &TPropertiesForm::GeneralListView, 3},
    {"PictureFileDelete", "Properties", &TSettings::PictureFileDelete, &TPropertiesForm::GeneralListView, 4},
    {"NormalToolbarButtons", "Properties", &TSettings::NormalToolbarButtons, &TPropertiesForm::GeneralListView, 5},
    {"SendToRecycleBin", "Properties", &TSettings::SendToRecycleBin, &TPropertiesForm::GeneralListView, 6},
    {"FastWallpaperChange", "Properties", &TSettings::FastWallpaperChange, &TPropertiesForm::GeneralListView, 7},
    {"StartUpChange", "Properties", &TSettings::StartUpChange, &TPropertiesForm::CyclingListView, 0},
    {"DisableScreenSaver", "Properties", &TSettings::DisableScreenSaver, &TPropertiesForm::CyclingListView, 1},
    {"ChangeTimer", "Properties", &TSettings::ChangeTimer, &TPropertiesForm::CyclingListView, 2},
    {"CycleFavouritesOnly", "Properties", &TSettings::CycleFavouritesOnly, &TPropertiesForm::CyclingListView, 3},
    {"HighQualityConversion", "Properties", &TSettings::HighQualityConversion, &TPropertiesForm::GeneralImageListView, 0},
    {"FastJPEGPreview", "Properties", &TSettings::FastJPEGPreview, &TPropertiesForm::GeneralImageListView, 1},
    {"ResampleImage", "Properties", &TSettings::ResampleImage, &TPropertiesForm::GeneralImageListView, 2},
    {"ConvertTo8Bit", "Properties", &TSettings::ConvertTo8Bit, &TPropertiesForm::GeneralImageListView, 3},
    {"EnabledGroupsOnly", "ScreenSaver", &TSettings::EnabledGroupsOnly, &TPropertiesForm::ScreenSaverlistView, 0},
    {"DeactivateOnMouseMove", "ScreenSaver", &TSettings::DeactivateOnMouseMove, &TPropertiesForm::ScreenSaverlistView, 1},
};

// A mouse click on a list item, as the user makes it (the item's page shown first).
void clickItem(TPropertiesForm& form, TOptionListView* list, int item) {
    // Walks up from the list, and any ancestor that is one of PageControl1's pages becomes
    // current, because a list on a hidden page has no laid-out items to click.
    for (QWidget* page = list->parentWidget(); page; page = page->parentWidget())
        if (form.PageControl1->indexOf(page) >= 0) form.PageControl1->setCurrentWidget(page);
    QApplication::processEvents();
    // An item without geometry gives an empty rectangle whose centre is (0,0), which the next line
    // rejects.
    const QPoint at = list->visualRect(list->model()->index(item, 0)).center();
    // An ASSERT here returns only from this helper, so the caller goes on and its own check of the
    // image index reports the miss.
    ASSERT_FALSE(at.isNull());
    // Sent to the viewport, where an item view takes its mouse events. The press reports the left
    // button as held and the release reports none, as the window system does.
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
}

using PropertiesForm = PropertiesTest;

TEST_F(PropertiesForm, FrameAndListsAsTheFormDescribes) {
    EXPECT_EQ(form->windowTitle(), "Parlune properties");
    // Fatal, so the caption loop never asks for a tab past the last page.
    ASSERT_EQ(form->PageControl1->count(), 4);
    const char* pages[] = {"General", "Image", "Hot-Keys", "Screen Saver"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(form->PageControl1->tabText(i), pages[i]);
    EXPECT_EQ(form->Button1->text(), "&OK");
    EXPECT_EQ(form->Button2->text(), "&Cancel");
    EXPECT_EQ(form->Button5->text(), "&Preview");
    const struct {
        TOptionListView* list;
        const char* header;
        int count;
    } lists[] = {
        {form->GeneralListView, "General Options", 8},   {form->CyclingListView, "Cycling Options", 4},
        {form->GeneralImageListView, "General Options", 4}, {form->ScreenSaverlistView, "General Options", 2},
        {form->SlideEffectsListView, "Slide Effects", 4}, {form->SpecialEffectsListView, "Special Effects", 3},
    };
    // Each list's column header and item count; three lists share the "General Options" header.
    for (const auto& l : lists) {
        EXPECT_EQ(l.list->model()->headerData(0, Qt::Horizontal).toString(), l.header);
        EXPECT_EQ(l.list->Count(), l.count) << l.header;
    }
    EXPECT_EQ(form->GeneralListView->Caption(7), "Fast update (incompatible with Win98 Active Desktop)");
    EXPECT_EQ(form->SlideEffectsListView->Caption(3), "Slide form bottom to top");
    EXPECT_EQ(form->ComboBox1->itemText(0), "Fast (Low Quality)");
    EXPECT_EQ(form->ComboBox1->itemText(1), "Slow (High Quality)");
}

TEST_F(PropertiesForm, EveryOptionItemShowsItsSettingAndAClickStoresTheOther) {
    for (const OptionBinding& b : kOptions) {
        SCOPED_TRACE(b.name);
        // Starts from the opposite of the default, so a dialog that showed only defaults would
        // fail. For a default of true, the item opens at image 0, a click makes it 1, and "True"
        // is stored.
        const bool initial = !(TSettings().*b.field);
        Settings.*b.field = initial;
        // Opened again on each round because pressOk hides the dialog, and each showing loads from
        // Settings.
        open();
        TOptionListView* list = (*form).*b.list;
        // Image index 1 means on and 0 means off.
        EXPECT_EQ(list->ImageIndex(b.item), initial ? 1 : 0);
        clickItem(*form, list, b.item);
        EXPECT_EQ(list->ImageIndex(b.item), initial ? 0 : 1);
        pressOk();
        // "&OK" closes the dialog as well as saving.
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(Settings.*b.field, !initial);
        // The exact word the player compares with.
        EXPECT_EQ(rawRead(b.section, b.name), initial ? "False" : "True");
        // Resets the record for the next binding. The tree keeps earlier writes, but each binding
        // reads back only its own name.
        Settings = TSettings();
    }
}

TEST_F(PropertiesForm, AClickWithoutASelectedItemTogglesNothing) {
    open();
    // With no item selected the handler has nothing to toggle, so every row keeps what the
    // defaults loaded: rows 4 and 5 off, the rest on.
    form->GeneralListView->ClearSelection();
    form->GeneralListViewClick(form->GeneralListView);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(form->GeneralListView->ImageIndex(i), i == 4 || i == 5 ? 0 : 1);
    // The selected item is the one toggled, whichever was clicked last.
    form->GeneralListView->Items()[2]->SetSelected(true);
    form->GeneralListViewClick(form->GeneralListView);
    // Row 2 loaded on, so the toggle turns it off (image 0).
    EXPECT_EQ(form->GeneralListView->ImageIndex(2), 0);
    // Any image index other than 1 is off, and a click turns it on.
    form->GeneralListView->SetImageIndex(2, 7);
    EXPECT_FALSE(form->GeneralListView->On(2));
    form->GeneralListViewClick(form->GeneralListView);
    // From index 7 the toggle gives 1, the on image.
    EXPECT_EQ(form->GeneralListView->ImageIndex(2), 1);
}

// Every field away from its default, through the dialog untouched: the same record and
// the same tree come back.
TEST_F(PropertiesForm, LoadThenStoreGivesBackEveryEditedSetting) {
    // The edits below bring fields into values the dialog's controls can hold. A field that a
    // control could not show would come back changed and fail the record comparison.
    TSettings s = unusualSettings();
    // Within what the controls show: the longest interval the hours and minutes give, the
    // longest saver interval, a filter the combo box offers, animation bits it has.
    s.ChangeInterval = 1439;
    // Stored as its character code, 81, as the table below expects.
    s.SuspendKeyCode = 'Q';
    s.ScreenSaverCycleInterval = 3599;
    // 0x55 is stored as the decimal text 85.
    s.AnimationType = 0x55;
    // 3 is what the "Slow (High Quality)" item stores back, so it survives unchanged; any other
    // value except 1 would come back as 3.
    s.ResampleFilterType = 3;
    // Values no control edits keep theirs.
    s.PictureLoadPath = "/pictures/";
    s.TipIndex = 4;
    Settings = s;
    open();
    pressOk();
    // The whole record is compared, so any control that alters a value it only shows fails here.
    EXPECT_EQ(Settings, s);
    // The store reported no error through OnShowException.
    EXPECT_TRUE(shown.empty());

    // What the player and the converter read, in their encodings.
    const struct {
        const char* section;
        const char* name;
        const char* text;
    } stored[] = {
        {"Properties", "CycleMethod", "0"},           {"Properties", "ChangeInterval", "1439"},
        {"Properties", "ChangeTimer", "False"},       {"Properties", "CycleModifier", "4"},
        {"Properties", "CycleKeyCode", "127"},        {"Properties", "SuspendModifier", "7"},
        {"Properties", "SuspendKeyCode", "81"},       {"Properties", "ReverseCycleKeyCode", "49"},
        {"Properties", "HotKeyCycle", "False"},       {"Properties", "CycleFavouritesOnly", "True"},
        {"Properties", "ResampleImage", "False"},     {"Properties", "ResampleFilterType", "3"},
        {"Properties", "ConvertTo8Bit", "False"},     {"Properties", "TransparentDesktopText", "True"},
        {"Properties", "DesktopTextForeColour", "1193046"}, {"Properties", "DesktopTextBackgroundColour", "16777215"},
        {"Properties", "SoftenFilter1", "-50"},       {"Properties", "SoftenFilter10", "-9"},
        {"Properties", "SharpenFilter2", "-2"},       {"Properties", "SharpenFilter10", "0"},
        {"ScreenSaver", "ScreenSaverCycleInterval", "3599"}, {"ScreenSaver", "AnimationType", "85"},
        {"ScreenSaver", "Password", "p\xC3\xA4ss word"}, {"ScreenSaver", "PasswordEnabled", "True"},
    };
    // Each value is read raw from the tree: Booleans as the words True and False, numbers and
    // colours as signed decimal text (1193046 is 0x123456), and kernel cells under one-based names
    // from SoftenFilter1 to SoftenFilter10.
    for (const auto& v : stored) EXPECT_EQ(rawRead(v.section, v.name), v.text) << v.name;
}

// Every kind of control is changed, then "&Cancel" is pressed: neither the record nor the tree
// changes.
TEST_F(PropertiesForm, CancelOnlyCloses) {
    open();
    type(form->MinutesEdit, "17");
    form->CycleRadio1->setChecked(true);
    form->GeneralListView->SetOn(0, false);
    form->ComboBox1->setCurrentIndex(1);
    form->Button2->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Settings, TSettings());
    // Not even the section is created.
    EXPECT_FALSE(sectionExists("Properties"));
    // The next opening shows the settings again, not what was cancelled.
    open();
    // The defaults again: an interval of 3 minutes, method 2 on the third radio, row 0 on and the
    // fast filter item.
    EXPECT_EQ(form->MinutesEdit->Text(), "3");
    EXPECT_TRUE(form->CycleRadio3->isChecked());
    EXPECT_TRUE(form->GeneralListView->On(0));
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0);
}

TEST_F(PropertiesForm, CycleIntervalAsHoursAndMinutes) {
    const struct {
        std::int32_t interval;
        const char* hours;
        const char* minutes;
    } displayed[] = {{90, "1", "30"}, {59, "0", "59"}, {3, "0", "3"}, {3599, "59", "59"}, {-5, "0", "-5"}};
    // Each interval splits as truncating division gives: 90 is 1 and 30, 3599 is 59 and 59, and -5
    // is 0 and -5.
    for (const auto& c : displayed) {
        Settings.ChangeInterval = c.interval;
        open();
        EXPECT_EQ(form->HoursEdit->Text(), c.hours) << c.interval;
        EXPECT_EQ(form->MinutesEdit->Text(), c.minutes) << c.interval;
        // Hidden again so the next open reloads from the changed interval.
        close();
    }

    const struct {
        const char* hours;
        const char* minutes;
        std::int32_t stored;
        const char* minutesShown;
    } typed[] = {
        {"1", "30", 90, "30"},
        {"0", "", 3, ""},        // an empty minutes edit stores 3 minutes
        {"", "20", 20, "20"},    // an empty hours edit 0 hours
        {"x", "y", 3, "y"},
        {"0", "75", 59, "59"},   // typed above 59: 59
        {"1", "-5", 55, "-5"},   // negative values stay and count
        {"-2147483648", "-5", INT_MIN, "-5"},   // kept within 32 bits
    };
    // Stored as hours * 60 + minutes. Empty or non-numeric minutes count as 3, empty or
    // non-numeric hours as 0, and minutes over 59 as 59, so "1" and "-5" give 60 - 5 = 55.
    for (const auto& c : typed) {
        open();
        type(form->HoursEdit, c.hours);
        type(form->MinutesEdit, c.minutes);
        // Only minutes over 59 are corrected in the edit while typing; empty, non-numeric and
        // negative text stays as typed.
        EXPECT_EQ(form->MinutesEdit->Text(), c.minutesShown);
        pressOk();
        EXPECT_EQ(Settings.ChangeInterval, c.stored) << c.hours << ":" << c.minutes;
        // The tree holds the same number as decimal text.
        EXPECT_EQ(rawRead("Properties", "ChangeInterval"), std::to_string(c.stored));
    }
}

TEST_F(PropertiesForm, IntervalButtonsStopAtZeroAndFiftyNine) {
    // 58 hours and 1 minute, shown as "58" and "1".
    Settings.ChangeInterval = 58 * 60 + 1;
    open();
    // The first plus reaches 59 and the next two leave it there.
    for (int i = 0; i < 3; ++i) form->HoursPlusButton->click();
    // The first minus reaches 0 and the other two leave it there.
    for (int i = 0; i < 3; ++i) form->MinutesMinusButton->click();
    EXPECT_EQ(form->HoursEdit->Text(), "59");
    EXPECT_EQ(form->MinutesEdit->Text(), "0");
    // Sixty-one steps up from 0 stop at 59.
    for (int i = 0; i < 61; ++i) form->MinutesPlusButton->click();
    EXPECT_EQ(form->MinutesEdit->Text(), "59");
    pressOk();
    // 59 * 60 + 59.
    EXPECT_EQ(Settings.ChangeInterval, 3599);
    // The buttons count from what was typed last.
    open();
    type(form->HoursEdit, "7");
    // Counts from the typed 7, giving 6.
    form->HoursMinusButton->click();
    EXPECT_EQ(form->HoursEdit->Text(), "6");
    // Six of the eight steps reach 0; the other two leave it there.
    for (int i = 0; i < 8; ++i) form->HoursMinusButton->click();
    EXPECT_EQ(form->HoursEdit->Text(), "0");
}

TEST_F(PropertiesForm, CycleMethodRadios) {
    // Methods 0, 1 and 2 check the first, second and third radio.
    for (std::int32_t method : {0, 1, 2}) {
        Settings.CycleMethod = method;
        open();
        EXPECT_EQ(form->CycleRadio1->isChecked(), method == 0);
        EXPECT_EQ(form->CycleRadio2->isChecked(), method == 1);
        EXPECT_EQ(form->CycleRadio3->isChecked(), method == 2);
        close();
    }
    // A method no radio stands for checks none (on a fresh dialog) and "&OK" keeps it.
    form = std::make_unique<TPropertiesForm>();
    Settings.CycleMethod = 3;
    open();
    EXPECT_FALSE(form->CycleRadio1->isChecked() || form->CycleRadio2->isChecked() || form->CycleRadio3->isChecked());
    pressOk();
    // The method that no radio shows is stored back unchanged.
    EXPECT_EQ(Settings.CycleMethod, 3);
    open();
    form->CycleRadio2->click();
    pressOk();
    // A radio click sets the method, which is stored as decimal text.
    EXPECT_EQ(rawRead("Properties", "CycleMethod"), "1");
}

TEST_F(PropertiesForm, ResamplingFilterIsFastOrSlow) {
    const struct {
        std::int32_t stored;
        int item;
        std::int32_t back;
    } cases[] = {{1, 0, 1}, {3, 1, 3}, {6, 1, 3}, {0, 1, 3}, {2, 1, 3}, {-1, 1, 3}};
    // Only 1 loads as the fast item and is stored back as 1. Every other value, 0 and -1 included,
    // loads as the slow item and is stored back as 3.
    for (const auto& c : cases) {
        Settings.ResampleFilterType = c.stored;
        open();
        EXPECT_EQ(form->ComboBox1->currentIndex(), c.item) << c.stored;
        pressOk();
        EXPECT_EQ(Settings.ResampleFilterType, c.back) << c.stored;
        EXPECT_EQ(rawRead("Properties", "ResampleFilterType"), std::to_string(c.back));
    }
}

TEST_F(PropertiesForm, KernelCellsAreClampedWhenLeft) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"120", "50"}, {"-99", "-50"}, {"abc", "0"}, {"", "0"}, {"50", "50"}, {"-50", "-50"},
                 {"7", "7"},    {"+5", "5"},    {"5x", "0"},  {" 5", "0"}, {"99999999999", "0"}};
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // The first and last cell of each kernel, all through the same handler.
    for (TFormEdit* edit : {form->SharpenFilterEdit[0], form->SharpenFilterEdit[9], form->SoftenFilterEdit[4],
                            form->SoftenFilterEdit[9]}) {
        for (const auto& c : cases) {
            // SetText alone does not correct the text; the handler called next does.
            edit->SetText(c.typed);
            form->FilterEditEnter(edit);
            // Values outside -50..50 go to the nearer end ("120" shows "50"), and a leading plus
            // is dropped. Anything else that is not a plain integer becomes "0": "5x", " 5", empty
            // text, and a number beyond 32 bits.
            EXPECT_EQ(edit->Text(), c.shown) << c.typed;
        }
    }
    // Leaving a cell is what runs it.
    type(form->SharpenFilterEdit[4], "120");
    // Moving focus out of cell 4 runs the handler on it.
    form->SharpenFilterEdit[5]->setFocus();
    EXPECT_EQ(form->SharpenFilterEdit[4]->Text(), "50");
}

TEST_F(PropertiesForm, AClickInAKernelCellSelectsItsText) {
    open();
    // The Image page is made current so the cells are laid out and can take a click.
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    QApplication::processEvents();
    const struct {
        TFormEdit* edit;
        bool selects;
    } cases[] = {{form->SharpenFilterEdit[4], true}, {form->SoftenFilterEdit[0], true},
                 {form->SharpenFilterEdit[9], false}, {form->SoftenFilterEdit[9], false}};
    for (const auto& c : cases) {
        c.edit->SetText("-12");
        // Any selection is removed so that only the click can make one.
        c.edit->deselect();
        // The middle of the edit, in its own coordinates.
        const QPoint at(c.edit->width() / 2, c.edit->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, c.edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(c.edit, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, c.edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(c.edit, &release);
        // The click selects the whole text in sharpen cell 4 and soften cell 0, but not in cell 9
        // of either kernel.
        EXPECT_EQ(c.edit->selectedText() == "-12", c.selects);
    }
}

TEST_F(PropertiesForm, DefaultKernelsAreWrittenAtOnceAndKeptOnCancel) {
    // Values unlike either default, so each reset shows.
    Settings.SoftenFilter = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    Settings.SharpenFilter = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    open();
    // Button3 resets only the soften kernel: its edits show the defaults and the sharpen cells
    // keep 3.
    form->Button3->click();
    const std::array<std::int32_t, 10> soften{1, 1, 1, 1, 1, 1, 1, 1, 1, 9};
    for (std::size_t n = 0; n < 10; ++n) {
        EXPECT_EQ(form->SoftenFilterEdit[n]->Text(), std::to_string(soften[n]));
        EXPECT_EQ(form->SharpenFilterEdit[n]->Text(), "3");
    }
    // Cancelled, yet the defaults are already in the record, because the reset wrote Settings at
    // once rather than at "&OK".
    form->Button2->click();
    EXPECT_EQ(Settings.SoftenFilter, soften);
    // The sharpen kernel was not touched by the soften reset.
    EXPECT_EQ(Settings.SharpenFilter[0], 3);
    open();
    // Button4 does the same for the sharpen kernel, and its defaults are also kept through
    // "&Cancel".
    form->Button4->click();
    form->Button2->click();
    EXPECT_EQ(Settings.SharpenFilter, (std::array<std::int32_t, 10>{0, -1, 0, -1, 5, -1, 0, -1, 0, 1}));
}

// A cell that still holds text at "&OK" (reached without leaving it): the store stops
// there, nothing is saved and the dialog stays open with the error shown.
TEST_F(PropertiesForm, ANonNumericKernelCellKeepsTheDialogOpenAndUnsaved) {
    open();
    type(form->MinutesEdit, "40");
    // SetText runs no correction, so "abc" stays until the store reads it.
    form->SoftenFilterEdit[2]->SetText("abc");
    form->SoftenFilterEdit[0]->SetText("4");
    form->SharpenFilterEdit[0]->SetText("8");
    // Called directly rather than through a click, so focus never leaves a cell and no cell is
    // corrected first.
    form->Button1Click();
    EXPECT_TRUE(form->isVisible());
    // Exactly one error, reported through OnShowException with the cell's text.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "'abc' is not a valid integer value");
    EXPECT_FALSE(sectionExists("Properties"));
    // The steps before the cell are in the settings, the cell and those after are not.
    EXPECT_EQ(Settings.ChangeInterval, 40);
    EXPECT_EQ(Settings.SoftenFilter[0], 4);
    // Cell 2 keeps its default of 1.
    EXPECT_EQ(Settings.SoftenFilter[2], 1);
    // Sharpen cell 0 keeps its default of 0, so the store reads the soften cells before the
    // sharpen cells.
    EXPECT_EQ(Settings.SharpenFilter[0], 0);
    // Put right, "&OK" goes through.
    form->SoftenFilterEdit[2]->SetText("-3");
    form->Button1Click();
    EXPECT_FALSE(form->isVisible());
    // Soften cell index 2 is stored under the one-based name SoftenFilter3, and sharpen cell 0 as
    // SharpenFilter1.
    EXPECT_EQ(rawRead("Properties", "SoftenFilter3"), "-3");
    EXPECT_EQ(rawRead("Properties", "SharpenFilter1"), "8");
}

TEST_F(PropertiesForm, AnEmptyKernelCellStoresZero) {
    open();
    // Unlike "abc", an empty cell raises no error at "&OK"; cell 9 is stored as SharpenFilter10.
    form->SharpenFilterEdit[9]->SetText("");
    pressOk();
    EXPECT_EQ(rawRead("Properties", "SharpenFilter10"), "0");
}

TEST_F(PropertiesForm, ColoursAreStoredAsDecimalBlueGreenRed) {
    // Off, so the background panel is enabled under the enabling rule.
    Settings.UseDesktopBackground = false;
    open();
    // The defaults as decimal values: 16777215 and 0.
    EXPECT_EQ(form->ForeGroundColorPanel->Color(), 16777215);
    EXPECT_EQ(form->BackGroundColorPanel->Color(), 0);
    // The colour dialog, answered as the user would.
    auto choose = [&](TColorPanel* panel, QColor colour, bool accept) {
        // Queued with a zero timer, so it runs from the event loop while the colour dialog that
        // the panel's click opens is showing, and answers that dialog.
        QTimer::singleShot(0, form.get(), [&, colour, accept] {
            form->ColorDialog1->setCurrentColor(colour);
            if (accept)
                form->ColorDialog1->accept();
            else
                form->ColorDialog1->reject();
        });
        panel->OnClick();
    };
    // Red 0x12, green 0x34 and blue 0x56 become 0x563412, with blue in the high byte and red in
    // the low byte.
    choose(form->ForeGroundColorPanel, QColor(0x12, 0x34, 0x56), true);
    // The same for the background: 0xFF, 0x00 and 0x80 give 0x8000FF.
    choose(form->BackGroundColorPanel, QColor(0xFF, 0x00, 0x80), true);
    EXPECT_EQ(form->ForeGroundColorPanel->Color(), 0x563412);
    choose(form->ForeGroundColorPanel, QColor(0, 0, 0), false);   // cancelled: the panel keeps its colour
    EXPECT_EQ(form->ForeGroundColorPanel->Color(), 0x563412);
    pressOk();
    EXPECT_EQ(rawRead("Properties", "DesktopTextForeColour"), std::to_string(0x563412));
    EXPECT_EQ(rawRead("Properties", "DesktopTextBackgroundColour"), std::to_string(0x8000FF));
    // Converting value to colour and back is exact for 16777215.
    EXPECT_EQ(ValueOfColour(ColourOfValue(16777215)), 16777215);
    // Value 0x0000FF is full red, because the low byte holds red.
    EXPECT_EQ(ColourOfValue(0x0000FF), QColor(255, 0, 0));
}

TEST_F(PropertiesForm, OkAppliesTheDesktopTextColoursAtOnce) {
    // The desktop object records the list-view messages that "&OK" sends.
    parlune::test::StandInDesktop desktop;
    Settings.UseDesktopBackground = false;
    Settings.DesktopTextForeColour = 0x0000FF;
    Settings.DesktopTextBackgroundColour = 0x00FF00;
    open();
    pressOk();
    const auto& sent = parlune::test::StandInDesktop::received();
    ASSERT_FALSE(sent.empty());
    // Each colour goes out as stored in Settings, with a wParam of 0.
    EXPECT_NE(std::find(sent.begin(), sent.end(), parlune::test::ListMessage{LVM_SETTEXTCOLOR, 0, 0x0000FF}), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), parlune::test::ListMessage{LVM_SETTEXTBKCOLOR, 0, 0x00FF00}),
              sent.end());
}

TEST_F(PropertiesForm, DesktopTextEnablingRule) {
    const struct {
        bool transparent;
        bool useDesktop;
        bool panel;
        bool useDesktopBox;
    } cases[] = {{false, false, true, true}, {false, true, false, true}, {true, false, false, false},
                 {true, true, false, false}};
    // The background panel and its label are enabled only when text is neither transparent nor on
    // the desktop background. The desktop-background box is enabled only when text is not
    // transparent, and the foreground panel is always enabled.
    for (const auto& c : cases) {
        Settings.TransparentDesktopText = c.transparent;
        Settings.UseDesktopBackground = c.useDesktop;
        open();
        EXPECT_EQ(form->BackGroundColorPanel->isEnabled(), c.panel);
        EXPECT_EQ(form->Label14->isEnabled(), c.panel);
        EXPECT_EQ(form->CheckBox2->isEnabled(), c.useDesktopBox);
        EXPECT_TRUE(form->ForeGroundColorPanel->isEnabled());
        close();
    }
    // A click on either box applies the rule.
    Settings.TransparentDesktopText = false;
    Settings.UseDesktopBackground = false;
    open();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    // Turning CheckBox1 on disables CheckBox2, as transparent text does.
    form->CheckBox1->click();
    EXPECT_FALSE(form->CheckBox2->isEnabled());
    form->CheckBox1->click();
    // With CheckBox1 off again and CheckBox2 on, the box is enabled again and the background panel
    // is disabled, as with the desktop background.
    form->CheckBox2->click();
    EXPECT_TRUE(form->CheckBox2->isEnabled());
    EXPECT_FALSE(form->BackGroundColorPanel->isEnabled());
}

TEST_F(PropertiesForm, OnTheBusinessLineTheFastUpdateOpensOff) {
    Settings.FastWallpaperChange = true;
    // The NT platform id.
    VersionInfo.dwPlatformId = VER_PLATFORM_WIN32_NT;
    open();
    // Loading on that platform clears the setting in the record itself, not only in the row.
    EXPECT_FALSE(Settings.FastWallpaperChange);
    EXPECT_FALSE(form->GeneralListView->On(7));
    close();
    // Back to the 9x id, where the same setting opens on.
    VersionInfo.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    Settings.FastWallpaperChange = true;
    open();
    EXPECT_TRUE(form->GeneralListView->On(7));
}

}  // namespace

// The properties dialog's load and store sequences and its event handlers. The pages
// themselves are built in PropertiesPages.cpp.
#include "configui/properties/PropertiesForm.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>
#include <climits>

#include "catalogue/CatalogueState.h"
#include "catalogue/MainWindowControls.h"
#include "catalogue/Preview.h"
#include "catalogue/RunProgram.h"
#include "catalogue/Settings.h"
#include "catalogue/SystemFolders.h"
#include "catalogue/TextUtils.h"
#include "catalogue/Wallpaper.h"
#include "catalogue/WindowNames.h"
#include "configui/properties/ProgramArguments.h"
#include "platform/system/ProgramNames.h"
#include "platform/windows/Windows.h"
#include "toolkit/app/Application.h"
#include "toolkit/sysutils/SysUtils.h"

TPropertiesForm* PropertiesForm = nullptr;

namespace {

// The highest value each timer edit and each speed takes.
constexpr std::int32_t kMaxHoursOrMinutes = 59;
constexpr std::int32_t kMaxAnimationSpeed = 5;
constexpr std::int32_t kMaxBlendDissolveSpeed = 10;
// Kernel cells and divisors are edited within this range.
constexpr std::int32_t kKernelLimit = 50;
// "Fast (Low Quality)" stores the triangle filter, "Slow (High Quality)" the bell filter.
constexpr std::int32_t kFastResampleFilter = 1;
constexpr std::int32_t kSlowResampleFilter = 3;
// The effect that "no effect at all" stands for: "Normal Display" alone.
constexpr std::int32_t kNormalDisplay = 64;
constexpr int kSlideEffects = 4;
constexpr int kSpecialEffects = 3;

// The decimal value of an edit's text, or the fallback when it is not a number.
std::int32_t valueOf(const TFormEdit* edit, std::int32_t fallback) { return StrToIntDef(edit->Text(), fallback); }

// A larger unit and its remainder as one count (minutes and hours, or seconds and
// minutes); negative typed values take part, and the sum is kept within 32 bits.
std::int32_t combined(std::int32_t large, std::int32_t small) {
    const std::int64_t sum = static_cast<std::int64_t>(large) * 60 + small;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

// The "-" and "+" buttons of a counter: one step down, not below 0, or one step up, not
// above the top; the edit then shows the value (its OnChange takes it over).
void stepCounter(std::int32_t& value, bool up, std::int32_t top, TFormEdit* edit) {
    if (up) {
        if (value < top) ++value;
    } else if (value > 0) {
        --value;
    }
    edit->SetText(IntToStr(value));
    edit->repaint();
}

// A typed counter value: not a number reads as 0, above the top becomes the top (and the
// edit says so).
std::int32_t typedCounter(TFormEdit* edit, std::int32_t top) {
    std::int32_t value = valueOf(edit, 0);
    if (value > top) {
        value = top;
        edit->SetText(IntToStr(top));
    }
    return value;
}

// A typed speed: as a counter, and a negative one becomes 0 (the page keeps each speed
// within its range, which the screen saver relies on).
std::int32_t typedSpeed(TFormEdit* edit, std::int32_t top) {
    const std::int32_t value = typedCounter(edit, top);
    if (value >= 0) return value;
    edit->SetText("0");
    return 0;
}

}  // namespace

TPropertiesForm::TPropertiesForm(QWidget* parent) : QDialog(parent) {
    buildFrame();
    FormCreate();
    connectEvents();
    if (!PropertiesForm) PropertiesForm = this;
}

TPropertiesForm::~TPropertiesForm() {
    // While the form is still whole: a kernel edit that loses the focus runs its handler.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    if (PropertiesForm == this) PropertiesForm = nullptr;
}

void TPropertiesForm::showEvent(QShowEvent* event) {
    // Each opening loads the controls; a window-system show (restored from minimised)
    // keeps what the user has edited.
    if (!event->spontaneous()) FormActivate();
    QDialog::showEvent(event);
}

void TPropertiesForm::FormCreate() {
    const struct {
        TOptionListView* list;
        std::initializer_list<const char*> captions;
    } lists[] = {
        {GeneralListView,
         {"Show picture preview window", "Show Status bar in configuration window", "Delete picture confirmation",
          "Delete group confirmation", "Prompt to delete file when removing pictures",
          "Use standard windows 95 toolbar buttons", "Send deleted pictures to the recycle bin",
          "Fast update (incompatible with Win98 Active Desktop)"}},
        {CyclingListView,
         {"Cycle at startup", "Suspend picture change when screensaver is active", "Enable picture timer",
          "Only cycle through favourites"}},
        {GeneralImageListView,
         {"Use high quality for conversion", "Fast Jpeg previewing", "Apply resampling filter when stretching images",
          "Convert Jpeg images to 8-bit (less memory)"}},
        {ScreenSaverlistView, {"Only use pictures from enabled groups", "Deactivate screensaver on mouse movement"}},
        {SlideEffectsListView,
         {"Slide from left to right", "Slide from right to left", "Slide from top to bottom", "Slide form bottom to top"}},
        {SpecialEffectsListView, {"Blend Image", "Dissolve image", "Normal Display"}},
    };
    for (const auto& entry : lists) {
        entry.list->Clear();
        for (const char* caption : entry.captions) entry.list->AddItem(caption);
    }
}

void TPropertiesForm::loadOptionLists() {
    const TSettings& s = Settings;
    const bool general[] = {s.Preview,          s.ShowStatusBar,        s.DeletePictureConfirmation,
                            s.DeleteGroupConfirmation, s.PictureFileDelete, s.NormalToolbarButtons,
                            s.SendToRecycleBin, s.FastWallpaperChange};
    for (int i = 0; i < 8; ++i) GeneralListView->SetOn(i, general[i]);
    CyclingListView->SetOn(0, s.StartUpChange);
    CyclingListView->SetOn(1, s.DisableScreenSaver);
    CyclingListView->SetOn(2, s.ChangeTimer);
    CyclingListView->SetOn(3, s.CycleFavouritesOnly);
}

void TPropertiesForm::storeOptionLists() {
    TSettings& s = Settings;
    bool* general[] = {&s.Preview,          &s.ShowStatusBar,        &s.DeletePictureConfirmation,
                       &s.DeleteGroupConfirmation, &s.PictureFileDelete, &s.NormalToolbarButtons,
                       &s.SendToRecycleBin, &s.FastWallpaperChange};
    for (int i = 0; i < 8; ++i) *general[i] = GeneralListView->On(i);
    s.StartUpChange = CyclingListView->On(0);
    s.DisableScreenSaver = CyclingListView->On(1);
    s.ChangeTimer = CyclingListView->On(2);
    s.CycleFavouritesOnly = CyclingListView->On(3);
}

void TPropertiesForm::FormActivate() {
    TSettings& s = Settings;
    // The business line's wallpaper update cannot take the fast change.
    if (VersionInfo.dwPlatformId == VER_PLATFORM_WIN32_NT) s.FastWallpaperChange = false;

    MinutesEdit->SetText(IntToStr(s.ChangeInterval % 60));
    HoursEdit->SetText(IntToStr(s.ChangeInterval / 60));
    loadOptionLists();
    if (s.CycleMethod == 0) CycleRadio1->setChecked(true);
    if (s.CycleMethod == 1) CycleRadio2->setChecked(true);
    if (s.CycleMethod == 2) CycleRadio3->setChecked(true);

    GeneralImageListView->SetOn(0, s.HighQualityConversion);
    GeneralImageListView->SetOn(1, s.FastJPEGPreview);
    GeneralImageListView->SetOn(2, s.ResampleImage);
    GeneralImageListView->SetOn(3, s.ConvertTo8Bit);
    ComboBox1->setCurrentIndex(s.ResampleFilterType == kFastResampleFilter ? 0 : 1);

    ForeGroundColorPanel->SetColor(s.DesktopTextForeColour);
    BackGroundColorPanel->SetColor(s.DesktopTextBackgroundColour);
    CheckBox1->setChecked(s.TransparentDesktopText);
    CheckBox2->setChecked(s.UseDesktopBackground);
    CheckBox1Click();

    loadScreenSaverPage();
    ShowFilterKernels();
    loadHotKeysPage();
}

void TPropertiesForm::StoreSettingsControls() {
    TSettings& s = Settings;
    const std::int32_t minutes = valueOf(MinutesEdit, 3);
    const std::int32_t hours = valueOf(HoursEdit, 0);
    Minutes = minutes;
    Hours = hours;
    s.ChangeInterval = combined(hours, minutes);

    if (CycleRadio1->isChecked())
        s.CycleMethod = 0;
    else if (CycleRadio2->isChecked())
        s.CycleMethod = 1;
    else if (CycleRadio3->isChecked())
        s.CycleMethod = 2;

    s.HotKeyCycle = HotKeyForwardCycleCheck->isChecked();
    s.HotKeyReverseCycle = HotKeyReverseCycleCheck->isChecked();
    s.HotKeySuspend = HotKeySuspendCycleCheck->isChecked();
    s.HotKeyFavouritesCycle = HotKeyFavouritesCycleCheck->isChecked();

    storeOptionLists();
    if (!ScreenSaverSettingsArgument(ProgramArguments())) mainWindowFollowsPreview();

    s.HighQualityConversion = GeneralImageListView->On(0);
    s.FastJPEGPreview = GeneralImageListView->On(1);
    s.ResampleImage = GeneralImageListView->On(2);
    s.ConvertTo8Bit = GeneralImageListView->On(3);
    s.ResampleFilterType = ComboBox1->currentIndex() == 0 ? kFastResampleFilter : kSlowResampleFilter;

    s.DesktopTextForeColour = ForeGroundColorPanel->Color();
    s.DesktopTextBackgroundColour = BackGroundColorPanel->Color();
    s.TransparentDesktopText = CheckBox1->isChecked();
    s.UseDesktopBackground = CheckBox2->isChecked();
    ApplyDesktopTextColours();

    storeScreenSaverPage();

    // Strict: a cell that is not a number raises here, with the cells before it stored.
    for (std::size_t n = 0; n < 10; ++n) s.SoftenFilter[n] = TextToInt(SoftenFilterEdit[n]->Text());
    for (std::size_t n = 0; n < 10; ++n) s.SharpenFilter[n] = TextToInt(SharpenFilterEdit[n]->Text());
}

void TPropertiesForm::mainWindowFollowsPreview() {
    // At once; the tool bar style follows when the main window is next activated.
    TImage* const picture = MainFormControls.WallPaperPicture;
    if (!picture) return;
    if (!Settings.Preview) {
        picture->SetVisible(false);
    } else if (!picture->Visible()) {
        picture->SetVisible(true);
        if (CatalogueState.NumberOfPictures > 0) ShowPicture(CatalogueState.CurrentPicture, CatalogueState.CurrentGroup);
    }
}

void TPropertiesForm::ShowFilterKernels() {
    for (std::size_t n = 0; n < 10; ++n) {
        SoftenFilterEdit[n]->SetText(IntToStr(Settings.SoftenFilter[n]));
        SharpenFilterEdit[n]->SetText(IntToStr(Settings.SharpenFilter[n]));
    }
}

void TPropertiesForm::Button1Click() {
    try {
        StoreSettingsControls();
        SaveSettings();
    } catch (const Exception& error) {
        // The dialog stays open: what is wrong can be put right and "&OK" pressed again.
        Application->ShowException(error);
        return;
    }
    accept();
}

void TPropertiesForm::Button2Click() { reject(); }

void TPropertiesForm::GeneralListViewClick(TOptionListView* Sender) {
    const int selected = Sender->SelectedIndex();
    if (selected < 0) return;
    Sender->SetImageIndex(selected, Sender->ImageIndex(selected) == 1 ? 0 : 1);
}

void TPropertiesForm::HoursEditChange() { Hours = typedCounter(HoursEdit, kMaxHoursOrMinutes); }

void TPropertiesForm::MinutesEditChange() { Minutes = typedCounter(MinutesEdit, kMaxHoursOrMinutes); }

void TPropertiesForm::HoursButtonClick(QPushButton* Sender) {
    stepCounter(Hours, Sender == HoursPlusButton, kMaxHoursOrMinutes, HoursEdit);
}

void TPropertiesForm::MinutesButtonclick(QPushButton* Sender) {
    stepCounter(Minutes, Sender == MinutesPlusButton, kMaxHoursOrMinutes, MinutesEdit);
}

void TPropertiesForm::SharpenFilterEdit1Click(TFormEdit* Sender) { Sender->selectAll(); }

void TPropertiesForm::FilterEditEnter(TFormEdit* Sender) {
    const std::int32_t value = std::clamp(valueOf(Sender, 0), -kKernelLimit, kKernelLimit);
    Sender->SetText(IntToStr(value));
}

void TPropertiesForm::Button3Click() {
    Settings.SoftenFilter = {1, 1, 1, 1, 1, 1, 1, 1, 1, 9};
    ShowFilterKernels();
}

void TPropertiesForm::Button4Click() {
    Settings.SharpenFilter = {0, -1, 0, -1, 5, -1, 0, -1, 0, 1};
    ShowFilterKernels();
}

void TPropertiesForm::chooseColour(TColorPanel* panel) {
    // The dialog opens with the colour last chosen in it, not the panel's.
    if (ColorDialog1->exec() == QDialog::Accepted) panel->SetColor(ValueOfColour(ColorDialog1->selectedColor()));
}

void TPropertiesForm::ForeGroundColorPanelClick() { chooseColour(ForeGroundColorPanel); }

void TPropertiesForm::BackGroundColorPanelClick() { chooseColour(BackGroundColorPanel); }

void TPropertiesForm::CheckBox1Click() {
    BackGroundColorPanel->setEnabled(true);
    CheckBox2->setEnabled(true);
    Label14->setEnabled(true);
    if (CheckBox2->isChecked()) {
        BackGroundColorPanel->setEnabled(false);
        Label14->setEnabled(false);
    }
    if (CheckBox1->isChecked()) {
        BackGroundColorPanel->setEnabled(false);
        CheckBox2->setEnabled(false);
        Label14->setEnabled(false);
    }
}

// --- "Hot-Keys" page -------------------------------------------------------------------

TPropertiesForm::HotKeyRow TPropertiesForm::forwardRow() {
    return {HotKeyForwardCycleCheck, ForwardHotkeyText, Settings.HotKeyCycle, Settings.CycleModifier,
            Settings.CycleKeyCode};
}

TPropertiesForm::HotKeyRow TPropertiesForm::reverseRow() {
    return {HotKeyReverseCycleCheck, ReverseHotkeyText, Settings.HotKeyReverseCycle, Settings.ReverseCycleModifier,
            Settings.ReverseCycleKeyCode};
}

TPropertiesForm::HotKeyRow TPropertiesForm::favouritesRow() {
    return {HotKeyFavouritesCycleCheck, FavouritesHotkeyText, Settings.HotKeyFavouritesCycle,
            Settings.FavouritesCycleModifier, Settings.FavouritesCycleKeyCode};
}

TPropertiesForm::HotKeyRow TPropertiesForm::suspendRow() {
    return {HotKeySuspendCycleCheck, SuspendHotkeyText, Settings.HotKeySuspend, Settings.SuspendModifier,
            Settings.SuspendKeyCode};
}

void TPropertiesForm::loadHotKeysPage() {
    HotKeyForwardCycleCheck->setChecked(Settings.HotKeyCycle);
    HotKeyReverseCycleCheck->setChecked(Settings.HotKeyReverseCycle);
    HotKeySuspendCycleCheck->setChecked(Settings.HotKeySuspend);
    HotKeyFavouritesCycleCheck->setChecked(Settings.HotKeyFavouritesCycle);
    for (const HotKeyRow& row : {forwardRow(), reverseRow(), favouritesRow(), suspendRow()}) {
        FormatHotKey(row.keyCode, ShiftStateOfModifiers(row.modifier));
        row.edit->SetText(HotKeys.HotKeyText);
    }
}

void TPropertiesForm::hotkeyTextKeyDown(const HotKeyRow& row, std::int32_t key, TShiftState shift) {
    // Written into the settings at once: "&Cancel" keeps a captured hot key.
    FormatHotKey(key, shift);
    row.keyCode = HotKeys.HotKeyCode;
    row.modifier = HotKeys.HotKeyModifiers;
    row.edit->SetText(HotKeys.HotKeyText);
}

void TPropertiesForm::hotkeyTextChange(const HotKeyRow& row) {
    // Whatever is typed into a hot-key box gives way to the hot-key text.
    if (row.edit->Text() != HotKeys.HotKeyText) row.edit->SetText(HotKeys.HotKeyText);
}

void TPropertiesForm::ForwardHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift) {
    hotkeyTextKeyDown(forwardRow(), Key, Shift);
}
void TPropertiesForm::ReverseHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift) {
    hotkeyTextKeyDown(reverseRow(), Key, Shift);
}
void TPropertiesForm::FavouritesHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift) {
    hotkeyTextKeyDown(favouritesRow(), Key, Shift);
}
void TPropertiesForm::SuspendHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift) {
    hotkeyTextKeyDown(suspendRow(), Key, Shift);
}
void TPropertiesForm::ForwardHotkeyTextChange() { hotkeyTextChange(forwardRow()); }
void TPropertiesForm::ReverseHotkeyTextChange() { hotkeyTextChange(reverseRow()); }
void TPropertiesForm::FavouritesHotkeyTextChange() { hotkeyTextChange(favouritesRow()); }
void TPropertiesForm::SuspendHotkeyTextChange() { hotkeyTextChange(suspendRow()); }

// --- "Screen Saver" page ---------------------------------------------------------------

void TPropertiesForm::loadScreenSaverPage() {
    TSettings& s = Settings;
    ScreenSaverlistView->SetOn(0, s.EnabledGroupsOnly);
    ScreenSaverlistView->SetOn(1, s.DeactivateOnMouseMove);
    if (s.AnimationType == 0) s.AnimationType = kNormalDisplay;
    for (int k = 0; k < kSlideEffects + kSpecialEffects; ++k) {
        const bool on = (s.AnimationType & (1 << k)) != 0;
        if (k < kSlideEffects)
            SlideEffectsListView->SetOn(k, on);
        else
            SpecialEffectsListView->SetOn(k - kSlideEffects, on);
    }
    AnimationEdit->SetText(IntToStr(s.AnimationSpeed));
    BDSpeedEdit->SetText(IntToStr(s.BlendDissolveSpeed));
    SaverSecondsEdit->SetText(IntToStr(s.ScreenSaverCycleInterval % 60));
    SaverMinutesEdit->SetText(IntToStr(s.ScreenSaverCycleInterval / 60));
    PassWordCheck->setChecked(s.PasswordEnabled);
    PasswordEdit->SetText(s.Password);
}

void TPropertiesForm::storeScreenSaverPage() {
    TSettings& s = Settings;
    s.EnabledGroupsOnly = ScreenSaverlistView->On(0);
    s.DeactivateOnMouseMove = ScreenSaverlistView->On(1);
    s.AnimationType = 0;
    for (int k = 0; k < kSlideEffects + kSpecialEffects; ++k) {
        const bool on = k < kSlideEffects ? SlideEffectsListView->On(k) : SpecialEffectsListView->On(k - kSlideEffects);
        if (on) s.AnimationType += 1 << k;
    }
    const std::int32_t minutes = valueOf(SaverMinutesEdit, 0);
    const std::int32_t seconds = valueOf(SaverSecondsEdit, 3);
    s.ScreenSaverCycleInterval = combined(minutes, seconds);
    s.PasswordEnabled = PassWordCheck->isChecked();
    s.Password = PasswordEdit->Text();
}

// The two speeds are written as they are typed.
void TPropertiesForm::AnimationEditChange() { Settings.AnimationSpeed = typedSpeed(AnimationEdit, kMaxAnimationSpeed); }

void TPropertiesForm::AnimationPlusButtonClick(QPushButton* Sender) {
    stepCounter(Settings.AnimationSpeed, Sender == AnimationPlusButton, kMaxAnimationSpeed, AnimationEdit);
}

void TPropertiesForm::BDSpeedEditChange() {
    Settings.BlendDissolveSpeed = typedSpeed(BDSpeedEdit, kMaxBlendDissolveSpeed);
}

void TPropertiesForm::BDSpeedPlusButtonClick(QPushButton* Sender) {
    stepCounter(Settings.BlendDissolveSpeed, Sender == BDSpeedPlusButton, kMaxBlendDissolveSpeed, BDSpeedEdit);
}

void TPropertiesForm::SaverMinutesEditChange() { SaverMinutes = typedCounter(SaverMinutesEdit, kMaxHoursOrMinutes); }

void TPropertiesForm::SaverSecondsEditChange() { SaverSeconds = typedCounter(SaverSecondsEdit, kMaxHoursOrMinutes); }

void TPropertiesForm::SaverMinutesButtonClick(QPushButton* Sender) {
    stepCounter(SaverMinutes, Sender == SaverMinutesPlusButton, kMaxHoursOrMinutes, SaverMinutesEdit);
}

void TPropertiesForm::SaverSecondsButtonClick(QPushButton* Sender) {
    stepCounter(SaverSeconds, Sender == SaverSecondsPlusButton, kMaxHoursOrMinutes, SaverSecondsEdit);
}

void TPropertiesForm::Button5Click() {
    try {
        StoreSettingsControls();
        SaveSettings();
    } catch (const Exception& error) {
        Application->ShowException(error);
        return;
    }
    // Started by the player: it reloads its settings. A handle that is not a number names
    // no window; a negative one is skipped, and the screen saver still starts.
    if (const auto window = ConfigWindow(ProgramArguments()))
        PostMessage(*window, WM_KEYDOWN, parlune::names::pcReloadSettings, 0);
    RunProgram(SystemDirectory() + parlune::names::kScreenSaverFile, "", "", SW_SHOW);
}

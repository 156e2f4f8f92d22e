// TPropertiesForm, "Parlune properties": the dialog in which the user edits the options
// of the settings record: the "General", "Image", "Hot-Keys" and "Screen Saver" pages.
// It works on the global settings directly: every showing loads each control from them
// (FormActivate), "&OK" stores every control back (StoreSettingsControls) and saves the
// whole tree, "&Cancel" only closes. The hot keys, the two animation speeds and the two
// "&Default" kernel buttons write their settings at once, so "&Cancel" keeps them.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "configui/properties/FormControls.h"
#include "configui/properties/HotKeyFormat.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TPropertiesForm : public QDialog {
public:
    explicit TPropertiesForm(QWidget* parent = nullptr);
    ~TPropertiesForm() override;
    TPropertiesForm(const TPropertiesForm&) = delete;
    TPropertiesForm& operator=(const TPropertiesForm&) = delete;

    // Shows the dialog modally; its result is QDialog::Accepted after "&OK".
    int ShowModal() { return exec(); }

    // Handlers, as the form's events call them.
    void FormCreate();
    void FormActivate();
    void StoreSettingsControls();
    void ShowFilterKernels();
    void Button1Click();
    void Button2Click();
    void GeneralListViewClick(TOptionListView* Sender);
    void HoursEditChange();
    void MinutesEditChange();
    void HoursButtonClick(QPushButton* Sender);
    void MinutesButtonclick(QPushButton* Sender);
    void SharpenFilterEdit1Click(TFormEdit* Sender);
    void FilterEditEnter(TFormEdit* Sender);
    void Button3Click();
    void Button4Click();
    void ForeGroundColorPanelClick();
    void BackGroundColorPanelClick();
    void CheckBox1Click();

    // "Hot-Keys" page.
    void FormatHotKey(std::int32_t Key, TShiftState Shift) { HotKeys.FormatHotKey(Key, Shift); }
    void ForwardHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift);
    void ReverseHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift);
    void FavouritesHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift);
    void SuspendHotkeyTextKeyDown(std::int32_t Key, TShiftState Shift);
    void ForwardHotkeyTextChange();
    void ReverseHotkeyTextChange();
    void FavouritesHotkeyTextChange();
    void SuspendHotkeyTextChange();

    // "Screen Saver" page.
    void AnimationEditChange();
    void AnimationPlusButtonClick(QPushButton* Sender);
    void BDSpeedEditChange();
    void BDSpeedPlusButtonClick(QPushButton* Sender);
    void SaverMinutesEditChange();
    void SaverSecondsEditChange();
    void SaverMinutesButtonClick(QPushButton* Sender);
    void SaverSecondsButtonClick(QPushButton* Sender);
    void Button5Click();

    // The frame.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QColorDialog* ColorDialog1 = nullptr;
    TImageList ImageList1;   // the option lists' state images: 0 off, 1 on

    // "General" page.
    QGroupBox* GroupBox1 = nullptr;
    TOptionListView* GeneralListView = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TOptionListView* CyclingListView = nullptr;
    QRadioButton* CycleRadio1 = nullptr;
    QRadioButton* CycleRadio2 = nullptr;
    QRadioButton* CycleRadio3 = nullptr;
    TFormEdit* HoursEdit = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* HoursMinusButton = nullptr;
    QPushButton* HoursPlusButton = nullptr;
    TFormEdit* MinutesEdit = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* MinutesMinusButton = nullptr;
    QPushButton* MinutesPlusButton = nullptr;

    // "Image" page.
    QGroupBox* GroupBox4 = nullptr;
    TOptionListView* GeneralImageListView = nullptr;
    QLabel* Label17 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QGroupBox* GroupBox9 = nullptr;
    QLabel* Label15 = nullptr;
    std::array<TFormEdit*, 10> SharpenFilterEdit {};  // SharpenFilterEdit1..10 at 0..9
    QPushButton* Button4 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* Label16 = nullptr;
    std::array<TFormEdit*, 10> SoftenFilterEdit {};   // SoftenFilterEdit1..10 at 0..9
    QPushButton* Button3 = nullptr;
    QGroupBox* GroupBox10 = nullptr;
    TColorPanel* ForeGroundColorPanel = nullptr;
    QLabel* Label8 = nullptr;
    TColorPanel* BackGroundColorPanel = nullptr;
    QLabel* Label14 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;

    // "Hot-Keys" page.
    QGroupBox* GroupBox3 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QCheckBox* HotKeyForwardCycleCheck = nullptr;
    QCheckBox* HotKeyReverseCycleCheck = nullptr;
    QCheckBox* HotKeyFavouritesCycleCheck = nullptr;
    QCheckBox* HotKeySuspendCycleCheck = nullptr;
    TFormEdit* ForwardHotkeyText = nullptr;
    TFormEdit* ReverseHotkeyText = nullptr;
    TFormEdit* FavouritesHotkeyText = nullptr;
    TFormEdit* SuspendHotkeyText = nullptr;

    // "Screen Saver" page.
    QGroupBox* GroupBox6 = nullptr;
    TOptionListView* SlideEffectsListView = nullptr;
    TOptionListView* SpecialEffectsListView = nullptr;
    QLabel* Label11 = nullptr;
    TFormEdit* AnimationEdit = nullptr;
    QPushButton* AnimationMinusButton = nullptr;
    QPushButton* AnimationPlusButton = nullptr;
    QLabel* Label13 = nullptr;
    TFormEdit* BDSpeedEdit = nullptr;
    QPushButton* BDSpeedMinusButton = nullptr;
    QPushButton* BDSpeedPlusButton = nullptr;
    QPushButton* Button5 = nullptr;
    QGroupBox* GroupBox7 = nullptr;
    QLabel* Label12 = nullptr;
    TFormEdit* SaverMinutesEdit = nullptr;
    QLabel* Label10 = nullptr;
    QPushButton* SaverMinutesMinusButton = nullptr;
    QPushButton* SaverMinutesPlusButton = nullptr;
    TFormEdit* SaverSecondsEdit = nullptr;
    QLabel* Label9 = nullptr;
    QPushButton* SaverSecondsMinusButton = nullptr;
    QPushButton* SaverSecondsPlusButton = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    TOptionListView* ScreenSaverlistView = nullptr;
    QCheckBox* PassWordCheck = nullptr;
    TFormEdit* PasswordEdit = nullptr;

    // Working values: the hot-key text, modifiers and code shared by the four rows, and
    // the last values entered in the interval and screen-saver timer edits.
    THotKeyFormatter HotKeys;
    std::int32_t Hours = 0;
    std::int32_t Minutes = 0;
    std::int32_t SaverMinutes = 0;
    std::int32_t SaverSeconds = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct HotKeyRow {
        QCheckBox* check;
        TFormEdit* edit;
        bool& enabled;
        std::int32_t& modifier;
        std::int32_t& keyCode;
    };
    HotKeyRow forwardRow();
    HotKeyRow reverseRow();
    HotKeyRow favouritesRow();
    HotKeyRow suspendRow();
    void hotkeyTextKeyDown(const HotKeyRow& row, std::int32_t key, TShiftState shift);
    void hotkeyTextChange(const HotKeyRow& row);

    // Building the pages and wiring their events (in PropertiesPages.cpp).
    void buildFrame();
    QWidget* buildGeneralPage();
    QWidget* buildImagePage();
    QWidget* buildHotKeysPage();
    QWidget* buildScreenSaverPage();
    void connectEvents();

    // The option lists and the settings their items stand for.
    void loadOptionLists();
    void storeOptionLists();
    void loadScreenSaverPage();
    void storeScreenSaverPage();
    void loadHotKeysPage();
    // The main window's preview follows the stored "Preview" option.
    void mainWindowFollowsPreview();
    // The colour dialog run for one panel.
    void chooseColour(TColorPanel* panel);
};

// The dialog's single instance while it exists (set by its constructor).
extern TPropertiesForm* PropertiesForm;

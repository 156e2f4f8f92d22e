// Building the properties dialog: the frame, the four pages from the form's tables, and
// every event of its controls wired to its handler in one place.
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "configui/properties/PropertiesForm.h"
#include "configui/properties/PropertiesPictures.h"

namespace {

// Sizes at 96 dots per inch; Qt scales them with the screen.
constexpr int kCounterEditWidth = 34;
// Fixed width of every "-" and "+" step button; stepButton applies it to each one it makes.
constexpr int kStepButtonWidth = 22;
// Width shared by all ten edits of each kernel box: the nine cells and the divisor at index 9.
constexpr int kKernelEditWidth = 34;
// Both colour panels are fixed squares of this side, so they keep their size while the grid column
// beside them stretches.
constexpr int kColourPanelSize = 28;

// The masked password edit shows "*" for every character, as the form asks.
class AsteriskPasswordStyle : public QProxyStyle {
public:
    // Only the password-character hint is answered, with the code of '*'; every other hint goes to
    // QProxyStyle, so the edit otherwise keeps the look of the style it wraps.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Builds a label that shows DecorativePicture(number) at the top left; the fixed horizontal policy
// stops the picture from widening, so the list or grid beside it in the same box takes any extra
// width.
QLabel* picture(int number, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(DecorativePicture(number));
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// Builds a narrow "-" or "+" button; autoDefault is off so that focusing it does not make it the
// dialog's default, and Enter in a nearby edit does not click it.
QPushButton* stepButton(const char* caption, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setFixedWidth(kStepButtonWidth);
    button->setAutoDefault(false);
    return button;
}

// Builds a counter or kernel edit that starts with the text "0" and is right-aligned, as numbers
// are; the caller chooses the width.
TFormEdit* smallEdit(int width, QWidget* parent) {
    auto* edit = new TFormEdit(QStringLiteral("0"), parent);
    edit->setFixedWidth(width);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// A counter row: "-", the edit, "+" and the unit's label.
void counterRow(QGridLayout* grid, int row, QPushButton*& minus, TFormEdit*& edit, QPushButton*& plus,
                QLabel*& label, const char* caption, QWidget* parent) {
    // The four widgets are written through the reference parameters, so the caller's form members
    // are set when this returns; connectEvents later dereferences them. Columns 0 to 3 always hold
    // minus, edit, plus and label, in that order.
    minus = stepButton("-", parent);
    edit = smallEdit(kCounterEditWidth, parent);
    plus = stepButton("+", parent);
    label = new QLabel(QString::fromLatin1(caption), parent);
    grid->addWidget(minus, row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(plus, row, 2);
    grid->addWidget(label, row, 3);
}

// A kernel box: the 3 x 3 cells row by row, then the divisor and the "&Default" button.
void kernelBox(QGroupBox* box, int pictureNumber, std::array<TFormEdit*, 10>& cells, QLabel*& divisorLabel,
               const char* divisorCaption, QPushButton*& defaultButton) {
    // The picture sits on the left, the cell grid, divisor row and button are stacked in one
    // column, and the final stretch keeps the box from spreading them across its width.
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(picture(pictureNumber, box));
    auto* column = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    // Cell n goes to row n / 3, column n % 3, so the cells run row by row; for example, n = 5
    // lands at row 1, column 2, and n = 8 at row 2, column 2.
    for (int n = 0; n < 9; ++n) {
        cells[static_cast<std::size_t>(n)] = smallEdit(kKernelEditWidth, box);
        grid->addWidget(cells[static_cast<std::size_t>(n)], n / 3, n % 3);
    }
    column->addLayout(grid);
    auto* divisorRow = new QHBoxLayout;
    divisorLabel = new QLabel(QString::fromLatin1(divisorCaption), box);
    // The divisor is kept at index 9, outside the 3 x 3 grid, and its label is made its buddy.
    cells[9] = smallEdit(kKernelEditWidth, box);
    divisorLabel->setBuddy(cells[9]);
    divisorRow->addWidget(divisorLabel);
    divisorRow->addWidget(cells[9]);
    divisorRow->addStretch();
    column->addLayout(divisorRow);
    // The "&Default" button is returned through the reference parameter; connectEvents wires it to
    // Button4Click for the sharpen box and to Button3Click for the soften box.
    defaultButton = new QPushButton(QStringLiteral("&Default"), box);
    defaultButton->setAutoDefault(false);
    column->addWidget(defaultButton, 0, Qt::AlignLeft);
    column->addStretch();
    layout->addLayout(column);
    layout->addStretch();
}

}  // namespace

// ImageList1 is filled before any page is built, because each TOptionListView receives &ImageList1
// when it is constructed. The pages are added in a fixed order, so their tab indexes are 0
// General, 1 Image, 2 Hot-Keys and 3 Screen Saver.
void TPropertiesForm::buildFrame() {
    setWindowTitle(QStringLiteral("Parlune properties"));
    ImageList1.AddStrip(StateImageStrip(1), StateImageStrip(2));
    PageControl1 = new QTabWidget(this);
    TabSheet1 = buildGeneralPage();
    TabSheet2 = buildImagePage();
    TabSheet3 = buildHotKeysPage();
    TabSheet4 = buildScreenSaverPage();
    PageControl1->addTab(TabSheet1, QStringLiteral("General"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Image"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Hot-Keys"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Screen Saver"));

    // No default button: Enter in an edit box does not close the dialog.
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    // One colour dialog is created here, parented to the form, and kept for the form's lifetime;
    // DontUseNativeDialog makes Qt show its own widget-based dialog rather than the platform's.
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

    // The leading stretch pushes "&OK" and "&Cancel" to the right of the row beneath the tabs.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // Passing this installs the layout on the dialog itself: the tab widget on top and the button
    // row below it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The size grip is turned off, so the dialog shows no resize handle in its corner.
    setSizeGripEnabled(false);
}

// The page is created without a parent; addTab in buildFrame reparents it to the tab widget, which
// then owns it. The same holds for the other three build functions.
QWidget* TPropertiesForm::buildGeneralPage() {
    auto* page = new QWidget;
    GroupBox1 = new QGroupBox(QStringLiteral("General"), page);
    auto* general = new QHBoxLayout(GroupBox1);
    general->addWidget(picture(1, GroupBox1));
    GeneralListView = new TOptionListView("General Options", &ImageList1, GroupBox1);
    general->addWidget(GeneralListView);

    GroupBox2 = new QGroupBox(QStringLiteral("Cycling"), page);
    auto* cycling = new QHBoxLayout(GroupBox2);
    cycling->addWidget(picture(2, GroupBox2));
    CyclingListView = new TOptionListView("Cycling Options", &ImageList1, GroupBox2);
    // A stretch factor of 1 gives the cycling list any spare width, while the method column keeps
    // its preferred width.
    cycling->addWidget(CyclingListView, 1);
    auto* method = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Cycle method :"), GroupBox2);
    CycleRadio1 = new QRadioButton(QStringLiteral("Cyclic"), GroupBox2);
    CycleRadio2 = new QRadioButton(QStringLiteral("Random"), GroupBox2);
    CycleRadio3 = new QRadioButton(QStringLiteral("Random Cyclic"), GroupBox2);
    Label2 = new QLabel(QStringLiteral("Cycle interval :"), GroupBox2);
    auto* interval = new QGridLayout;
    interval->setHorizontalSpacing(3);
    // Row 0 of the interval grid holds the hours counter and row 1 the minutes counter; both rows
    // belong to GroupBox2.
    counterRow(interval, 0, HoursMinusButton, HoursEdit, HoursPlusButton, Label4, "Hours", GroupBox2);
    counterRow(interval, 1, MinutesMinusButton, MinutesEdit, MinutesPlusButton, Label3, "Minutes", GroupBox2);
    // The method column lists the caption, the three cycle radios and the interval caption from
    // top to bottom; the interval grid goes below them.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, CycleRadio1, CycleRadio2, CycleRadio3, Label2})
        method->addWidget(w);
    method->addLayout(interval);
    method->addStretch();
    cycling->addLayout(method);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch();
    return page;
}

QWidget* TPropertiesForm::buildImagePage() {
    auto* page = new QWidget;
    GroupBox4 = new QGroupBox(QStringLiteral("Image Options"), page);
    auto* options = new QHBoxLayout(GroupBox4);
    options->addWidget(picture(8, GroupBox4));
    auto* optionColumn = new QVBoxLayout;
    GeneralImageListView = new TOptionListView("General Options", &ImageList1, GroupBox4);
    optionColumn->addWidget(GeneralImageListView);
    auto* filterRow = new QHBoxLayout;
    Label17 = new QLabel(QStringLiteral("Resampling filter type"), GroupBox4);
    ComboBox1 = new QComboBox(GroupBox4);
    // The combo's items come in this order, so index 0 is the fast filter and index 1 the slow
    // one.
    ComboBox1->addItems({QStringLiteral("Fast (Low Quality)"), QStringLiteral("Slow (High Quality)")});
    Label17->setBuddy(ComboBox1);
    filterRow->addWidget(Label17);
    filterRow->addWidget(ComboBox1);
    filterRow->addStretch();
    optionColumn->addLayout(filterRow);
    options->addLayout(optionColumn);

    GroupBox9 = new QGroupBox(QStringLiteral("Adjust Sharpen Filter"), page);
    // The sharpen box fills SharpenFilterEdit and takes Button4 as its "&Default" button; the
    // soften box below fills SoftenFilterEdit and takes Button3. The two boxes sit side by side in
    // one row.
    kernelBox(GroupBox9, 7, SharpenFilterEdit, Label15, "Divisor", Button4);
    GroupBox5 = new QGroupBox(QStringLiteral("Adjust Soften Filter"), page);
    kernelBox(GroupBox5, 9, SoftenFilterEdit, Label16, "Divisor :", Button3);
    auto* kernels = new QHBoxLayout;
    kernels->addWidget(GroupBox9);
    kernels->addWidget(GroupBox5);

    GroupBox10 = new QGroupBox(QStringLiteral("Desktop Text Colours"), page);
    auto* colours = new QHBoxLayout(GroupBox10);
    colours->addWidget(picture(10, GroupBox10));
    auto* grid = new QGridLayout;
    ForeGroundColorPanel = new TColorPanel(GroupBox10);
    BackGroundColorPanel = new TColorPanel(GroupBox10);
    ForeGroundColorPanel->setFixedSize(kColourPanelSize, kColourPanelSize);
    BackGroundColorPanel->setFixedSize(kColourPanelSize, kColourPanelSize);
    Label8 = new QLabel(QStringLiteral("Foreground colour"), GroupBox10);
    Label14 = new QLabel(QStringLiteral("Background colour"), GroupBox10);
    CheckBox1 = new QCheckBox(QStringLiteral("Background transparent"), GroupBox10);
    CheckBox2 = new QCheckBox(QStringLiteral("Use desktop background"), GroupBox10);
    grid->addWidget(ForeGroundColorPanel, 0, 0);
    grid->addWidget(Label8, 0, 1);
    grid->addWidget(CheckBox1, 0, 2);
    grid->addWidget(BackGroundColorPanel, 1, 0);
    grid->addWidget(Label14, 1, 1);
    grid->addWidget(CheckBox2, 1, 2);
    // Only the label column stretches, so the panels in column 0 and the check boxes in column 2
    // keep their own widths.
    grid->setColumnStretch(1, 1);
    colours->addLayout(grid);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox4);
    layout->addLayout(kernels);
    layout->addWidget(GroupBox10);
    layout->addStretch();
    return page;
}

// The page shows a bold warning with two wrapped instructions above a four-row grid, each row
// pairing a hot-key check box with its capture edit.
QWidget* TPropertiesForm::buildHotKeysPage() {
    auto* page = new QWidget;
    GroupBox3 = new QGroupBox(QStringLiteral("Hot-keys"), page);
    auto* box = new QVBoxLayout(GroupBox3);
    auto* warning = new QHBoxLayout;
    warning->addWidget(picture(3, GroupBox3));
    auto* texts = new QVBoxLayout;
    Label7 = new QLabel(QStringLiteral("Warning :"), GroupBox3);
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    Label5 = new QLabel(QStringLiteral("Please click on the appropriate box and press the desired combination of keys "
                                       "for that action."),
                        GroupBox3);
    Label6 = new QLabel(QStringLiteral("Do not use commonly used keys or key combinations, as that would result in "
                                       "accidental activation of the hot-key functions."),
                        GroupBox3);
    Label5->setWordWrap(true);
    Label6->setWordWrap(true);
    texts->addWidget(Label7);
    texts->addWidget(Label5);
    texts->addWidget(Label6);
    warning->addLayout(texts, 1);
    box->addLayout(warning);

    auto* rows = new QGridLayout;
    // The table holds references to the form's own pointer members, so the loop's assignments
    // through entry.check and entry.edit set those members; the table's order decides the rows,
    // from 0 forward to 3 suspend.
    const struct {
        QCheckBox*& check;
        TFormEdit*& edit;
        const char* caption;
    } table[] = {
        {HotKeyForwardCycleCheck, ForwardHotkeyText, "Hot-key forward picture cycle"},
        {HotKeyReverseCycleCheck, ReverseHotkeyText, "Hot-key reverse picture cycle"},
        {HotKeyFavouritesCycleCheck, FavouritesHotkeyText, "Hot-key favourites picture cycle"},
        {HotKeySuspendCycleCheck, SuspendHotkeyText, "Hot-key suspend picture cycle"},
    };
    int row = 0;
    for (const auto& entry : table) {
        entry.check = new QCheckBox(QString::fromLatin1(entry.caption), GroupBox3);
        entry.edit = new TFormEdit(QString(), GroupBox3);
        // A key-capture box: nothing to paste or drop into it.
        entry.edit->setContextMenuPolicy(Qt::NoContextMenu);
        entry.edit->setAcceptDrops(false);
        rows->addWidget(entry.check, row, 0);
        rows->addWidget(entry.edit, row, 1);
        ++row;
    }
    // Column 1 takes the spare width, so the capture edits widen with the dialog and the check
    // boxes do not.
    rows->setColumnStretch(1, 1);
    box->addLayout(rows);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox3);
    layout->addStretch();
    return page;
}

// The page holds an animation box on top, with two effect lists, two speed counters and
// "&Preview", and below it a timer box and a general box side by side.
QWidget* TPropertiesForm::buildScreenSaverPage() {
    auto* page = new QWidget;
    GroupBox6 = new QGroupBox(QStringLiteral("Animation Effects"), page);
    auto* animation = new QHBoxLayout(GroupBox6);
    animation->addWidget(picture(6, GroupBox6));
    auto* effects = new QVBoxLayout;
    auto* lists = new QHBoxLayout;
    SlideEffectsListView = new TOptionListView("Slide Effects", &ImageList1, GroupBox6);
    SpecialEffectsListView = new TOptionListView("Special Effects", &ImageList1, GroupBox6);
    lists->addWidget(SlideEffectsListView);
    // The special-effects list is aligned to the top, so it does not stretch to the slide list's
    // height.
    lists->addWidget(SpecialEffectsListView, 0, Qt::AlignTop);
    effects->addLayout(lists);
    auto* speeds = new QGridLayout;
    speeds->setHorizontalSpacing(3);
    Label11 = new QLabel(QStringLiteral("Slide speed"), GroupBox6);
    Label13 = new QLabel(QStringLiteral("Blend / Dissolve speed"), GroupBox6);
    AnimationMinusButton = stepButton("-", GroupBox6);
    AnimationEdit = smallEdit(kCounterEditWidth, GroupBox6);
    AnimationPlusButton = stepButton("+", GroupBox6);
    BDSpeedMinusButton = stepButton("-", GroupBox6);
    BDSpeedEdit = smallEdit(kCounterEditWidth, GroupBox6);
    BDSpeedPlusButton = stepButton("+", GroupBox6);
    speeds->addWidget(Label11, 0, 0);
    speeds->addWidget(AnimationMinusButton, 0, 1);
    speeds->addWidget(AnimationEdit, 0, 2);
    speeds->addWidget(AnimationPlusButton, 0, 3);
    speeds->addWidget(Label13, 1, 0);
    speeds->addWidget(BDSpeedMinusButton, 1, 1);
    speeds->addWidget(BDSpeedEdit, 1, 2);
    speeds->addWidget(BDSpeedPlusButton, 1, 3);
    Button5 = new QPushButton(QStringLiteral("&Preview"), GroupBox6);
    Button5->setAutoDefault(false);
    // The stretch in column 4 pushes "&Preview", at row 1, column 5, to the right end of the speed
    // rows.
    speeds->setColumnStretch(4, 1);
    speeds->addWidget(Button5, 1, 5);
    effects->addLayout(speeds);
    animation->addLayout(effects);

    GroupBox7 = new QGroupBox(QStringLiteral("Timer"), page);
    auto* timer = new QHBoxLayout(GroupBox7);
    timer->addWidget(picture(5, GroupBox7));
    auto* timerColumn = new QVBoxLayout;
    Label12 = new QLabel(QStringLiteral("Note: If you use animation effects, please take account for the time it "
                                        "takes for the animation."),
                         GroupBox7);
    Label12->setWordWrap(true);
    timerColumn->addWidget(Label12);
    auto* counters = new QGridLayout;
    counters->setHorizontalSpacing(3);
    // The minutes counter takes row 0 and the seconds counter row 1, using the same four-column
    // pattern as the cycle interval.
    counterRow(counters, 0, SaverMinutesMinusButton, SaverMinutesEdit, SaverMinutesPlusButton, Label10, "Minutes",
               GroupBox7);
    counterRow(counters, 1, SaverSecondsMinusButton, SaverSecondsEdit, SaverSecondsPlusButton, Label9, "Seconds",
               GroupBox7);
    counters->setColumnStretch(3, 1);
    timerColumn->addLayout(counters);
    timerColumn->addStretch();
    timer->addLayout(timerColumn, 1);

    GroupBox8 = new QGroupBox(QStringLiteral("General"), page);
    auto* general = new QHBoxLayout(GroupBox8);
    general->addWidget(picture(4, GroupBox8));
    auto* generalColumn = new QVBoxLayout;
    ScreenSaverlistView = new TOptionListView("General Options", &ImageList1, GroupBox8);
    PassWordCheck = new QCheckBox(QStringLiteral("Screen Saver Password :"), GroupBox8);
    PasswordEdit = new TFormEdit(QString(), GroupBox8);
    // Password echo mode hides the typed text; the proxy style installed next fixes the mask
    // character to '*'.
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // The style is given the edit as its parent so it is deleted with the edit, since
    // QWidget::setStyle does not take ownership of the style.
    auto* asterisks = new AsteriskPasswordStyle;
    asterisks->setParent(PasswordEdit);
    PasswordEdit->setStyle(asterisks);
    generalColumn->addWidget(ScreenSaverlistView);
    generalColumn->addWidget(PassWordCheck);
    generalColumn->addWidget(PasswordEdit);
    general->addLayout(generalColumn, 1);

    auto* lower = new QHBoxLayout;
    // The timer and general boxes share the lower row in a 1 : 2 ratio of spare width.
    lower->addWidget(GroupBox7, 1);
    lower->addWidget(GroupBox8, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(GroupBox6);
    layout->addLayout(lower);
    layout->addStretch();
    return page;
}

// This needs every build function to have run first, because it dereferences each control pointer
// they set; a null pointer here would crash. Signals are connected with this as context, so they
// are cut when the form is destroyed.
void TPropertiesForm::connectEvents() {
    connect(Button1, &QPushButton::clicked, this, &TPropertiesForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TPropertiesForm::Button2Click);
    // All six option lists share GeneralListViewClick; each lambda captures its own list and
    // passes it as Sender.
    for (TOptionListView* list : {GeneralListView, CyclingListView, GeneralImageListView, ScreenSaverlistView,
                                  SlideEffectsListView, SpecialEffectsListView})
        list->OnClick = [this, list] { GeneralListViewClick(list); };
    HoursEdit->OnChange = [this] { HoursEditChange(); };
    MinutesEdit->OnChange = [this] { MinutesEditChange(); };
    // Each minus and plus pair shares one handler, and the captured button tells it which of the
    // two was clicked.
    for (QPushButton* button : {HoursMinusButton, HoursPlusButton})
        connect(button, &QPushButton::clicked, this, [this, button] { HoursButtonClick(button); });
    for (QPushButton* button : {MinutesMinusButton, MinutesPlusButton})
        connect(button, &QPushButton::clicked, this, [this, button] { MinutesButtonclick(button); });
    // One loop covers both kernel arrays: cells 0 to 8 get OnClick, and every cell, the divisor at
    // index 9 included, gets FilterEditEnter on OnExit. Sharpen and soften cells share the same
    // two handlers, which tell the cells apart by Sender.
    for (std::size_t n = 0; n < 10; ++n) {
        for (TFormEdit* edit : {SharpenFilterEdit[n], SoftenFilterEdit[n]}) {
            // The divisors are not selected on a click.
            if (n < 9) edit->OnClick = [this, edit] { SharpenFilterEdit1Click(edit); };
            edit->OnExit = [this, edit] { FilterEditEnter(edit); };
        }
    }
    connect(Button3, &QPushButton::clicked, this, &TPropertiesForm::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TPropertiesForm::Button4Click);
    ForeGroundColorPanel->OnClick = [this] { ForeGroundColorPanelClick(); };
    BackGroundColorPanel->OnClick = [this] { BackGroundColorPanelClick(); };
    // Both colour check boxes run CheckBox1Click; QAbstractButton::clicked fires only on user
    // action, not on setChecked, so loading the controls does not trigger it.
    connect(CheckBox1, &QCheckBox::clicked, this, &TPropertiesForm::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::clicked, this, &TPropertiesForm::CheckBox1Click);

    // Each capture edit has its own key-down and change handler, so the handler that runs already
    // knows which of the four hot-key rows it serves.
    ForwardHotkeyText->OnKeyDown = [this](std::int32_t key, TShiftState shift) { ForwardHotkeyTextKeyDown(key, shift); };
    ReverseHotkeyText->OnKeyDown = [this](std::int32_t key, TShiftState shift) { ReverseHotkeyTextKeyDown(key, shift); };
    FavouritesHotkeyText->OnKeyDown = [this](std::int32_t key, TShiftState shift) {
        FavouritesHotkeyTextKeyDown(key, shift);
    };
    SuspendHotkeyText->OnKeyDown = [this](std::int32_t key, TShiftState shift) { SuspendHotkeyTextKeyDown(key, shift); };
    ForwardHotkeyText->OnChange = [this] { ForwardHotkeyTextChange(); };
    ReverseHotkeyText->OnChange = [this] { ReverseHotkeyTextChange(); };
    FavouritesHotkeyText->OnChange = [this] { FavouritesHotkeyTextChange(); };
    SuspendHotkeyText->OnChange = [this] { SuspendHotkeyTextChange(); };

    AnimationEdit->OnChange = [this] { AnimationEditChange(); };
    BDSpeedEdit->OnChange = [this] { BDSpeedEditChange(); };
    SaverMinutesEdit->OnChange = [this] { SaverMinutesEditChange(); };
    SaverSecondsEdit->OnChange = [this] { SaverSecondsEditChange(); };
    // AnimationPlusButtonClick and BDSpeedPlusButtonClick handle the minus button as well as the
    // plus; the button passed as Sender selects the direction.
    for (QPushButton* button : {AnimationMinusButton, AnimationPlusButton})
        connect(button, &QPushButton::clicked, this, [this, button] { AnimationPlusButtonClick(button); });
    for (QPushButton* button : {BDSpeedMinusButton, BDSpeedPlusButton})
        connect(button, &QPushButton::clicked, this, [this, button] { BDSpeedPlusButtonClick(button); });
    for (QPushButton* button : {SaverMinutesMinusButton, SaverMinutesPlusButton})
        connect(button, &QPushButton::clicked, this, [this, button] { SaverMinutesButtonClick(button); });
    for (QPushButton* button : {SaverSecondsMinusButton, SaverSecondsPlusButton})
        connect(button, &QPushButton::clicked, this, [this, button] { SaverSecondsButtonClick(button); });
    // "&Preview" on the animation box runs Button5Click.
    connect(Button5, &QPushButton::clicked, this, &TPropertiesForm::Button5Click);
}

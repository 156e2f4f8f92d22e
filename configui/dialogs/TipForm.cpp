// The tip of the day: a lowered white panel with the picture in a grey strip, the heading
// over a rule and the word-wrapped tip; the check box and two buttons below.
#include "configui/dialogs/TipForm.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "catalogue/Settings.h"
#include "configui/dialogs/FormSize.h"
#include "configui/dialogs/TipPicture.h"

// The program-wide form pointer. The destructor clears it only when it points at the form being
// destroyed, so destroying any other TTipForm leaves it in place.
TTipForm* TipForm = nullptr;

namespace {

// Tip n is kTips[n - 1]. The array is sized TipCount, so the list cannot hold more entries than
// that. The "\r" breaks in the texts are kept as stored and become line breaks only when shown.
const char* const kTips[TipCount] = {
    "To start using parlune : \r\rFirst add a new picture group, by clicking on the add group toolbar button. Then to "
    "add pictures to that group, click on the add pictures toolbar button.\r\rIf you're not sure which button is "
    "which, place the mouse pointer over the desired button and a pop-up text message will appear.",
    "Double clicking on the preview window, sets that picture as the wallpaper.",
    "Double clicking on a picture sets/unsets favourite.",
    "By dragging a box around pictures in the pictures list, multiple items can be selected.",
    "Right clicking on the pictures list or groups list, displays a quick access pop-up menu.",
    "A quick way to add groups and pictures is to drag multiple folders into parlune from an explorer window.",
    "To select more than one picture when adding new pictures, hold down the left mouse button and drag down the "
    "list.",
    "To quickly rename a picture, select it, and then click on it again. (Like explorer windows)",
    "BMP pictures converted to 16-bit or 256 colours use less memory and load faster.",
    "If a picture looks 'blocky' when stretched, select the 'Resample Picture' option in the Image Properties "
    "Window.",
    "The Active Desktop feature of Windows 98 can result in slow picture cycling.\r\rTo disable it, go to "
    "Start-Menu, Settings, Active Desktop and de-select 'View as Web Page'.",
};

// The tips break their lines with carriage returns; a label breaks at line feeds.
QString shownText(const std::string& tip) { return QString::fromStdString(tip).replace('\r', '\n'); }

}  // namespace

// The bounds check runs before the +1, so no stored value can overflow. For example, 0 → 1, 10 →
// 11, TipCount (11) → 1 because 11 < 11 fails, and -1 or INT_MAX → 1.
int NextTipIndex(int tipIndex) { return tipIndex >= 0 && tipIndex < TipCount ? tipIndex + 1 : 1; }

// CustomizeWindowHint with only WindowTitleHint gives a title bar without a close box. Widgets
// created here without a parent are reparented by Qt when their layouts are installed on Shape1
// and Panel1.
TTipForm::TTipForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      Panel1(new QFrame(this)),
      Image1(new QLabel),
      Shape1(new QFrame),
      Shape2(new QFrame),
      Label1(new QLabel("Did you know...")),
      TipLabel(new QLabel),
      Button1(new QPushButton("&Close", this)),
      Button2(new QPushButton("&Next Tip", this)),
      ShowTipCheck(new QCheckBox("Show tips on start-up", this)) {
    setWindowTitle("Tip of the day");

    // Panel1 is filled with the palette's Base role and Shape1 with Mid, so the picture strip
    // shows darker against the text panel.
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    Panel1->setBackgroundRole(QPalette::Base);
    Shape1->setAutoFillBackground(true);
    Shape1->setBackgroundRole(QPalette::Mid);
    Image1->setPixmap(QPixmap(kTipPictureXpm));
    auto* strip = new QVBoxLayout(Shape1);
    strip->addWidget(Image1);
    // The stretch keeps the picture at the top of the strip, leaving any extra height empty below
    // it.
    strip->addStretch();
    QFont heading = Label1->font();
    heading.setBold(true);
    // The heading is 1.5 times the label's default size; for example, a 9-point font becomes 13.5.
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    Label1->setFont(heading);
    Shape2->setFrameStyle(QFrame::HLine | QFrame::Plain);
    TipLabel->setWordWrap(true);
    // Tips are shown as plain text, never markup. Top-left alignment keeps short tips under the
    // rule rather than centred in the space.
    TipLabel->setTextFormat(Qt::PlainText);
    TipLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TipLabel->setMinimumSize(317, 121);
    auto* tip = new QVBoxLayout;
    tip->setContentsMargins(8, 4, 8, 8);
    tip->addWidget(Label1);
    tip->addWidget(Shape2);
    tip->addWidget(TipLabel, 1);
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Shape1);
    // Stretch factor 1 gives the text column all extra width, while the strip keeps its picture's
    // width.
    panel->addLayout(tip, 1);

    // As the default button, Close is what Enter presses.
    Button1->setDefault(true);
    Button1->setFocus();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowTipCheck);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* form = new QVBoxLayout(this);
    form->addWidget(Panel1, 1);
    form->addLayout(buttons);
    setDesignedClientSize(*this, 411, 228);

    connect(Button1, &QPushButton::clicked, this, &TTipForm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TTipForm::Button2Click);
    // Tips are filled in the constructor, before any showing lets advanceTip read them.
    FormCreate();
}

TTipForm::~TTipForm() {
    if (TipForm == this) TipForm = nullptr;
}

void TTipForm::FormCreate() {
    // Slot 0 and the slots after TipCount stay empty. NextTipIndex only yields 1..TipCount, so
    // only filled slots are read.
    for (int n = 1; n <= TipCount; ++n) Tips[n] = kTips[n - 1];
}

void TTipForm::FormShow() {
    // Each showing reloads the box from the setting and then moves one tip on. For example, a
    // stored 2 shows tip 3 and stores 3.
    ShowTipCheck->setChecked(Settings.ShowTipForm);
    advanceTip();
}

void TTipForm::Button1Click() {
    // The setting is saved on every way of closing, because Enter, Escape and the close box all
    // end here.
    Settings.ShowTipForm = ShowTipCheck->isChecked();
    // The program has no window of its own to hide beside its forms.
    done(QDialog::Rejected);
}

void TTipForm::Button2Click() { advanceTip(); }

void TTipForm::showEvent(QShowEvent* event) {
    // Both Show() and ShowModal() lead here, so each opening advances the tip exactly once.
    QDialog::showEvent(event);
    // Only a real showing, not the window system's restoring of a minimised one.
    if (!event->spontaneous()) FormShow();
}

// QDialog sends both Escape and closing the window to reject, so the check box is saved on these
// paths too.
void TTipForm::reject() { Button1Click(); }

void TTipForm::advanceTip() {
    // The index is stored before the text is set, so the setting always names the tip on screen,
    // and the next start goes on from it.
    Settings.TipIndex = NextTipIndex(Settings.TipIndex);
    TipLabel->setText(shownText(Tips[static_cast<std::size_t>(Settings.TipIndex)]));
}

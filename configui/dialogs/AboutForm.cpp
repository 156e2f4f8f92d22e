// The about box: the background picture with the logo in its frame and the OK button
// beside it, the text panel below.
#include "configui/dialogs/AboutForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "catalogue/JpegResource.h"
#include "configui/dialogs/FormSize.h"
#include "configui/dialogs/URLLabel.h"
#include "toolkit/app/Application.h"

// Builds the about box: a background picture beside a framed logo and the OK button, above a group
// box holding the name, version, description, home page link and credits. The constructor lays out
// the widgets, wires the button, loads both pictures through FormCreate and only then fixes the
// dialog's size. Every way of closing the box ends in OKButtonClick, so it always closes as
// accepted. The global AboutForm points at the live box and is cleared when that box is destroyed.
TAboutForm* AboutForm = nullptr;

namespace {

// The maker's home page, shown without its scheme: the label adds "http://".
constexpr char kHomePage[] = "www.kestrum.example";

}  // namespace

// Widgets created here without a parent take the owning widget of the layout they are later added
// to.
TAboutForm::TAboutForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      BackGroundImage(new TImage(this)),
      Bevel1(new QFrame(this)),
      LogoImage(new TImage),
      OKButton(new QPushButton("&OK", this)),
      GroupBox1(new QGroupBox(this)),
      Panel1(new QFrame),
      Label1(new QLabel("Parlune Wallpaper Manager")),
      Label9(new QLabel("Version 3.70")),
      Label2(new QLabel("Keeps your pictures in groups and changes the desktop wallpaper on a timer, on hot keys "
                        "or from the tray.")),
      Label7(new QLabel("Internet Home Page :")),
      URLLabel1(new TURLLabel),
      Label3(new QLabel("This software is based in part on the work of the Independent JPEG Group.")) {
    setWindowTitle("About Parlune");

    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* bevel = new QVBoxLayout(Bevel1);
    bevel->addWidget(LogoImage, 0, Qt::AlignCenter);
    OKButton->setDefault(true);
    auto* side = new QVBoxLayout;
    side->addWidget(Bevel1);
    side->addStretch();
    side->addWidget(OKButton);
    auto* top = new QHBoxLayout;
    top->addWidget(BackGroundImage, 0, Qt::AlignTop);
    top->addLayout(side);

    // The bold face is built from Label9's font and applied to both the version and the product
    // name.
    QFont bold = Label9->font();
    bold.setBold(true);
    Label9->setFont(bold);
    Label1->setFont(bold);
    Label2->setWordWrap(true);
    Label3->setWordWrap(true);
    URLLabel1->SetCaption(kHomePage);
    auto* text = new QGridLayout(Panel1);
    text->setContentsMargins(0, 0, 0, 0);
    text->addWidget(Label1, 0, 0);
    text->addWidget(Label9, 0, 1, Qt::AlignRight);
    text->addWidget(Label2, 1, 0, 1, 2);
    auto* homePage = new QHBoxLayout;
    homePage->addWidget(Label7);
    homePage->addWidget(URLLabel1);
    homePage->addStretch();
    text->addLayout(homePage, 2, 0, 1, 2);
    text->addWidget(Label3, 3, 0, 1, 2);
    auto* group = new QVBoxLayout(GroupBox1);
    group->addWidget(Panel1);

    auto* form = new QVBoxLayout(this);
    form->addLayout(top);
    form->addWidget(GroupBox1);

    connect(OKButton, &QPushButton::clicked, this, &TAboutForm::OKButtonClick);
    // The pictures are loaded before the size is fixed, so the layout's minimum is measured with
    // them in place.
    FormCreate();
    setDesignedClientSize(*this, 433, 301);
}

TAboutForm::~TAboutForm() {
    // The global is cleared only when it points at this box, so destroying a different box leaves
    // it alone.
    if (AboutForm == this) AboutForm = nullptr;
}

void TAboutForm::FormCreate() {
    // As a form's creation handler: a failure is reported and the box still opens.
    try {
        // If the background fails to load, the logo load is skipped. The checks below show
        // whichever picture exists.
        LoadJpegResource(2, BackGroundPicture);
        LoadJpegResource(3, LogoPicture);
    } catch (const std::exception& error) {
        Application->ShowException(error);
    }
    if (BackGroundPicture.Graphic()) BackGroundImage->ShowGraphic(*BackGroundPicture.Graphic());
    if (LogoPicture.Graphic()) LogoImage->ShowGraphic(*LogoPicture.Graphic());
}

void TAboutForm::OKButtonClick() { done(QDialog::Accepted); }

// Escape and the close box go through OKButtonClick, so they return Accepted as the button does.
void TAboutForm::reject() { OKButtonClick(); }

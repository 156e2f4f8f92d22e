/*
 * Builds the licence dialog, fills it with the agreement read from the source folder, and turns
 * its two buttons into the dialog's result. The constructor builds the widgets, connects the
 * buttons, then loads the text, in that order because each step uses the pointers the one before
 * it set. Yes accepts and No rejects, so exec() tells the caller whether setup may go on.
 */
#include "setup/LicenseForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/log/Log.h"
#include "setup/FileUtils.h"
#include "setup/SetupNames.h"
#include "setup/SetupPicture.h"
#include "setup/SetupState.h"

namespace {

// A licence is a page or two; a file far larger is not one and is not shown.
constexpr std::size_t kLargestLicence = 1 << 20;

}  // namespace

TLicenseForm::TLicenseForm() {
    // No border icons: the agreement is answered with its buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modal, so exec() blocks until Yes or No answers.
    setModal(true);
    buildControls();
    connect(YesButton, &QPushButton::clicked, this, &TLicenseForm::Button1Click);
    connect(NoButton, &QPushButton::clicked, this, &TLicenseForm::Button2Click);
    FormCreate();
}

void TLicenseForm::buildControls() {
    auto* picture = new QLabel;
    picture->setPixmap(setupPicture(96, 300));
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setAlignment(Qt::AlignTop);

    auto* readLabel = new QLabel("Please read the license agreement below :");
    LicenseMemo = new QPlainTextEdit;
    LicenseMemo->setReadOnly(true);
    LicenseMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LicenseMemo->setStyleSheet("QPlainTextEdit { background: white; color: black; }");
    LicenseMemo->setMinimumSize(440, 220);
    auto* askLabel = new QLabel(
        "Do you accept all the terms of the license agreement?, if so please click the Yes button. If you do not "
        "accept, the setup program will close.");
    askLabel->setWordWrap(true);

    YesButton = new QPushButton("&Yes");
    // Default, so Enter answers Yes.
    YesButton->setDefault(true);
    NoButton = new QPushButton("&No");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(YesButton);
    buttons->addWidget(NoButton);

    auto* text = new QVBoxLayout;
    text->addWidget(readLabel);
    text->addWidget(LicenseMemo, 1);
    text->addWidget(askLabel);
    text->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(text, 1);
}

void TLicenseForm::FormCreate() {
    setWindowTitle(QString(parlune::setup::kProductName) + " Software License Agreement");
    // A missing or unreadable agreement shows an empty one.
    const auto text = parlune::setup::readWholeFile(SourceDir + parlune::setup::kLicenseFile, kLargestLicence);
    // SourceDir ends in "/" (initialiseFolders adds it), so the file name joins it without a
    // separator.
    if (!text) parlune::log::warn("setup: the licence agreement {} cannot be read", SourceDir + parlune::setup::kLicenseFile);
    // The file's bytes are taken as UTF-8.
    LicenseMemo->setPlainText(text ? QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size())) : QString());
}

void TLicenseForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, after the base handler, so Yes has the focus each time the dialog comes
    // up.
    FormShow();
}

void TLicenseForm::FormShow() { YesButton->setFocus(); }

// accept() makes exec() return Accepted, which the setup window needs in order to stay open.
void TLicenseForm::Button1Click() { accept(); }

void TLicenseForm::Button2Click() { reject(); }

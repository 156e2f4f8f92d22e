// The input prompt: four buttons over the shared answer flags. Only "&OK" and "OK - All"
// accept; every other way of closing it (Cancel, Cancel - All, Escape, the close box)
// leaves DialogCancelled set, so no caller mistakes a closed prompt for an answer.
#include "configui/dialogs/InputForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "catalogue/DialogFlags.h"
#include "configui/dialogs/FormSize.h"
#include "platform/tray/Tray.h"
#include "toolkit/app/Application.h"

TInputForm* InputForm = nullptr;

TInputForm::TInputForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      MessageLabel(new QLabel("Message", this)),
      InputText(new QLineEdit(this)),
      OKButton(new QPushButton("&OK", this)),
      CancelButton(new QPushButton("&Cancel", this)),
      OKToAllButton(new QPushButton("OK - All", this)),
      CanceltoAllButton(new QPushButton("Cancel - All", this)) {
    setWindowTitle("Input Form");
    OKButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {OKButton, CancelButton, OKToAllButton, CanceltoAllButton}) buttons->addWidget(button);
    auto* form = new QVBoxLayout(this);
    form->addWidget(MessageLabel);
    form->addWidget(InputText);
    form->addStretch();
    form->addLayout(buttons);
    setDesignedClientSize(*this, 352, 98);

    connect(OKButton, &QPushButton::clicked, this, &TInputForm::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TInputForm::CancelButtonClick);
    connect(OKToAllButton, &QPushButton::clicked, this, &TInputForm::OKToAllButtonClick);
    connect(CanceltoAllButton, &QPushButton::clicked, this, &TInputForm::CanceltoAllButtonClick);
}

TInputForm::~TInputForm() {
    if (InputForm == this) InputForm = nullptr;
}

void TInputForm::FormActivate() {
    InputText->setFocus();
    CancelToAll = false;
}

void TInputForm::OKButtonClick() {
    if (InputText->text().isEmpty()) {
        MessageBox(0, "You haven't entered anything.", Application->Title.c_str(), MB_OK);
        return;
    }
    DialogCancelled = false;
    done(QDialog::Accepted);
}

void TInputForm::CancelButtonClick() {
    DialogCancelled = true;
    done(QDialog::Rejected);
}

void TInputForm::OKToAllButtonClick() {
    SkipPrompts = true;
    DialogCancelled = false;
    done(QDialog::Accepted);
}

void TInputForm::CanceltoAllButtonClick() {
    CancelToAll = true;
    DialogCancelled = true;
    done(QDialog::Rejected);
}

void TInputForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TInputForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Activated again, e.g. when the empty-text message closes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TInputForm::keyPressEvent(QKeyEvent* event) {
    // Escape presses "Cancel - All" where the caller shows it, else "&Cancel".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (CanceltoAllButton->isVisibleTo(this))
            CanceltoAllButtonClick();
        else
            CancelButtonClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TInputForm::reject() { CancelButtonClick(); }

// The prompt interface over the input form's controls.
#include "configui/pictures/InputFormPrompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "configui/dialogs/InputForm.h"

// For as long as the object lives it is registered as CatalogueDialogs.InputForm. The form is held
// by reference, so it must outlive this object.
TInputFormPrompt::TInputFormPrompt(TInputForm& form) : m_form(form) {
    CatalogueDialogs.InputForm = this;
}

TInputFormPrompt::~TInputFormPrompt() {
    // The slot is cleared only while it still points here, so a prompt registered later keeps its
    // place.
    if (CatalogueDialogs.InputForm == this) CatalogueDialogs.InputForm = nullptr;
}

void TInputFormPrompt::SetCaption(const std::string& caption) {
    m_form.setWindowTitle(QString::fromStdString(caption));
}

void TInputFormPrompt::SetMessage(const std::string& message) {
    m_form.MessageLabel->setText(QString::fromStdString(message));
}

void TInputFormPrompt::SetText(const std::string& text) {
    m_form.InputText->setText(QString::fromStdString(text));
    // Everything is selected, so typing replaces the proposed text.
    m_form.InputText->selectAll();
}

std::string TInputFormPrompt::Text() const {
    return m_form.InputText->text().toStdString();
}

void TInputFormPrompt::SetAllButtonsVisible(bool visible) {
    // The two "to all" buttons are always shown or hidden together.
    m_form.OKToAllButton->setVisible(visible);
    m_form.CanceltoAllButton->setVisible(visible);
}

void TInputFormPrompt::ShowModal() {
    m_form.ShowModal();
}

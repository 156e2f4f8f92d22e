// TInputForm: the one-line prompt of the catalogue operations (a new group's name, a
// picture's description). The caller sets its caption, message, text and which of the
// "All" buttons show, shows it modally and reads the answer from the shared flags
// (catalogue/DialogFlags.h) and InputText.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TInputForm : public QDialog {
public:
    explicit TInputForm(QWidget* owner = nullptr);
    ~TInputForm() override;

    // Shows the prompt and waits until it closes.
    int ShowModal() { return exec(); }

    QLabel* MessageLabel;
    QLineEdit* InputText;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* OKToAllButton;
    QPushButton* CanceltoAllButton;

    void FormActivate();
    void OKButtonClick();
    void CancelButtonClick();
    void OKToAllButtonClick();
    void CanceltoAllButtonClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The close box, and any other way out but the buttons: a Cancel.
    void reject() override;
};

// The program's one prompt (set by whoever creates it; cleared when it goes).
extern TInputForm* InputForm;

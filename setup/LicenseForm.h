// TLicenseForm: the licence agreement, shown before anything else. "&Yes" lets setup go
// on, "&No" (or closing it) ends setup.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TLicenseForm : public QDialog {
public:
    TLicenseForm();

    QPlainTextEdit* LicenseMemo = nullptr;
    QPushButton* YesButton = nullptr;
    QPushButton* NoButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();

    void buildControls();
};

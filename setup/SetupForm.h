// TSetupForm: the setup window. It shows the licence agreement first, then lets the user
// pick the install folder and options; OK runs the install sequence, reports it, starts
// the player and closes the window, which ends Setup.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class TBrowseForm;
class TLicenseForm;

class TSetupForm : public QWidget {
public:
    TSetupForm(TLicenseForm& license, TBrowseForm& browse);

    QLabel* TitleLabel = nullptr;
    QLabel* DescLabel = nullptr;
    QLabel* Image1 = nullptr;
    QCheckBox* RestartCheck = nullptr;
    QCheckBox* ShortCutCheck = nullptr;
    QCheckBox* DeskTopCheck = nullptr;
    QLabel* InstallDirLabel = nullptr;
    QPushButton* BrowseButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* WhatsNewButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Button1Click();
    void Button2Click();
    void OkButtonClick();
    void Button3Click();

    void buildControls();
    // InstallDir in InstallDirLabel: shortened in its middle to the label's width, whole
    // in its tooltip.
    void showInstallDir();

    TLicenseForm& m_license;
    TBrowseForm& m_browse;
    bool m_shown = false;
};

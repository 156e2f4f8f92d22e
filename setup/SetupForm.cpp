#include "setup/SetupForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "platform/log/Log.h"
#include "platform/system/ProgramNames.h"
#include "platform/tray/MessageText.h"
#include "platform/tray/OnScreen.h"
#include "platform/tray/Tray.h"
#include "setup/BrowseForm.h"
#include "setup/InstallEngine.h"
#include "setup/LicenseForm.h"
#include "setup/SetupNames.h"
#include "setup/SetupPicture.h"
#include "setup/SetupState.h"
#include "toolkit/app/Application.h"
#include "toolkit/sysutils/Exceptions.h"

TSetupForm::TSetupForm(TLicenseForm& license, TBrowseForm& browse) : m_license(license), m_browse(browse) {
    setObjectName("SetupForm");
    // A single border with the system menu and minimise button; the size is the layout's.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
    connect(BrowseButton, &QPushButton::clicked, this, &TSetupForm::Button1Click);
    connect(CancelButton, &QPushButton::clicked, this, &TSetupForm::Button2Click);
    connect(OKButton, &QPushButton::clicked, this, &TSetupForm::OkButtonClick);
    connect(WhatsNewButton, &QPushButton::clicked, this, &TSetupForm::Button3Click);
    FormCreate();
}

void TSetupForm::buildControls() {
    TitleLabel = new QLabel;
    QFont titleFont = TitleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    TitleLabel->setFont(titleFont);
    DescLabel = new QLabel;
    DescLabel->setWordWrap(true);

    auto* panel1 = new QFrame;
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Image1 = new QLabel;
    Image1->setPixmap(setupPicture(120, 200));
    auto* panelLayout = new QVBoxLayout(panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->addWidget(Image1);

    RestartCheck = new QCheckBox("Restart Windows");
    ShortCutCheck = new QCheckBox("Create Shortcut(s) on Start Menu");
    ShortCutCheck->setChecked(true);
    // No desktop link is made.
    DeskTopCheck = new QCheckBox("Create Shortcut on Desktop");
    DeskTopCheck->setEnabled(false);
    auto* options = new QGroupBox("Setup Options");
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(RestartCheck);
    optionsLayout->addWidget(ShortCutCheck);
    optionsLayout->addWidget(DeskTopCheck);

    InstallDirLabel = new QLabel;
    InstallDirLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A folder's name is shown as it is, never as markup, and never widens the window: the
    // label takes the width the rest of the window gives it, and a longer folder is shown
    // shortened in its middle (showInstallDir), whole in its tooltip.
    InstallDirLabel->setTextFormat(Qt::PlainText);
    InstallDirLabel->setMinimumWidth(280);
    InstallDirLabel->setSizePolicy(QSizePolicy::Ignored, InstallDirLabel->sizePolicy().verticalPolicy());
    BrowseButton = new QPushButton("&Browse");
    auto* directory = new QGroupBox("Installation Directory");
    auto* directoryLayout = new QHBoxLayout(directory);
    directoryLayout->addWidget(InstallDirLabel, 1);
    directoryLayout->addWidget(BrowseButton);

    WhatsNewButton = new QPushButton("&Whats New!");
    OKButton = new QPushButton("&OK");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(WhatsNewButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* right = new QVBoxLayout;
    right->addWidget(DescLabel);
    right->addWidget(options);
    right->addWidget(directory);
    right->addStretch();

    auto* body = new QHBoxLayout;
    body->addWidget(panel1, 0, Qt::AlignTop);
    body->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TitleLabel);
    layout->addLayout(body);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSetupForm::FormCreate() {
    setWindowTitle(parlune::setup::kSetupCaption);
    TitleLabel->setText("Parlune Wallpaper Manager Version 3.60");
    DescLabel->setText(
        "Please choose a directory to install Parlune Wallpaper Manager to. Then select the options you require and "
        "click OK to finish setup.");
    showInstallDir();
    RestartCheck->setEnabled(false);
    RestartCheck->setChecked(false);
}

void TSetupForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    showInstallDir();
    // Centred on the screen, and kept on it.
    if (const QScreen* screen = this->screen()) {
        QRect placed = frameGeometry();
        placed.moveCenter(screen->availableGeometry().center());
        move(parlune::platform::keptOnScreen(placed, screen->availableGeometry()).topLeft());
    }
    // The agreement comes up over the window once it is on the screen.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TSetupForm::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, else the default one, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused != nullptr ? focused : OKButton)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TSetupForm::FormShow() {
    if (m_license.exec() != QDialog::Accepted) {
        close();
        return;
    }
    activateWindow();
}

void TSetupForm::Button1Click() {
    if (m_browse.exec() == QDialog::Accepted) showInstallDir();
    if (const QScreen* screen = this->screen())
        move(parlune::platform::keptOnScreen(frameGeometry(), screen->availableGeometry()).topLeft());
    // The chooser is a window of its own: the keyboard comes back here.
    activateWindow();
}

void TSetupForm::Button2Click() { close(); }

void TSetupForm::showInstallDir() {
    // The width the layout gives the label, which the folder's name does not change.
    if (QLayout* rows = layout()) rows->activate();
    const QString folder = parlune::platform::singleLine(QString::fromStdString(InstallDir));
    const int room = std::max(InstallDirLabel->contentsRect().width(), InstallDirLabel->minimumWidth());
    InstallDirLabel->setText(InstallDirLabel->fontMetrics().elidedText(folder, Qt::ElideMiddle, room));
    InstallDirLabel->setToolTip(folder);
}

void TSetupForm::OkButtonClick() {
    parlune::setup::InstallReport soFar;
    try {
        const auto report =
            parlune::setup::runInstallSequence(ShortCutCheck->isChecked(), m_browse.MadeFolders(), &soFar);
        const std::string message = parlune::setup::completionMessage(report);
        parlune::log::info("setup: {}", message);
        MessageBox(0, message.c_str(), parlune::setup::kSetupCaption, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
        RunFile(InstallDir + "/" + parlune::names::kPlayerProgram, "", InstallDir, SW_SHOWNORMAL);
        close();
    } catch (const std::exception& error) {
        // The sequence ends at the failed step; the window stays for another try. The
        // message names what had not arrived by then.
        const Exception stopped(parlune::setup::stoppedMessage(error.what(), soFar));
        parlune::log::error("setup: installing into {} stopped: {}", InstallDir, stopped.what());
        Application->ShowException(stopped);
        // The message was a window of its own: the keyboard comes back here.
        activateWindow();
    }
}

void TSetupForm::Button3Click() { RunFile(SourceDir + parlune::setup::kWhatsNewFile, "", "", SW_SHOWNORMAL); }

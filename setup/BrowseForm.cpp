/*
 * Presents the install folder chooser: a drive combo box, a list of folders, a path box, and OK
 * and Cancel buttons. TDirectoryListBox holds the current drive and folder and rebuilds its rows
 * whenever the folder changes. Its OnChange callback lets TBrowseForm copy the folder into the
 * path box and select the matching drive. Each time the dialog is shown, FormActivate moves the
 * list to InstallDir when that folder exists. On OK, the listed folder and the typed text go to
 * chooseInstallFolder, and the result is stored in InstallDir.
 */
#include "setup/BrowseForm.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "platform/tray/Tray.h"
#include "setup/InstallFolderChoice.h"
#include "setup/SetupState.h"

namespace {

namespace fs = std::filesystem;

// Each row keeps its full folder path under this role, because its text is only the indented last
// name.
constexpr int kFolderPathRole = Qt::UserRole;

// With drive "/media/usb", "/media/usb/x" lies within it but "/media/usbx" does not, because the
// prefix tested is the drive plus "/".
bool isWithin(const std::string& folder, const std::string& drive) {
    if (drive == "/") return true;
    return folder == drive || folder.rfind(drive + "/", 0) == 0;
}

}  // namespace

// Activating a row moves the list into the folder stored on that row.
TDirectoryListBox::TDirectoryListBox() {
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        SetDirectory(item->data(kFolderPathRole).toString().toStdString());
    });
}

void TDirectoryListBox::SetDrive(const std::string& drive) {
    m_drive = drive;
    SetDirectory(drive);
}

// Turns "/home/a/../b/" into "/home/b": it normalises lexically, then strips trailing slashes but
// keeps a lone "/".
void TDirectoryListBox::SetDirectory(const std::string& folder) {
    std::string path = fs::path(folder).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // A folder outside the current drive puts the drive back to "/", which contains every path.
    if (!isWithin(path, m_drive)) m_drive = "/";
    m_directory = path;
    fill();
    if (OnChange) OnChange();
}

void TDirectoryListBox::fill() {
    clear();
    // The folders from the drive down to the current one, each indented under the last.
    std::vector<std::string> chain;
    // Walks upward until it reaches the drive or the root, whose parent is itself. With drive
    // "/home/u" and folder "/home/u/src/x", the rows read "/home/u", "  src", "    x".
    for (fs::path at = m_directory;; at = at.parent_path()) {
        chain.push_back(at.string());
        if (at.string() == m_drive || at == at.parent_path()) break;
    }
    std::reverse(chain.begin(), chain.end());
    int depth = 0;
    for (const auto& folder : chain) {
        const std::string name = depth == 0 ? folder : fs::path(folder).filename().string();
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + QString::fromStdString(name), this);
        item->setData(kFolderPathRole, QString::fromStdString(folder));
        ++depth;
    }
    // Selects the current folder, which is the last row of the chain, before its subfolders are
    // added below it.
    setCurrentRow(count() - 1);
    // Its subfolders, in name order; hidden ones are reached by typing the path.
    const QStringList subfolders =
        QDir(QString::fromStdString(m_directory)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Subfolders sit one level deeper than the current folder, and their rows hold the joined full
    // path.
    for (const QString& name : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, ' ') + name, this);
        item->setData(kFolderPathRole, QString::fromStdString((fs::path(m_directory) / name.toStdString()).string()));
    }
}

// The callbacks are wired before SetDrive, so its OnChange already fills the path box and the
// drive box. front() needs driveFolders to return at least one folder.
TBrowseForm::TBrowseForm() {
    setWindowTitle("Choose Directory");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    buildControls();
    DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
    connect(DriveComboBox1, &QComboBox::activated, this, &TBrowseForm::DriveComboBox1Change);
    connect(OKButton, &QPushButton::clicked, this, &TBrowseForm::Button1Click);
    connect(CancelButton, &QPushButton::clicked, this, &TBrowseForm::Button2Click);
    DirectoryListBox1->SetDrive(parlune::setup::driveFolders().front());
}

void TBrowseForm::buildControls() {
    DriveComboBox1 = new QComboBox;
    for (const auto& drive : parlune::setup::driveFolders()) DriveComboBox1->addItem(QString::fromStdString(drive));
    DirectoryListBox1 = new TDirectoryListBox;
    DirectoryListBox1->setMinimumSize(260, 180);
    PathEdit = new QLineEdit;
    OKButton = new QPushButton("&OK");
    OKButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel");

    auto* drivesLabel = new QLabel("Drives:");
    auto* directoriesLabel = new QLabel("Directories");
    auto* pathLabel = new QLabel("Path:");

    auto* grid = new QGridLayout;
    grid->addWidget(drivesLabel, 0, 0);
    grid->addWidget(DriveComboBox1, 1, 0);
    grid->addWidget(directoriesLabel, 2, 0);
    grid->addWidget(DirectoryListBox1, 3, 0);
    grid->addWidget(pathLabel, 4, 0);
    grid->addWidget(PathEdit, 5, 0);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch();

    auto* body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Please choose the directory for installation."));
    layout->addLayout(body);
}

void TBrowseForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

// The path box gets the list's folder first. If InstallDir is an existing folder, SetDirectory
// moves there and OnChange overwrites the box. The text is then selected so typing replaces it.
void TBrowseForm::FormActivate() {
    PathEdit->setText(QString::fromStdString(DirectoryListBox1->Directory()));
    std::error_code error;
    if (fs::is_directory(InstallDir, error)) DirectoryListBox1->SetDirectory(InstallDir);
    PathEdit->setFocus();
    PathEdit->selectAll();
}

void TBrowseForm::DirectoryListBox1Change() {
    PathEdit->setText(QString::fromStdString(DirectoryListBox1->Directory()));
    const int drive = DriveComboBox1->findText(QString::fromStdString(DirectoryListBox1->Drive()));
    if (drive >= 0) DriveComboBox1->setCurrentIndex(drive);
}

void TBrowseForm::DriveComboBox1Change() { DirectoryListBox1->SetDrive(DriveComboBox1->currentText().toStdString()); }

// An invalid path only shows the error and leaves the dialog open. A valid one is stored in
// InstallDir and closes the dialog as accepted.
void TBrowseForm::Button1Click() {
    const auto folder = parlune::setup::chooseInstallFolder(DirectoryListBox1->Directory(), PathEdit->text().toStdString(),
                                                           m_madeFolders);
    if (!folder) {
        MessageBox(0, "Path entered is invalid.", "Error", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
        return;
    }
    InstallDir = *folder;
    accept();
}

void TBrowseForm::Button2Click() { reject(); }

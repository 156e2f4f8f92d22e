// The picture chooser: its controls laid out as designed at 96 dpi (a file column, a
// folder column, the preview), the folder and file lists kept in step with the places
// box and the filter box, and the two ways out: "&Open" on an existing file, or Cancel
// however it is given.
#include "configui/pictures/OpenPictureForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "catalogue/DialogFlags.h"
#include "catalogue/Messages.h"
#include "catalogue/Preview.h"
#include "catalogue/Settings.h"
#include "configui/dialogs/FormSize.h"
#include "configui/help/HelpContexts.h"
#include "platform/system/ReadableFile.h"
#include "toolkit/app/FormHelp.h"
#include "toolkit/controls/Scaling.h"

TOpenPictureForm* OpenPictureForm = nullptr;

namespace fs = std::filesystem;

namespace {

constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 120;
// The size panel's text while no picture is previewed.
constexpr char kSizeCaption[] = "Size :";

// A folder the chooser can show: it exists and its entries can be read.
bool usableFolder(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error) && ::access(folder.c_str(), R_OK | X_OK) == 0;
}

std::string withoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The answer to a typed path that names no picture the chooser can add.
std::string cannotAdd(const std::string& path, const std::string& why) {
    return "\"" + path + "\" cannot be added: " + why + ".";
}

// The folder list. Return or Enter on a folder opens it (the list's activation); Qt's item
// views then pass the key on to the dialog, whose default button would at once choose the
// files of the folder just opened. Here the key has done its work and goes no further.
class FolderList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QListWidget::keyPressEvent(event);
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) event->accept();
    }
};

}  // namespace

const std::vector<TOpenPictureForm::Filter>& TOpenPictureForm::Filters() {
    static const std::vector<Filter> filters {
        {"All picture formats", "*.bmp;*.jpg;*.tif;*.gif;*.pcx;*.wmf;*.emf"},
        {"Windows Bitmap (*.bmp)", "*.bmp"},
        {"Tiff (*.tif)", "*.tif"},
        {"Gif (*.gif)", "*.gif"},
        {"Jpeg (*.jpg)", "*.jpg"},
        {"PaintBrush (*.pcx)", "*.pcx"},
        {"Windows Metafile", "*.wmf"},
        {"Windows E-Metafile", "*.emf"},
    };
    return filters;
}

TOpenPictureForm::TOpenPictureForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Open picture(s)");
    SetHelpContext(*this, parlune::help::kPictureChooserContext);
    createControls();
    layOut();
    connectEvents();
    OpenPictureForm = this;
    CatalogueDialogs.OpenPictureForm = this;
    CatalogueDialogs.OpenPictureFiles = &FileListBox1;
}

TOpenPictureForm::~TOpenPictureForm() {
    if (CatalogueDialogs.OpenPictureForm == this) {
        CatalogueDialogs.OpenPictureForm = nullptr;
        CatalogueDialogs.OpenPictureFiles = nullptr;
    }
    if (OpenPictureForm == this) OpenPictureForm = nullptr;
}

// --- building the dialog -------------------------------------------------------------------

void TOpenPictureForm::createControls() {
    Label2 = new QLabel("File &name:", this);
    FileNameText = new QLineEdit("*.*", this);
    Label2->setBuddy(FileNameText);
    FileListBox1.MultiSelect = true;
    FileListView = new QListWidget(this);
    FileListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label3 = new QLabel("Files of &type:", this);
    FilterComboBox1 = new QComboBox(this);
    for (const Filter& filter : Filters()) FilterComboBox1->addItem(filter.description, QString(filter.mask));
    Label3->setBuddy(FilterComboBox1);
    FileListBox1.SetMask(Filters().front().mask);

    FolderLabel = new QLabel(this);
    FolderLabel->setMinimumWidth(1);
    FolderLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    DirectoryListBox1 = new FolderList(this);
    DriveComboBox1 = new TPlaceBox(this);

    GroupBox1 = new TGroupBox("Picture Preview", this);
    Panel1 = new QLabel("(None)", GroupBox1);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFixedSize(kPreviewWidth + 4, kPreviewHeight + 4);
    WallPaperPicture = new TImage(Panel1);
    WallPaperPicture->SetSize(kPreviewWidth, kPreviewHeight);
    WallPaperPicture->move(2, 2);
    WallPaperPicture->SetVisible(false);
    PreviewCheck = new QCheckBox("Preview Enabled", this);
    PreviewCheck->setChecked(true);

    Button1 = new TButton("&Open", this);
    Button1->setDefault(true);
    Button2 = new TButton("&Cancel", this);
    for (TButton* button : {Button1, Button2}) button->setMinimumWidth(scaledToFont(*this, 75));

    StatusBar1 = new TStatusBar(this);
    // The size panel is wider than designed, so that "Size : 4000x3000" fits.
    StatusBar1->AddPanel(400, "To select more than one picture, hold down the mouse button and drag.");
    StatusBar1->AddPanel(150, kSizeCaption);
    // The hint is the chooser's only help: the form is wide enough to show it whole.
    StatusBar1->FitPanelText(0);
}

void TOpenPictureForm::layOut() {
    auto* files = new QVBoxLayout;
    files->addWidget(Label2);
    files->addWidget(FileNameText);
    files->addWidget(FileListView, 1);
    files->addWidget(Label3);
    files->addWidget(FilterComboBox1);

    auto* folders = new QVBoxLayout;
    folders->addWidget(FolderLabel);
    folders->addWidget(DirectoryListBox1, 1);
    folders->addWidget(new QLabel(this));   // keeps the places box level with the filter box
    folders->addWidget(DriveComboBox1);

    auto* preview = new QVBoxLayout(GroupBox1);
    preview->addWidget(Panel1, 0, Qt::AlignCenter);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox1);
    right->addWidget(PreviewCheck);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 6);
    body->setSpacing(8);
    body->addLayout(files, 1);
    body->addLayout(folders, 1);
    body->addLayout(right);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addLayout(body, 1);
    form->addWidget(StatusBar1);
    setDesignedClientSize(*this, 553, 255);
}

void TOpenPictureForm::connectEvents() {
    connect(DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        SetDirectory(item->data(Qt::UserRole).toString().toStdString());
    });
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(m_places.size()))
            SetDirectory(m_places[static_cast<std::size_t>(index)].folder);
    });
    // A click or an arrow key moves the caret and the selection in one step, which Qt
    // reports as two changes: the caret is already in place when the selection's change
    // arrives, so that change alone previews, and a file is converted once a step.
    connect(FileListView, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_filling) return;
        for (int i = 0; i < FileListView->count(); ++i) FileListBox1.SetSelected(i, FileListView->item(i)->isSelected());
        FileListBox1Click();
    });
    connect(FileListView, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling) return;
        if (row >= 0 && row < FileListBox1.Count()) FileNameText->setText(qs(FileListBox1.Item(row)));
    });
    connect(FilterComboBox1, &QComboBox::currentIndexChanged, this, [this] { FilterComboBox1Change(); });
    connect(PreviewCheck, &QCheckBox::clicked, this, [this] { PreviewCheckClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// --- the folder and the files ---------------------------------------------------------------

void TOpenPictureForm::SetDirectory(const std::string& folder) {
    const std::string wanted = withoutTrailingSeparator(folder);
    if (!usableFolder(wanted)) return;
    m_directory = wanted;
    fillFolders();
    fillFiles();
    showPlace();
    DirectoryListBox1Change();
}

void TOpenPictureForm::fillFolders() {
    m_filling = true;
    DirectoryListBox1->clear();
    // A long folder shows its end, where the folders the user walked into are.
    FolderLabel->setText(FolderLabel->fontMetrics().elidedText(qs(m_directory), Qt::ElideLeft,
                                                               DirectoryListBox1->width()));
    FolderLabel->setToolTip(qs(m_directory));
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    // The way down from "/" to the folder, one level further in at each step, then the
    // folder's own subfolders (hidden ones left out, as file managers do).
    std::vector<std::string> path {"/"};
    for (const fs::path& part : fs::path(m_directory).relative_path()) path.push_back(joined(path.back(), part.string()));
    int level = 0;
    for (const std::string& folder : path) {
        const std::string name = folder == "/" ? "/" : fs::path(folder).filename().string();
        auto* item = new QListWidgetItem(open, QString(level * 2, ' ') + qs(name), DirectoryListBox1);
        item->setData(Qt::UserRole, qs(folder));
        ++level;
    }
    DirectoryListBox1->setCurrentRow(DirectoryListBox1->count() - 1);
    std::vector<std::string> children;
    std::error_code error;
    for (fs::directory_iterator it(m_directory, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.' && it->is_directory(kindError)) children.push_back(name);
    }
    std::sort(children.begin(), children.end());
    for (const std::string& name : children) {
        auto* item = new QListWidgetItem(closed, QString(level * 2, ' ') + qs(name), DirectoryListBox1);
        item->setData(Qt::UserRole, qs(joined(m_directory, name)));
    }
    m_filling = false;
}

void TOpenPictureForm::fillFiles() {
    // The files listed anew, none selected: what the preview showed is no longer chosen.
    clearPreview();
    m_filling = true;
    FileListBox1.SetDirectory(m_directory);
    FileListView->clear();
    for (int i = 0; i < FileListBox1.Count(); ++i) FileListView->addItem(qs(FileListBox1.Item(i)));
    FileListView->setCurrentRow(-1);
    m_filling = false;
}

void TOpenPictureForm::showPlace() {
    DriveComboBox1->blockSignals(true);
    DriveComboBox1->setCurrentIndex(PlaceOf(m_directory, m_places));
    DriveComboBox1->blockSignals(false);
}

int TOpenPictureForm::ItemIndex() const {
    return FileListView->currentRow();
}

void TOpenPictureForm::SetItemIndex(int index) {
    // The caret only: which files are selected stays as it was.
    if (index < 0 || index >= FileListView->count()) return;
    FileListView->setCurrentRow(index, QItemSelectionModel::NoUpdate);
}

// --- events -----------------------------------------------------------------------------------

void TOpenPictureForm::FormActivate() {
    std::string folder = withoutTrailingSeparator(Settings.PictureLoadPath);
    FileListBox1.SetMask(FilterComboBox1->currentData().toString().toStdString());
    // A folder that is gone: the home folder.
    if (!usableFolder(folder)) {
        folder = withoutTrailingSeparator(defaultPictureLoadPath());
        Settings.PictureLoadPath = folder;
    }
    m_places = PicturePlaces();
    DriveComboBox1->clear();
    for (const TPicturePlace& place : m_places) DriveComboBox1->addItem(qs(place.caption));
    SetDirectory(folder);
    // The files first: Ctrl+A and Enter choose them all at once.
    FileListView->setFocus();
}

void TOpenPictureForm::DirectoryListBox1Change() {
    if (FileListBox1.Count() > 0) {
        FileListView->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    } else {
        FileNameText->setText(FilterComboBox1->currentData().toString());
        PreviewFocusedFile();
    }
}

void TOpenPictureForm::FileListBox1Click() {
    PreviewFocusedFile();
}

void TOpenPictureForm::FilterComboBox1Change() {
    const QString mask = FilterComboBox1->currentData().toString();
    FileListBox1.SetMask(mask.toStdString());
    if (m_directory.empty()) return;
    fillFiles();
    FileNameText->setText(mask);
    SetItemIndex(1);
    PreviewFocusedFile();
}

void TOpenPictureForm::PreviewCheckClick() {
    // "(None)" stays in view where nothing has been drawn since the files were listed.
    WallPaperPicture->SetVisible(PreviewCheck->isChecked() && m_previewDrawn);
    GroupBox1->repaint();
    if (PreviewCheck->isChecked()) PreviewFocusedFile();
}

void TOpenPictureForm::PreviewFocusedFile() {
    if (!PreviewCheck->isChecked() || m_choosing) return;
    const int current = ItemIndex();
    if (current < 0 || current >= FileListBox1.Count() || !FileListBox1.Selected(current)) return;
    m_previewDrawn = true;
    RenderPreview(dmStretch, joined(m_directory, FileListBox1.Item(current)), *WallPaperPicture, *StatusBar1);
}

void TOpenPictureForm::clearPreview() {
    m_previewDrawn = false;
    WallPaperPicture->SetVisible(false);
    StatusBar1->Panel(1).SetText(kSizeCaption);
}

TOpenPictureForm::TypedName TOpenPictureForm::followTypedName() {
    const std::string typed = FileNameText->text().toStdString();
    const int current = ItemIndex();
    const std::string mask = FilterComboBox1->currentData().toString().toStdString();
    if (typed.empty() || typed == mask || typed == "*.*" ||
        (current >= 0 && current < FileListBox1.Count() && typed == FileListBox1.Item(current)))
        return TypedName::None;
    // A name in the folder shown, or a path from "/".
    const fs::path asTyped = typed[0] == '/' ? fs::path(typed) : fs::path(joined(m_directory, typed));
    const fs::path path = asTyped.lexically_normal();
    std::error_code error;
    if (fs::is_directory(path, error)) {
        const std::string folder = withoutTrailingSeparator(path.string());
        if (!usableFolder(folder)) {
            refuseTypedName("The folder \"" + folder + "\" cannot be opened.");
            return TypedName::Refused;
        }
        SetDirectory(folder);
        return TypedName::Folder;
    }
    if (const auto why = parlune::platform::whyNotReadableFile(path.string())) {
        refuseTypedName(cannotAdd(path.string(), *why));
        return TypedName::Refused;
    }
    const std::string name = path.filename().string();
    if (!TFileListBox::MatchesMask(name, Filters().front().mask)) {
        refuseTypedName(cannotAdd(path.string(), "it is not a picture (BMP, JPEG, TIFF, GIF, PCX, WMF or EMF file)"));
        return TypedName::Refused;
    }
    // The folder as typed, unless a ".." in it went through a link: then where it led.
    std::string folder = withoutTrailingSeparator(path.parent_path().string());
    if (!fs::equivalent(path, asTyped, error)) {
        const fs::path real = fs::canonical(path.parent_path(), error);
        if (!error) folder = real.string();
    }
    if (!usableFolder(folder)) {
        refuseTypedName(cannotAdd(path.string(), "its folder cannot be listed"));
        return TypedName::Refused;
    }
    // The picture is added, and previewed, by the main window: here it is only chosen.
    QScopedValueRollback quiet(m_choosing, true);
    if (folder != m_directory) SetDirectory(folder);
    if (!TFileListBox::MatchesMask(name, FileListBox1.Mask())) FilterComboBox1->setCurrentIndex(0);
    for (int i = 0; i < FileListBox1.Count(); ++i) {
        if (FileListBox1.Item(i) != name) continue;
        chooseFile(i);
        return TypedName::File;
    }
    refuseTypedName(cannotAdd(path.string(), "it is not listed in its folder"));
    return TypedName::Refused;
}

void TOpenPictureForm::chooseFile(int index) {
    QScopedValueRollback quiet(m_choosing, true);
    FileListView->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TOpenPictureForm::refuseTypedName(const std::string& message) {
    ShowMessage(message);
    // Back in the box, ready to be corrected.
    FileNameText->setFocus();
    FileNameText->selectAll();
}

void TOpenPictureForm::Button1Click() {
    const TypedName typed = followTypedName();
    if (typed == TypedName::Folder || typed == TypedName::Refused) return;
    const int current = ItemIndex();
    if (current < 0 || current >= FileListBox1.Count()) return;
    std::error_code error;
    if (!fs::is_regular_file(joined(m_directory, FileListBox1.Item(current)), error)) return;
    // The name box names the caret's file: with nothing selected, that is the file chosen.
    bool anySelected = false;
    for (int i = 0; i < FileListBox1.Count() && !anySelected; ++i) anySelected = FileListBox1.Selected(i);
    if (!anySelected) chooseFile(current);
    DialogCancelled = false;
    Settings.PictureLoadPath = m_directory;
    done(QDialog::Accepted);
}

void TOpenPictureForm::Button2Click() {
    DialogCancelled = true;
    if (!m_directory.empty()) Settings.PictureLoadPath = m_directory;
    done(QDialog::Rejected);
}

void TOpenPictureForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

void TOpenPictureForm::reject() {
    Button2Click();
}

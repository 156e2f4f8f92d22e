// TOpenPictureForm: the picture chooser. A place box (the home folder, "/" and the
// mounted volumes stand where drives stood), a folder list, a file list filtered by
// picture type with multiple selection, and a stretched preview of the file under the
// caret. The add-pictures operation shows it and then adds the selected files of
// FileListBox1; the dialog itself only answers whether it was confirmed (DialogCancelled)
// and remembers the folder ("PictureLoadPath").
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "catalogue/CatalogueDialogs.h"
#include "configui/pictures/PlaceBox.h"
#include "configui/pictures/Places.h"
#include "toolkit/controls/Controls.h"
#include "toolkit/controls/FileListBox.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/StatusBar.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class TOpenPictureForm : public QDialog, public TModalDialog {
public:
    explicit TOpenPictureForm(QWidget* owner = nullptr);
    ~TOpenPictureForm() override;

    void ShowModal() override { exec(); }

    QLabel* Label2;                      // "File &name:"
    QLineEdit* FileNameText;
    QLabel* Label3;                      // "Files of &type:"
    QComboBox* FilterComboBox1;
    TPlaceBox* DriveComboBox1;           // the places
    QLabel* FolderLabel;                 // the folder shown, above the folder list
    QListWidget* DirectoryListBox1;
    TFileListBox FileListBox1;           // the listed files and which are selected
    QListWidget* FileListView;           // FileListBox1 on the screen
    TButton* Button1;                    // "&Open"
    TButton* Button2;                    // "&Cancel"
    TGroupBox* GroupBox1;                // "Picture Preview"
    QLabel* Panel1;                      // "(None)", seen where no preview is drawn
    TImage* WallPaperPicture;
    QCheckBox* PreviewCheck;
    TStatusBar* StatusBar1;

    // The folder the folder list shows, without a trailing "/" (except "/" itself).
    const std::string& Directory() const { return m_directory; }
    void SetDirectory(const std::string& folder);
    // The file list's caret (-1 when none): the file "&Open" takes and the preview shows.
    int ItemIndex() const;
    void SetItemIndex(int index);

    void FormActivate();
    void DirectoryListBox1Change();
    void FileListBox1Click();
    void FilterComboBox1Change();
    void PreviewCheckClick();
    void Button1Click();
    void Button2Click();
    void PreviewFocusedFile();

    // The filter box's entries: what it shows and the mask it sets.
    struct Filter {
        const char* description;
        const char* mask;
    };
    static const std::vector<Filter>& Filters();

protected:
    void showEvent(QShowEvent* event) override;
    // Escape, the window manager's close and anything else but "&Open": a Cancel.
    void reject() override;

private:
    void createControls();
    void layOut();
    void connectEvents();
    // Lists the folder's ancestors and subfolders, and its files by the current mask.
    void fillFolders();
    void fillFiles();
    void showPlace();
    // No picture in the preview: "(None)" shows and the size panel is empty.
    void clearPreview();
    // What "&Open" found in the file name box.
    enum class TypedName {
        None,      // what the dialog put there (the caret's file, the filter's mask)
        Folder,    // a folder, now shown
        File,      // a picture, now the one file selected
        Refused,   // nothing that can be added; the user has been told why
    };
    TypedName followTypedName();
    // Selects the file at index alone, without previewing it.
    void chooseFile(int index);
    // Tells the user why the typed name was not taken, and leaves it ready to be corrected.
    void refuseTypedName(const std::string& message);

    std::string m_directory;
    std::vector<TPicturePlace> m_places;
    bool m_filling = false;   // the lists are being refilled: their signals are ours
    bool m_previewDrawn = false;   // a file was previewed since the files were listed
    bool m_choosing = false;   // "&Open" is choosing a file: the main window previews it
};

// The program's one chooser (set while it exists).
extern TOpenPictureForm* OpenPictureForm;

// TBrowseForm: "Choose Directory", the install folder chooser. A drive list (home, the
// root, mounted volumes) bound to a directory list, and a path box a folder can be typed
// into; OK accepts the folder into InstallDir, making a typed one.
#pragma once

#include <QDialog>
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

// The directory list: the folders from the drive down to the current one, then the
// current folder's subfolders. Activating one (double click, Enter) moves there.
class TDirectoryListBox : public QListWidget {
public:
    TDirectoryListBox();

    const std::string& Directory() const { return m_directory; }
    const std::string& Drive() const { return m_drive; }
    // Moves to folder (the drive becomes the folder's own drive when it lies outside).
    void SetDirectory(const std::string& folder);
    void SetDrive(const std::string& drive);

    // Called when the folder changes.
    std::function<void()> OnChange;

private:
    void fill();

    std::string m_drive = "/";
    std::string m_directory = "/";
};

class TBrowseForm : public QDialog {
public:
    TBrowseForm();

    // The folders a typed path made while Setup ran, outermost first: those on the way to
    // the install folder are the installation's, and its log names them.
    const std::vector<std::string>& MadeFolders() const { return m_madeFolders; }

    QComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    QLineEdit* PathEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void DirectoryListBox1Change();
    void DriveComboBox1Change();
    void Button1Click();
    void Button2Click();

    void buildControls();

    std::vector<std::string> m_madeFolders;
};

// TMainForm: the configuration window. The groups of pictures beside the pictures of
// the current group, a preview placed as the desktop would place the selected picture, a
// tool bar, three menus and a status bar. Other programs find it by its window class
// "TMainForm" and its title "Parlune Configuration". The catalogue core fills its lists
// and writes its status bar, preview and tool buttons; the window handles the lists'
// selection, the group switch, applying, closing, and the placement, effect and
// favourite commands.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"
#include "toolkit/controls/Controls.h"
#include "toolkit/controls/FileListBox.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/ImageList.h"
#include "toolkit/controls/ListView.h"
#include "toolkit/controls/StatusBar.h"
#include "toolkit/controls/ToolBar.h"

class TMainForm : public QWidget {
public:
    TMainForm();
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    // The window's entry among the windows other programs can find.
    HWND Handle() const { return m_handle; }

    // Components, as the window's design names them.
    TImageList ImageList1;
    TToolBar* ToolBar1;
    TToolButton* ToolButton1;              // add group
    TToolButton* ToolButton2;              // remove group
    TToolButton* ToolButton3;              // rename group
    TToolButton* AddPictureButton;
    TToolButton* ToolButton6;              // remove pictures
    TToolButton* ToolButton7;              // rename picture
    TToolButton* MovePictureToolButton;
    TToolButton* CentreToolButton;
    TToolButton* TileToolButton;
    TToolButton* StretchToolButton;
    TToolButton* RatioStretchToolButton;
    TToolButton* SharpenToolButton;
    TToolButton* SoftenToolButton;
    TToolButton* GreyScaleToolButton;
    TToolButton* ToolButton14;             // toggle favourite
    TToolButton* ToolButton15;             // favourites window
    TToolButton* ToolButton17;             // settings
    TGroupBox* GroupBox2;                  // "Groups and Pictures"
    TListView* GroupsList;
    TListView* PicturesList;
    TGroupBox* GroupBox1;                  // "Picture Preview"
    QLabel* Image1;                        // the monitor framing the preview
    TImage* WallPaperPicture;
    TButton* Button1;                      // "&Close"
    TButton* Button2;                      // "&Apply"
    TStatusBar* StatusBar1;
    TFileListBox FileListBox1;             // invisible: the pictures of a dropped folder
    QMenuBar* MainMenu1;
    QMenu* PicturesListPopUpMenu;
    QMenu* GroupsPopUpMenu;

    // Menu items.
    QAction* CloseSettingsWindow1;
    QAction* AddGroupMenuItem;
    QAction* RemoveGroupMenuItem;
    QAction* RenameGroupMenuItem;
    QAction* AddPictureMenuItem;
    QAction* RemovePictureMenuItem;
    QAction* RenamePictureMenuItem;
    QAction* MovePictureMenuItem;
    QAction* SelectAll1;
    QAction* InvertSelection1;
    QAction* ParluneSettings1;
    QAction* Tipoftheday1;
    QAction* ParluneHelp1;
    QAction* AboutParlune1;
    QAction* ToggleFavouriteMenu;
    QAction* ShowFavouritesMenu;
    QAction* OpenPictureinDefaultViewer1;
    QAction* SetasWallpaper1;
    QAction* Delete1;
    QAction* Rename3;
    QAction* MovePicturePopUpItem;
    QAction* SelectAllPopUpItem;
    QAction* InvertSelectionPopUpItem;
    QAction* ParluneProperties1;
    QAction* AddGroup1;
    QAction* Delete2;
    QAction* Rename4;

    // The window's own events.
    void FormCreate();
    void FormActivate();
    void FormShow();
    void FormClose();
    void AppRestore();
    void GroupsListChange(TListItem* item, TItemChange change);
    void PicturesListChange(TListItem* item, TItemChange change);
    void GroupsListDblClick();
    void GroupsListColumnClick(int column);

    // Commands.
    void Button1Click();
    void Button2Click();
    void CloseSettingsWindow1Click();
    void WallPaperPictureDblClick();
    void SetasWallpaper1Click();
    void CentreToolButtonClick();
    void TileToolButtonClick();
    void StretchToolButtonClick();
    void RatioStretchToolButtonClick();
    void SharpenToolButtonClick();
    void SoftenToolButtonClick();
    void GreyScaleToolButtonClick();
    void ToolButton14Click();
    void PicturesListDblClick();
    void ToggleFavouriteMenuClick();

    // Commands that edit the catalogue and open the other windows (MainFormCommands.cpp).
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void AddPictureButtonClick();
    void ToolButton6Click();
    void ToolButton7Click();
    void MovePictureToolButtonClick();
    void ToolButton15Click();
    void ToolButton17Click();
    void SelectAll1Click();
    void InvertSelection1Click();
    void Tipoftheday1Click();
    void ParluneHelp1Click();
    void AboutParlune1Click();
    void ShowFavouritesMenuClick();
    void OpenPictureinDefaultViewer1Click();
    void Delete1Click();
    void Rename3Click();
    void ParluneProperties1Click();
    void AddGroup1Click();
    void Delete2Click();
    void Rename4Click();
    void GroupsListKeyDown(int key, Qt::KeyboardModifiers shift);
    void PicturesListKeyDown(int key, Qt::KeyboardModifiers shift);
    void GroupsListEditing(TListItem* item, bool& allowEdit);
    void PicturesListEditing(TListItem* item, bool& allowEdit);
    void GroupsListEdited(TListItem* item, std::string& s);
    void PicturesListEdited(TListItem* item, std::string& s);
    void PicturesListColumnClick(int column);
    // Files and folders dropped from a file manager, in the order dropped.
    void WMDropFiles(const std::vector<std::string>& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createToolBar();
    void createMenus();
    void createLists();
    void createPreview();
    void layOut();
    void connectEvents();
    void connectCommands();
    void registerControls();
    void createWindowEntry();
    // The path of the current picture, as the apply commands hand it over.
    std::string currentPicturePath() const;
    void applyCurrentPicture();

    HWND m_handle = 0;
    bool m_closed = false;
    bool m_minimized = false;
    UINT_PTR m_applyTimer = 0;   // an apply waiting for the converter
};

extern TMainForm* MainForm;

// The controls of the configuration program's windows that the catalogue core writes
// into: the main window's lists, status bar, preview, apply button and placement and
// effect buttons, and the favourites window's list. The program fills these in when it
// creates its windows, so the core needs only the toolkit's controls, never the forms.
#pragma once

#include "toolkit/controls/Controls.h"
#include "toolkit/controls/FileListBox.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/ListView.h"
#include "toolkit/controls/StatusBar.h"
#include "toolkit/controls/ToolBar.h"

struct TMainFormControls {
    TListView* GroupsList = nullptr;
    TListView* PicturesList = nullptr;
    TButton* Button2 = nullptr;            // "&Apply"
    TStatusBar* StatusBar1 = nullptr;      // panels: 0 file name or help, 1 size, 2 count
    TImage* WallPaperPicture = nullptr;    // the preview
    TGroupBox* GroupBox1 = nullptr;        // the "Picture Preview" box around it
    TToolButton* CentreToolButton = nullptr;
    TToolButton* TileToolButton = nullptr;
    TToolButton* StretchToolButton = nullptr;
    TToolButton* RatioStretchToolButton = nullptr;
    TToolButton* SharpenToolButton = nullptr;
    TToolButton* SoftenToolButton = nullptr;
    TToolButton* GreyScaleToolButton = nullptr;
    TFileListBox* FileListBox1 = nullptr;  // the pictures of a dropped folder
};

struct TFavouritesFormControls {
    TListView* PicturesList = nullptr;
};

extern TMainFormControls MainFormControls;
extern TFavouritesFormControls FavouritesFormControls;

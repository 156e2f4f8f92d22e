// TFavouritesForm: the small window listing every favourite of the catalogue, in every
// group. It stays above the other windows without blocking the main window. Selecting a
// favourite moves the main window to its group and picture, a double click applies it as
// wallpaper, and "&Remove" takes the favourite mark off the selected pictures.
#pragma once

#include <QWidget>

#include "toolkit/controls/Controls.h"
#include "toolkit/controls/ListView.h"

class TFavouritesForm : public QWidget {
public:
    explicit TFavouritesForm(QWidget* owner);
    ~TFavouritesForm() override;

    TListView* PicturesList;
    TButton* RemoveButton;
    TButton* CloseButton;

    void FormActivate();
    void CloseButtonClick();
    void RemoveButtonClick();
    void PicturesListChange(TListItem* item, TItemChange change);
    void PicturesListDblClick();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placed = false;   // centred on the screen when first shown
};

extern TFavouritesForm* FavouritesForm;

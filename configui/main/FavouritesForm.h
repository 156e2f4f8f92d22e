// TFavouritesForm: the small window listing every favourite of the catalogue. The
// catalogue core fills its list; the window's own commands are added with the
// catalogue-editing commands.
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
};

extern TFavouritesForm* FavouritesForm;

// The favourites window: a tool window that stays on top, its list and two buttons.
#include "configui/main/FavouritesForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "catalogue/MainWindowControls.h"
#include "toolkit/controls/Scaling.h"

TFavouritesForm* FavouritesForm = nullptr;

TFavouritesForm::TFavouritesForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) {
    setWindowTitle("Favourite Pictures");
    PicturesList = new TListView(this);
    PicturesList->SetColumnCaption("Favourite Pictures");
    PicturesList->SetMultiSelect(true);
    PicturesList->SetSortType(stText);
    RemoveButton = new TButton("&Remove", this);
    CloseButton = new TButton("&Close", this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->addWidget(PicturesList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RemoveButton);
    buttons->addWidget(CloseButton);
    column->addLayout(buttons);
    resize(scaledToFont(*this, 278), scaledToFont(*this, 176));

    FavouritesFormControls.PicturesList = PicturesList;
}

TFavouritesForm::~TFavouritesForm() {
    FavouritesFormControls = TFavouritesFormControls {};
}

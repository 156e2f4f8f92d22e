// The favourites window: a tool window that stays on top, its list refilled from the
// catalogue whenever it is activated, and its three commands.
#include "configui/main/FavouritesForm.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "catalogue/CatalogueBatch.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/Favourites.h"
#include "catalogue/MainWindowControls.h"
#include "configui/dialogs/FormSize.h"
#include "configui/help/HelpContexts.h"
#include "configui/main/MainForm.h"
#include "platform/qt/EventGuard.h"
#include "toolkit/app/FormHelp.h"

// The single favourites window; the destructor clears it only while it still points at this form,
// so destroying an older form never unhooks a newer one.
TFavouritesForm* FavouritesForm = nullptr;

using parlune::platform::guardedHandler;
using parlune::platform::kEventHandler;
using parlune::log::guarded;

namespace {

// The favourite an item of the list stands for, when it still names a favourite picture
// of that caption (the catalogue may have changed since the list was filled).
const TFavouriteEntry* entryOf(const TListItem& item) {
    // Data() holds an index into Favourites, not a row number. The negative case is tested on the
    // signed value; after the cast to size_t it would become a huge index.
    const auto k = static_cast<std::size_t>(item.Data());
    if (item.Data() < 0 || k >= Favourites.size()) return nullptr;
    const TFavouriteEntry& entry = Favourites[k];
    // Groups are numbered from 1 to NumberOfGroups.
    if (entry.Group < 1 || entry.Group > CatalogueState.NumberOfGroups) return nullptr;
    // Record 1 of a group is the group's own record (GroupsListDblClick keeps its flags there), so
    // picture n is record n + 1; Record 5 is picture 4, which must not exceed the group's picture
    // count.
    if (entry.Record < 2 || entry.Record - 1 > CataloguePictureCount(entry.Group)) return nullptr;
    // The picture must still carry the favourite bit in its flags.
    if ((CatalogueInteger(cfFlags, entry.Record, entry.Group) & dmFavourite) == 0) return nullptr;
    // A caption that differs means the index now lands on another picture, so the item is treated
    // as stale.
    if (CatalogueText(cfInfo, entry.Record, entry.Group) != item.Caption()) return nullptr;
    return &entry;
}

}  // namespace

// Builds the list and its two buttons, lays them out, wires the handlers and publishes the list
// through FavouritesFormControls for the catalogue code.
TFavouritesForm::TFavouritesForm(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle("Favourite Pictures");
    SetHelpContext(*this, parlune::help::kFavouritesContext);
    PicturesList = new TListView(this);
    PicturesList->SetColumnCaption("Favourite Pictures");
    // Several rows can be selected, so Remove can act on all of them at once. Rows are sorted by
    // caption, so their order does not follow Favourites; entryOf reaches each entry through the
    // item's Data.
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
    // The window's client area as designed: 278 by 176.
    setDesignedClientSize(*this, 278, 176);

    // The list passes the changed item and the kind of change; each handler is wrapped with
    // guardedHandler.
    PicturesList->OnChange = guardedHandler([this](TListItem* item, TItemChange change) { PicturesListChange(item, change); });
    PicturesList->OnDblClick = guardedHandler([this] { PicturesListDblClick(); });
    connect(RemoveButton, &QPushButton::clicked, this, guardedHandler([this] { RemoveButtonClick(); }));
    connect(CloseButton, &QPushButton::clicked, this, guardedHandler([this] { CloseButtonClick(); }));

    // Cleared again by the destructor, but only while it still holds this list.
    FavouritesFormControls.PicturesList = PicturesList;
}

TFavouritesForm::~TFavouritesForm() {
    if (FavouritesFormControls.PicturesList == PicturesList) FavouritesFormControls = TFavouritesFormControls {};
    if (FavouritesForm == this) FavouritesForm = nullptr;
}

void TFavouritesForm::FormActivate() {
    // Refilled on every activation, so the list matches the catalogue as it stands at that moment.
    FillFavouritesList();
    PicturesList->setFocus();
}

void TFavouritesForm::CloseButtonClick() {
    close();
}

void TFavouritesForm::RemoveButtonClick() {
    TCatalogueState& state = CatalogueState;
    // While this is false, PicturesListChange ignores the selection changes that clearing and
    // refilling the list set off.
    FavouritesListReady = false;
    {
        // All flag writes go into one batch, which is committed after the loop.
        CatalogueBatch batch;
        for (int i = 0; i < PicturesList->Items().Count(); ++i) {
            const TListItem& item = *PicturesList->Items()[i];
            if (!item.Selected()) continue;
            const TFavouriteEntry* entry = entryOf(item);
            // Rows whose entry no longer matches the catalogue are skipped.
            if (!entry) continue;
            // Only the mark goes: placement and effects stay.
            const TDisplayMethod method = CatalogueInteger(cfFlags, entry->Record, entry->Group);
            // Only the dmFavourite bit is masked off; every other bit of the flags is written back
            // unchanged.
            PutCatalogueField(cfFlags, entry->Record, entry->Group, Variant(method & ~dmFavourite));
        }
        batch.commit();
    }
    // A favourite mark changed: the player's favourite positions start again.
    state.AppliedPicture = 1;
    state.AppliedGroup = 1;
    // The list is cleared first, so removed favourites do not stay behind when it is refilled.
    PicturesList->Items().Clear();
    FillFavouritesList();
    // The main window's picture list is refilled only if it exists, so that it shows the current
    // group with the new marks.
    if (MainFormControls.PicturesList) FillPicturesList(state.CurrentGroup);
    FavouritesListReady = true;
    const int items = PicturesList->Items().Count();
    // With 8 or more rows the column is 22 px narrower than the list, otherwise 5 px narrower; a
    // 266 px list gives a 244 or 261 px column.
    PicturesList->SetColumnWidth(items >= 8 ? PicturesList->Width() - 22 : PicturesList->Width() - 5);
}

void TFavouritesForm::PicturesListChange(TListItem*, TItemChange change) {
    TCatalogueState& state = CatalogueState;
    const TListItem* selected = PicturesList->Selected();
    // Acts only on a selection-state change, with a row selected, while the list is ready and the
    // main window's groups list exists.
    if (change != ctState || !selected || !FavouritesListReady || !MainFormControls.GroupsList) return;
    const TFavouriteEntry* entry = entryOf(*selected);
    if (!entry) return;
    // Kept false while the group is selected, so the main window's GroupsListChange ignores the
    // change and does not refill the pictures a second time.
    GroupsListReady = false;
    state.CurrentGroup = entry->Group;
    // Record - 1 turns the catalogue record back into a picture number.
    state.CurrentPicture = entry->Record - 1;
    FillPicturesList(state.CurrentGroup);
    SelectPicture(state.CurrentPicture);
    // The group by its number: its name may be one no groups-list item carries now.
    MainFormControls.GroupsList->ClearSelection();
    SelectGroup(state.CurrentGroup);
    GroupsListReady = true;
}

void TFavouritesForm::PicturesListDblClick() {
    // Applies the main window's current picture, which the selection change has just made this
    // favourite.
    if (MainForm) MainForm->SetasWallpaper1Click();
}

void TFavouritesForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Activation changes fire on both gain and loss; isActiveWindow limits the refill to gaining
    // focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) guarded(kEventHandler, [this] { FormActivate(); });
}

void TFavouritesForm::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes the window; every other key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        guarded(kEventHandler, [this] { CloseButtonClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFavouritesForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window is centred only on its first show; later shows keep wherever the user moved it.
    if (m_placed) return;
    m_placed = true;
    // The window's centre is moved onto the centre of the primary screen's available area; without
    // a primary screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Building the favourites list: one display-method read per picture of the catalogue and
// one description per favourite, in one read snapshot, inside the list's update bracket.
#include "catalogue/Favourites.h"

#include "catalogue/CatalogueReads.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/DisplayMethod.h"
#include "catalogue/MainWindowControls.h"
#include "platform/registry/RegistrySnapshot.h"

std::vector<TFavouriteEntry> Favourites;
std::int32_t FavouritesCount = 0;
bool FavouritesListReady = true;

void FillFavouritesList() {
    TListView& list = *FavouritesFormControls.PicturesList;
    FavouritesListReady = false;
    list.Items().Clear();
    Favourites.clear();
    FavouritesCount = 0;
    list.Items().BeginUpdate();
    {
        RegistrySnapshot snapshot;
        for (std::int32_t group = 1; group <= CatalogueState.NumberOfGroups; ++group) {
            // A count of its own: the current group's NumberOfPictures stays as it is.
            const std::int32_t count = CataloguePictureCount(group);
            for (std::int32_t k = 1; k <= count; ++k) {
                if ((CatalogueInteger(cfFlags, k + 1, group) & dmFavourite) == 0) continue;
                Favourites.push_back({group, k + 1});
                TListItem* item = list.Items().Add();
                item->SetCaption(CatalogueText(cfInfo, k + 1, group));
                item->SetData(static_cast<std::int32_t>(Favourites.size()) - 1);
            }
        }
    }
    FavouritesCount = static_cast<std::int32_t>(Favourites.size());
    list.Items().EndUpdate();
    list.SetColumnWidth(FavouritesCount > 6 ? list.Width() - 22 : list.Width() - 5);
    FavouritesListReady = true;
}

void RefreshShownFavourites() {
    const TListView* list = FavouritesFormControls.PicturesList;
    if (list && list->isVisible()) FillFavouritesList();
}

// The one catalogue position of the configuration program.
#include "catalogue/CatalogueState.h"

#include <initializer_list>

TCatalogueState CatalogueState;

TIndexTable PictureIndexTable {};
TIndexTable GroupIndexTable {};
TIndexTable FavouriteIndexTable {};

void InitIndexTables() {
    // Each table is zeroed first, so positions 401 to 450 hold 0. Positions 0 to 400 then hold
    // their own index; for example, entry 7 holds 7.
    for (TIndexTable* table : {&PictureIndexTable, &GroupIndexTable, &FavouriteIndexTable}) {
        table->fill(0);
        for (std::int32_t k = 0; k <= MaxPicturesPerGroup; ++k) (*table)[static_cast<std::size_t>(k)] = k;
    }
}

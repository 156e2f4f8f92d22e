// The favourites of the whole catalogue: every picture whose display method carries the
// favourite mark, in any group, enabled or not. Each item of the favourites window's list
// carries its position in Favourites, which holds as many entries as there are
// favourites, so an item always names its own picture.
#pragma once

#include <cstdint>
#include <vector>

struct TFavouriteEntry {
    std::int32_t Group;    // 1-based group number
    std::int32_t Record;   // picture number + 1
};

extern std::vector<TFavouriteEntry> Favourites;
extern std::int32_t FavouritesCount;
// False while the favourites list is rebuilt: its change handler stays quiet.
extern bool FavouritesListReady;

// Rebuilds Favourites and the favourites window's list from the store.
void FillFavouritesList();
// Rebuilds the favourites list when its window is on the screen: after a change that
// renumbers groups or pictures its items would otherwise name other pictures.
void RefreshShownFavourites();

// The configuration program's position in the picture catalogue and its counters, and
// the catalogue's two limits. Four of the counters travel with the settings tree
// (loaded and saved with the settings); the rest live only for the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct TCatalogueState {
    std::int32_t NumberCycled = 0;     // "Data"/"NumberCycled": length of the player's history
    std::int32_t CurrentGroup = 0;     // 1-based group selected in the main window; 0 none
    std::int32_t CurrentPicture = 0;   // 1-based picture selected; 0 none
    std::int32_t AppliedPicture = 0;   // "WallPaper"/"AppliedPicture"
    std::int32_t AppliedGroup = 0;     // "WallPaper"/"AppliedGroup"
    std::int32_t NumberOfGroups = 0;   // "Group Details"/"NumberOfGroups"
    std::int32_t NumberOfPictures = 0; // pictures of CurrentGroup as last read
};

extern TCatalogueState CatalogueState;

inline constexpr std::int32_t MaxPicturesPerGroup = 400;
inline constexpr std::int32_t MaxGroups = 250;

// The index tables: each list item of the main window (and of the move dialog and the
// favourites window) refers to one entry, whose value plus 1 is the item's group,
// picture or favourite number; the lists stand in caption order, not catalogue order.
inline constexpr std::size_t IndexTableSize = 451;  // positions 0..450
using TIndexTable = std::array<std::int32_t, IndexTableSize>;

extern TIndexTable PictureIndexTable;    // pictures list: entry number - 1
extern TIndexTable GroupIndexTable;      // groups lists: entry number - 1
extern TIndexTable FavouriteIndexTable;  // favourites window: entry favourite position

// What the main window does at start-up: entry k := k for k = 0..MaxPicturesPerGroup in
// all three tables; entries above keep 0.
void InitIndexTables();

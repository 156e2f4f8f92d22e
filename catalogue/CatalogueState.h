// The configuration program's position in the picture catalogue and its counters, and
// the catalogue's two limits. Four of the counters travel with the settings tree
// (loaded and saved with the settings); the rest live only for the run.
#pragma once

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

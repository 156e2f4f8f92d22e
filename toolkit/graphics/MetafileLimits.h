// What one metafile may make the player hold, in one place. A hostile file can ask for
// any count its fields can carry; these bound the time and memory its playback costs.
// Beyond a limit the record is skipped (or cut, where the limit says so), never fatal.
#pragma once

#include <cstddef>

#include "toolkit/graphics/PixelRegion.h"

// Device-context states kept by SAVEDC; deeper saves are ignored.
inline constexpr std::size_t kMaxSavedStates = 1024;
// Rectangles of one clip region record; larger regions are skipped. The runs of any clip
// region are bounded by kMaxRegionRuns (PixelRegion.h) besides.
inline constexpr std::size_t kMaxClipRegionRects = std::size_t{1} << 17;
// Entries of one logical palette (all a 16-bit palette index can name); larger counts are cut.
inline constexpr std::size_t kMaxPaletteEntries = 65536;
// Entries all the palettes of one picture may take together, creations and growth
// counted; what goes beyond is cut.
inline constexpr std::size_t kMaxPaletteEntriesPerPicture = std::size_t{1} << 20;

// What one metafile may make the player hold, in one place. A hostile file can ask for
// any count its fields can carry; these bound the time and memory its playback costs.
// Beyond a limit the record is skipped (or cut, where the limit says so), never fatal.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/PixelRegion.h"

// Device-context states kept by SAVEDC; deeper saves are ignored.
inline constexpr std::size_t kMaxSavedStates = 1024;
// Rectangles of one clip region record; larger regions are skipped. The runs of any clip
// region are bounded by kMaxRegionRuns (PixelRegion.h) besides.
inline constexpr std::size_t kMaxClipRegionRects = std::size_t{1} << 17;
// Points an open path may hold (16 MiB of them, and as much again each while it is filled
// or made the clip); later points are left out.
inline constexpr std::size_t kMaxPathPoints = std::size_t{1} << 20;
// Entries of one logical palette (all a 16-bit palette index can name); larger counts are cut.
inline constexpr std::size_t kMaxPaletteEntries = 65536;
// Entries all the palettes of one picture may take together, creations and growth
// counted; what goes beyond is cut.
inline constexpr std::size_t kMaxPaletteEntriesPerPicture = std::size_t{1} << 20;

// The drawing budget of one picture (TCanvas::SetDrawingBudget): the work its records may
// do, counted in pixels written (rows of fills, pen pixels, picture copies, polygon edges
// and crossings, clip runs, decoded bitmaps, each weighed by its cost). A few hundred
// times the bitmap's area lets every pixel be painted over hundreds of times, far more
// than any drawing needs (the fixtures and an editor's export use well under 1%), but the
// budget is held between 2^24, so a small bitmap still draws a detailed picture, and 2^30,
// about a second of work on one core, so a picture of 16383 x 16383 costs no more than that.
inline constexpr std::uint64_t kDrawingBudgetPerPixel = 256;
inline constexpr std::uint64_t kMinDrawingBudget = std::uint64_t{1} << 24;
inline constexpr std::uint64_t kMaxDrawingBudget = std::uint64_t{1} << 30;

inline std::uint64_t metafileDrawingBudget(int width, int height) {
    const std::uint64_t area = static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0));
    return std::clamp(area * kDrawingBudgetPerPixel, kMinDrawingBudget, kMaxDrawingBudget);
}

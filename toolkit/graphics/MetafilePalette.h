// Logical palettes inside metafiles: their entries as the records store them, and
// bitmaps whose colour table holds palette indexes (DIB_PAL_COLORS) turned into plain
// bitmaps through the selected palette.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/graphics/GraphicsTypes.h"

// The colour usage of a bitmap record's colour table.
inline constexpr std::uint32_t DIB_RGB_COLORS = 0;
inline constexpr std::uint32_t DIB_PAL_COLORS = 1;

// Palette entries of both kinds: red, green, blue and a flags byte each.
std::vector<TColor> readPaletteEntries(std::span<const std::uint8_t> bytes);

// The platform's default palette: its 20 static colours.
const std::vector<TColor>& defaultPaletteColours();

struct PaletteDibInfo {
    std::vector<std::uint8_t> info;  // header and a colour table of colours
    std::size_t consumed = 0;        // bytes of the original header and index table
};
// Rewrites a bitmap's header and its table of 16-bit palette indexes into a header and
// colour table, through palette (indexes beyond it read as black); nothing when the
// header is malformed.
std::optional<PaletteDibInfo> paletteIndexedDibInfo(std::span<const std::uint8_t> info, const std::vector<TColor>& palette);

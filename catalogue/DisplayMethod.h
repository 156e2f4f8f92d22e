// The per-picture display method, stored as decimal text in "DisplayMethod<m>": the
// placement in the low three bits and the effect and favourite flags above it. The player
// and the converter's callers read the same bits.
#pragma once

#include <cstdint>

using TDisplayMethod = std::int32_t;

// Placement: bits 0-2 read as (value and 7). Only 0 to 3 are ever written.
inline constexpr TDisplayMethod dmPlacementMask = 0x07;
inline constexpr TDisplayMethod dmCentre = 0;
inline constexpr TDisplayMethod dmTile = 1;
inline constexpr TDisplayMethod dmStretch = 2;
inline constexpr TDisplayMethod dmRatioStretch = 3;  // scaled by the converter, then centred

inline constexpr TDisplayMethod dmSharpen = 0x08;
inline constexpr TDisplayMethod dmSoften = 0x10;
inline constexpr TDisplayMethod dmGreyScale = 0x20;
inline constexpr TDisplayMethod dmUnused = 0x40;  // cleared whenever a placement is set
inline constexpr TDisplayMethod dmFavourite = 0x80;

// The effect bits as the converter's "EffectType" takes them (same values).
inline constexpr TDisplayMethod dmEffectMask = dmSharpen | dmSoften | dmGreyScale;

inline constexpr TDisplayMethod placementOf(TDisplayMethod method) { return method & dmPlacementMask; }

// The method with its placement replaced: the favourite and effect bits stay, the other
// bits (the unused 0x40 and what lies above the placements written) are cleared.
inline constexpr TDisplayMethod withPlacement(TDisplayMethod method, TDisplayMethod placement) {
    return (method & (dmFavourite | dmEffectMask)) + placement;
}
// The effect bit of effect k: 1 sharpen (8), 2 soften (16), 3 grey scale (32).
inline constexpr TDisplayMethod effectBit(int k) { return TDisplayMethod {1} << (k + 2); }
// The method with the bit of effect k flipped, every other bit kept.
inline constexpr TDisplayMethod withEffectToggled(TDisplayMethod method, int k) {
    return (method & effectBit(k)) != 0 ? method - effectBit(k) : method | effectBit(k);
}
inline constexpr TDisplayMethod withFavouriteToggled(TDisplayMethod method) { return method ^ dmFavourite; }

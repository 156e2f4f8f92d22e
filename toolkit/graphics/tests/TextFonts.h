// Test helpers for text: whether the machine's font matching gives a face name the
// metric-compatible font the expectations were measured with, and the box of the
// pixels a colour inks in an area (smoothed text counted where it covers half a pixel).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/graphics/Bitmap.h"

namespace parlune::test {

// The family fc-match picks for the face name ("" when fc-match cannot be run).
std::string matchedFamily(const std::string& face);
// The font file fc-match picks for the face name ("" when fc-match cannot be run).
std::string matchedFile(const std::string& face);
// True when some installed font has a glyph for the character.
bool someFontCovers(char32_t ch);
// True when the face resolves to the given family, as the README's set-up arranges.
bool faceResolvesTo(const std::string& face, const std::string& family);

struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    int pixels = 0;
};

// The pixels inside area (right and bottom excluded) of this colour, or of this colour
// blended at least half over the colour below (smoothed text's edges).
std::optional<InkBox> inkOf(TBitmap& bitmap, TColor color, const TRect& area, TColor below = clWhite);
// How far a pixel is from below towards color (0 none, 1 all the way); -1 when it is not
// a blend of the two.
double blendOf(TColor pixel, TColor color, TColor below);

// Where a glyph drawn alone shows in a line of text drawn on the same rows, both black
// on white: the x offsets at which every clearly inked pixel of needle's area is as dark
// in haystack (within tolerance), left to right.
std::vector<int> placesOf(TBitmap& haystack, TBitmap& needle, const TRect& area, int tolerance = 8);

}  // namespace parlune::test

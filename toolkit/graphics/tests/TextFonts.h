// Test helpers for text: whether the machine's font matching gives a face name the
// metric-compatible font the expectations were measured with, and the box of the
// pixels of one colour in an area.
#pragma once

#include <optional>
#include <string>

#include "toolkit/graphics/Bitmap.h"

namespace parlune::test {

// The family fc-match picks for the face name ("" when fc-match cannot be run).
std::string matchedFamily(const std::string& face);
// True when the face resolves to the given family, as the README's set-up arranges.
bool faceResolvesTo(const std::string& face, const std::string& family);

struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    int pixels = 0;
};

// The pixels of exactly this colour inside area (right and bottom excluded).
std::optional<InkBox> inkOf(TBitmap& bitmap, TColor color, const TRect& area);

}  // namespace parlune::test

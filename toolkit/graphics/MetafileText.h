// The text part of a metafile's drawing state (the selected font, alignment, colours,
// background mode and spacing) and what one text record asks for. Both kinds of file
// share it; the state is saved and restored with the rest of the device context.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/graphics/FontEngine.h"

// Background modes (SetBkMode) and ExtTextOut options.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr unsigned ETO_OPAQUE = 0x0002;
inline constexpr unsigned ETO_CLIPPED = 0x0004;
inline constexpr unsigned ETO_GLYPH_INDEX = 0x0010;
inline constexpr unsigned ETO_RTLREADING = 0x0080;
inline constexpr unsigned ETO_IGNORELANGUAGE = 0x1000;
inline constexpr unsigned ETO_PDY = 0x2000;

struct MetafileTextState {
    // The device context's own font until a file selects one.
    CanvasFont font{.Name = "System", .Height = 16, .Weight = 700};
    int align = 0;  // TA_LEFT | TA_TOP | TA_NOUPDATECP
    TColor color = clBlack;
    TColor background = clWhite;
    bool opaque = true;
    double charExtra = 0;
    double breakExtra = 0;
    int breakCount = 0;
};

struct MetafileTextOut {
    // Characters, or glyph numbers of the selected font when glyphIndexes.
    std::u32string text;
    bool glyphIndexes = false;
    // Logical units: the character spacing array, when the record has one.
    std::vector<double> advances;
    unsigned options = 0;  // ETO_OPAQUE, ETO_CLIPPED, ETO_RTLREADING, ...
    // The options' rectangle in logical units, corner to corner.
    std::optional<std::pair<double, double>> rectFrom, rectTo;
};

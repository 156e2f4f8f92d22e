// Text laid out as the platform's complex-script support lays it out: characters put in
// visual order by the Unicode bidirectional algorithm (FriBidi), shaped by HarfBuzz one
// run of a direction, script and face at a time (so Arabic letters join and marks sit on
// their letters), a character the face lacks taken from a fallback face. The caller's
// advances are per character in logical order, as a file's spacing array gives them;
// each becomes the advance of the glyph or glyphs its character turns into.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "toolkit/graphics/FontEngine.h"

// What the code units of a string are.
enum class TextOrder {
    Logical,       // characters in reading order: reordered and shaped
    Stored,        // characters drawn one glyph each in the order stored (no reordering)
    GlyphIndexes,  // glyph numbers of the description's own face, in the order stored
};

struct TextSpacing {
    // Advances of the first characters in text units (logical order); the font's own for
    // the rest.
    std::span<const double> advances;
    // Added to each character's advance when no advances are given.
    double charExtra = 0;
    // Spread over the first breakCount spaces when no advances are given.
    double breakExtra = 0;
    int breakCount = 0;
};

struct LaidGlyph {
    FontFace* face = nullptr;
    unsigned glyph = 0;
    // The glyph's origin in text units from the run's start: x along the baseline, y down.
    double x = 0, y = 0;
};

struct LaidText {
    std::vector<LaidGlyph> glyphs;  // left to right
    double advance = 0;             // the run's width in text units
};

// Lays out text in the description's face; em is the em in text units across and down.
LaidText LayOutText(FontEngine& fonts, const CanvasFont& font, FontFace& face, std::u32string_view text,
                    GlyphPoint em, const TextSpacing& spacing, TextOrder order, bool rightToLeft);

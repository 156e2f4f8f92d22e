// The canvas font and the engine behind it: a CanvasFont describes a font as the class
// library does (face name, height, width, weight, slant, decorations, character set);
// FontEngine matches it to an installed font through fontconfig, the desktop's own font
// matching, and hands out glyph outlines and metrics read with FreeType, in the font's
// own units. Faces and outlines are cached per engine; both caches are bounded. (The
// picture box keeps its own TFont, which only measures fixed cells.)
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/graphics/GraphicsTypes.h"

// Character sets of a font description (the ones the text decoder tells apart).
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;

struct CanvasFont {
    std::string Name = "MS Sans Serif";
    // In the canvas's units (pixels on a bitmap, logical units in a metafile): negative
    // is the character height (the em), positive the cell height (ascent + descent),
    // 0 the default height.
    int Height = -11;
    int Width = 0;       // average character width; 0 keeps the face's own proportions
    int Escapement = 0;  // tenths of a degree, counter-clockwise from the x axis
    int Orientation = 0;
    int Weight = 0;  // 0 = normal (400), 700 = bold
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = DEFAULT_CHARSET;
    TColor Color = clBlack;
};

struct GlyphPoint {
    double x = 0;
    double y = 0;
};

// One glyph in font units, y growing upward from the baseline.
struct GlyphOutline {
    enum class Op : std::uint8_t { Move, Line, Conic, Cubic };
    std::vector<Op> ops;
    std::vector<GlyphPoint> points;  // Move/Line 1, Conic 2, Cubic 3 points each
    double advance = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

class FontFace {
public:
    virtual ~FontFace() = default;
    // Font units per em, and the cell's ascent and descent (both positive) as the
    // platform measures a cell.
    double unitsPerEm = 1000;
    double ascent = 800;
    double descent = 200;
    double averageWidth = 500;
    double underlinePosition = -100;  // centre of the underline, below the baseline when negative
    double underlineThickness = 50;
    double strikeoutPosition = 250;
    double strikeoutThickness = 50;
    bool syntheticItalic = false;

    // The outline of the character's glyph (the face's missing-glyph box when the face
    // has none); stays valid as long as the face.
    virtual const GlyphOutline& glyph(char32_t ch) = 0;
};

class FontEngine {
public:
    FontEngine();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The installed face that best matches the description, or nullptr when the machine
    // has no usable font at all.
    FontFace* face(const CanvasFont& font);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

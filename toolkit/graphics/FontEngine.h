// The canvas font and the engine behind it: a CanvasFont describes a font as the class
// library does (face name, height, width, weight, slant, decorations, character set);
// FontEngine matches it to an installed font through fontconfig, the desktop's own font
// matching, finds a fallback face for a character the matched one lacks, and hands out
// glyph outlines and metrics read with FreeType in the font's own units, a HarfBuzz font
// for shaping, and glyphs hinted and rasterised at a pixel size. Faces, outlines and
// rendered glyphs are cached per engine; every cache is bounded. (The picture box keeps
// its own TFont, which only measures fixed cells.)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "toolkit/graphics/GraphicsTypes.h"

struct hb_font_t;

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

// The x shift per unit of height that makes up an italic a face lacks.
inline constexpr double kSyntheticSlant = 0.2;

// A glyph drawn on pixels: the em's size in pixels across and down, and whether it is
// hinted for and drawn in two levels (palette bitmaps) rather than smoothed.
struct GlyphRaster {
    double emX = 0;
    double emY = 0;
    bool twoLevel = false;
};

// Asked with the pixels a glyph will cover before it is rasterised; false stops it.
using GlyphAdmission = std::function<bool(const TRect& pixels)>;
// Receives a glyph's coverage of pixels x .. x + size - 1 of row y (0 none, 255 full).
using CoverageRow = std::function<void(int y, int x, std::span<const std::uint8_t> coverage)>;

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
    // Font units a made-up bold adds to every advance (its outlines are that much wider).
    double emboldenAdvance = 0;

    // The glyph of the character, 0 (the face's missing-glyph box) when the face has none.
    virtual unsigned glyphIndex(char32_t ch) = 0;
    // The glyph's unhinted outline and advance in font units (empty for a glyph number the
    // face does not have); valid until the next call.
    virtual const GlyphOutline& outline(unsigned glyph) = 0;
    // The face for shaping, in font units; nullptr when HarfBuzz cannot read it.
    virtual hb_font_t* shaper() = 0;
    // Draws the glyph hinted at the raster's size with its origin on the pixel corner
    // origin (y down): admit is told the pixels of clip it covers, then rows receives
    // its coverage there row by row. False when admit refused.
    virtual bool rasterise(unsigned glyph, const GlyphRaster& raster, TPoint origin, const TRect& clip,
                           const GlyphAdmission& admit, const CoverageRow& rows) = 0;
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
    // A face with a glyph for the character, for when the description's own face has
    // none: the first font fontconfig sorts after the description's match that covers
    // it; nullptr when no installed font does or the engine holds all the faces it keeps.
    FontFace* fallback(const CanvasFont& font, char32_t ch);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Text onto a TCanvas as the platform draws it: a run of characters laid out in visual
// order and shaped (TextLayout), with the font's advances or the caller's spacing,
// aligned on its reference point, turned by the font's escapement, optionally on an
// opaque cell background and clipped to a convex quadrilateral. Upright text is drawn as
// the platform draws it on a bitmap: hinted glyphs, smoothed on true-colour bitmaps; text
// turned, slanted or mirrored by the caller's affine mapping (a metafile's window,
// viewport and world transform) or by its escapement goes through it exactly as shapes
// do, its outlines flattened and filled as polygons.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/FontEngine.h"
#include "toolkit/graphics/TextLayout.h"

// Text alignment flags (SetTextAlign).
inline constexpr int TA_NOUPDATECP = 0;
inline constexpr int TA_UPDATECP = 1;
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_RIGHT = 2;
inline constexpr int TA_CENTER = 6;
inline constexpr int TA_TOP = 0;
inline constexpr int TA_BOTTOM = 8;
inline constexpr int TA_BASELINE = 24;
inline constexpr int TA_RTLREADING = 256;

// The largest em a glyph is drawn at, in pixels; larger fonts are drawn at this size.
inline constexpr double kMaxTextPixelHeight = 4096;
// Characters drawn from one run; the rest of a longer text is dropped.
inline constexpr std::size_t kMaxGlyphsPerRun = 8192;

// An affine map from text space (the canvas's or file's units, x to the right, y down,
// origin at the reference point) to bitmap coordinates (pixel edges at whole numbers).
struct TextTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    GlyphPoint apply(GlyphPoint p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
};

struct TextRunOptions {
    int align = TA_LEFT | TA_TOP;
    // Fill the characters' cells with the background colour first (OPAQUE mode).
    bool opaque = false;
    TColor background = clWhite;
    // Advances of the first characters in text units; the font's own for the rest.
    std::span<const double> advances;
    // Added to each character's advance when no advances are given (SetTextCharacterExtra).
    double charExtra = 0;
    // Spread over the break characters (spaces) when no advances are given (SetTextJustification).
    double breakExtra = 0;
    int breakCount = 0;
    // Nothing is drawn outside this quadrilateral (bitmap coordinates, convex) when set.
    std::optional<std::array<GlyphPoint, 4>> clip;
    // What the string's code units are, and whether its paragraph reads right to left.
    TextOrder order = TextOrder::Logical;
    bool rightToLeft = false;
};

// Draws text; returns the run's advance in text units along its baseline (0 when no
// font could be found, in which case nothing is drawn).
double DrawTextRun(TCanvas& canvas, FontEngine& fonts, const CanvasFont& font, std::u32string_view text,
                   const TextTransform& toBitmap, const TextRunOptions& options);

// Fills closed contours (bitmap coordinates) with the winding rule, each clipped to
// the convex quadrilateral when one is given.
void FillTextContours(TCanvas& canvas, const std::vector<std::vector<GlyphPoint>>& contours, TColor color,
                      const std::optional<std::array<GlyphPoint, 4>>& clip);

// TextRect of the class library's canvas: text with its top-left at (x, y), clipped to
// rect, on the background colour when opaque.
void CanvasTextRect(TCanvas& canvas, FontEngine& fonts, const CanvasFont& font, const TRect& rect, int x, int y,
                    std::u32string_view text, bool opaque, TColor background);

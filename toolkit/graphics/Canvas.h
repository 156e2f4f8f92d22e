// TCanvas: drawing on a TBitmap as the class library's canvas does on a device context:
// brush fills, pen lines (solid or dotted, copy or invert and the other mix modes),
// rectangles, polygons and ellipses, pixels, and picture copies at the same size,
// stretched by nearest neighbour, or averaged over areas in HALFTONE mode. A clip
// region, like a device context's, limits every drawing operation to its pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "toolkit/graphics/Bitmap.h"
#include "toolkit/graphics/GraphicsTypes.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Mix modes of a pen, in the order of the platform's binary raster operations 1..16.
enum TPenMode {
    pmBlack, pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot, pmXor, pmNotMask,
    pmMask, pmNotXor, pmNop, pmMergeNotPen, pmCopy, pmMergePenNot, pmMerge, pmWhite
};
enum TBrushStyle { bsSolid, bsClear };
enum TFillMode { fmAlternate, fmWinding };

// Stretch modes (SetStretchBltMode): COLORONCOLOR drops pixels, HALFTONE averages them.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

class PixelRegion;
class PaletteMatcher;

class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : m_bitmap(bitmap) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBitmap& Bitmap() { return m_bitmap; }

    TPen Pen;
    TBrush Brush;
    TPoint PenPos;

    // Fills rect (right and bottom excluded) with the brush, whatever its style.
    void FillRect(const TRect& rect);
    // Brush-filled interior, pen outline on the rectangle's outermost pixels.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    void Ellipse(int x1, int y1, int x2, int y2);
    // Lines from PenPos; the end point itself is not drawn, as on the platform.
    void MoveTo(int x, int y) { PenPos = {x, y}; }
    void LineTo(int x, int y);
    void Polyline(std::span<const TPoint> points);
    // Filled with the brush by the fill mode, outlined with the pen.
    void Polygon(std::span<const TPoint> points, TFillMode fillMode = fmAlternate);

    TColor Pixels(int x, int y) const;
    // Outside the bitmap: ignored. PALETTEINDEX colours set an indexed bitmap's index.
    void SetPixels(int x, int y, TColor color);

    // The graphic at its own size with its top-left corner at (x, y).
    void Draw(int x, int y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);
    // Copies source's area src into dest, stretching by the current stretch mode.
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& src);

    int StretchBltMode() const { return m_stretchMode; }
    // Returns the previous mode; unknown modes count as COLORONCOLOR.
    int SetStretchBltMode(int mode);

    // The engine behind every picture copy: src (the whole bitmap when null) into dest.
    // A reversed dest rectangle mirrors the picture. Source and destination may be the
    // same bitmap.
    void StretchDrawBitmap(const TRect& dest, const TBitmap& source, const TRect* src = nullptr);

    // Fills a polygon given in sub-pixel coordinates (pixel centres at .5).
    void fillPolygon(std::span<const double> xs, std::span<const double> ys, TFillMode mode, TColor color);
    // Blends colour over pixels x .. x + size - 1 of row y, each by its coverage (0 keeps
    // the pixel, 255 replaces it), as smoothed text is drawn. Palette bitmaps take two
    // levels: the colour where coverage reaches half.
    void blendCoverage(int y, int x, std::span<const std::uint8_t> coverage, TColor color);

    // The clip region in bitmap pixels: fills, lines, pixels and picture copies change
    // only pixels inside it. None (the default) leaves the whole bitmap open.
    void SetClipRegion(std::shared_ptr<const PixelRegion> region) { m_clip = std::move(region); }
    const std::shared_ptr<const PixelRegion>& ClipRegion() const { return m_clip; }

    // The drawing budget: how much work (in pixels written or rasterised) the canvas may
    // still do, so that a hostile picture's cost is bounded by its size, not by what its
    // file asks for. None (the default) is no limit. Once the budget is spent every later
    // drawing operation is refused, and what was drawn before stays.
    void SetDrawingBudget(std::optional<std::uint64_t> pixels) {
        m_budget = pixels;
        m_budgetSpent = false;
    }
    // What is left of the budget; none when there is no limit.
    std::optional<std::uint64_t> DrawingBudget() const { return m_budget; }
    bool DrawingBudgetSpent() const { return m_budgetSpent; }
    // Takes pixels from the budget before work of that size. False when the budget does not
    // hold them: the budget is then spent and the caller draws nothing more.
    bool spendDrawing(std::uint64_t pixels) {
        if (m_budgetSpent) return false;
        if (!m_budget) return true;
        if (*m_budget < pixels) {
            m_budget = 0;
            m_budgetSpent = true;
            return false;
        }
        *m_budget -= pixels;
        return true;
    }

private:
    bool clipped(int x, int y) const;
    // Writes count pixels of row y from x0, the parts inside the clip only, once the
    // budget holds them; false (nothing written) when it does not.
    bool writeRow(int y, int x0, int count, const std::uint8_t* bgr, PaletteMatcher& matcher);
    // Blends count pixels of row y from x0 (all inside the bitmap and the clip).
    void blendSpan(int y, int x0, int count, const std::uint8_t* coverage, TColor color);
    void plot(int x, int y, TColor color, TPenMode mode);
    void penDot(int x, int y);
    void drawLine(int x0, int y0, int x1, int y1, bool includeEnd);
    void changed() { m_bitmap.canvasChanged(); }

    TBitmap& m_bitmap;
    int m_stretchMode = COLORONCOLOR;
    unsigned m_dotPhase = 0;
    std::shared_ptr<const PixelRegion> m_clip;
    std::optional<std::uint64_t> m_budget;
    bool m_budgetSpent = false;
};

// BitBlt and StretchBlt with SRCCOPY between canvases.
inline constexpr unsigned SRCCOPY = 0x00CC0020;
void BitBlt(TCanvas& dest, int x, int y, int width, int height, TCanvas& source, int sx, int sy, unsigned rop = SRCCOPY);
void StretchBlt(TCanvas& dest, int x, int y, int width, int height, TCanvas& source, int sx, int sy, int sw, int sh,
                unsigned rop = SRCCOPY);

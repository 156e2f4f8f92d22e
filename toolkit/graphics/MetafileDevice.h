// The drawing state a metafile's records act on (pens, brushes, the object table, the
// window and viewport mapping, the current position and an open path), and the output
// of shapes onto a TCanvas in picture coordinates. The WMF and EMF players translate
// their records into calls on this class.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/graphics/PixelRegion.h"
#include "toolkit/graphics/CanvasText.h"
#include "toolkit/graphics/MetafileText.h"

// A COLORREF of either metafile kind: red in the low byte. The two palette forms keep
// their top byte (0x01: an index into the selected palette in the low 16 bits; 0x02: a
// palette-relative colour) for the device to resolve when it draws; any other top byte
// is dropped.
inline TColor MetafileColor(std::uint32_t colorRef) {
    switch (colorRef >> 24) {
    case 0x01: return static_cast<TColor>(colorRef & 0x0100FFFFu);
    case 0x02: return static_cast<TColor>(colorRef & 0x02FFFFFFu);
    default: return static_cast<TColor>(colorRef & 0xFFFFFFu);
    }
}
// The brush style that draws nothing, in both kinds' brush records.
inline constexpr std::uint32_t BS_NULL = 1;

struct PointD {
    double x = 0;
    double y = 0;
};

// An affine transform (the EMF world transform): x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct XForm {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    PointD apply(PointD p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    // this, then next.
    XForm then(const XForm& next) const;
    // Every entry finite and the matrix has an inverse that is finite too.
    bool invertible() const;
};

struct MetafilePen {
    int style = 0;       // PS_SOLID .. PS_INSIDEFRAME, PS_NULL 5
    double width = 0;    // logical units; 0 means one pixel
    TColor color = clBlack;
};

struct MetafileBrush {
    bool hollow = false;
    TColor color = clWhite;
};

// A logical palette: its entries as colours, red in the low byte.
struct MetafilePalette {
    std::vector<TColor> entries;
};

// A rectangle of a Windows metafile's region, in logical units, right and bottom excluded.
struct LogicalRect {
    PointD topLeft, bottomRight;
};

class MetafileDevice {
public:
    // Window and viewport as the records set them; the output transform then takes the
    // device coordinates onto the target rectangle.
    struct Mapping {
        int mapMode = 1;  // MM_TEXT
        PointD windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
        XForm world;
    };

    MetafileDevice(TCanvas& canvas, bool enhanced);
    // Gives the canvas back the clip it had before playback.
    ~MetafileDevice();
    MetafileDevice(const MetafileDevice&) = delete;
    MetafileDevice& operator=(const MetafileDevice&) = delete;

    // Picture coordinates = device coordinates x scale + offset.
    void setOutput(PointD scale, PointD offset) {
        m_outScale = scale;
        m_outOffset = offset;
    }
    // Logical units per device unit for the metric mapping modes (EMF).
    void setDeviceUnitsPerMillimetre(double x, double y) {
        m_pxPerMmX = x;
        m_pxPerMmY = y;
    }

    Mapping& mapping() { return m_state.mapping; }
    void setWindowOrg(PointD p) { m_state.mapping.windowOrg = p; }
    void setWindowExt(PointD p);
    void setViewportOrg(PointD p) { m_state.mapping.viewportOrg = p; }
    void setViewportExt(PointD p);
    void setMapMode(int mode) { m_state.mapping.mapMode = mode; }
    // A transform without an inverse is refused and the current one kept, as a device
    // context does: it would fold the page onto a line, so nothing later could be drawn
    // and a clip set under it would stay empty after the file resets the transform.
    void setWorldTransform(const XForm& xf) {
        if (xf.invertible()) m_state.mapping.world = xf;
    }
    const XForm& worldTransform() const { return m_state.mapping.world; }
    void setPolyFillMode(int mode) { m_state.fillMode = mode == 2 ? fmWinding : fmAlternate; }
    void setRop2(int rop) {
        if (rop >= 1 && rop <= 16) m_state.rop = static_cast<TPenMode>(rop - 1);
    }

    // The object table. Slots are the file's handle numbers (WMF: first free slot).
    void resizeObjectTable(std::size_t count);
    // WMF: stores at the lowest free slot; a full table drops the object.
    void addObject(const std::optional<MetafilePen>& pen, const std::optional<MetafileBrush>& brush);
    // EMF: stores at the given slot (ignored when out of range).
    void setObject(std::uint32_t slot, const std::optional<MetafilePen>& pen, const std::optional<MetafileBrush>& brush);
    void selectObject(std::uint32_t slot);
    void selectStockObject(std::uint32_t index);
    void deleteObject(std::uint32_t slot);
    // Fonts in the object table: WMF at the lowest free slot, EMF at the given one.
    void addFont(const CanvasFont& font);
    void setFont(std::uint32_t slot, const CanvasFont& font);

    // Text (MetafileText.cpp): the alignment, colours, background and spacing records
    // set the state; textOut draws one string at the reference point (or the current
    // position with TA_UPDATECP) through the mapping, turned by the font's escapement.
    MetafileTextState& textState() { return m_state.text; }
    void textOut(PointD reference, const MetafileTextOut& text);

    void saveDC();
    // relative < 0 counts back from the newest saved state; > 0 names a level.
    void restoreDC(int level);

    // Shapes in logical coordinates.
    void moveTo(PointD p);
    void lineTo(PointD p);
    void polyline(std::span<const PointD> points);
    void polylineTo(std::span<const PointD> points);
    // Cubic Bézier runs (3 points per segment after the start point).
    void polyBezier(std::span<const PointD> points, bool fromCurrent);
    void polygons(const std::vector<std::vector<PointD>>& rings);
    void rectangle(PointD a, PointD b);
    void roundRect(PointD a, PointD b, PointD corner);
    void ellipse(PointD a, PointD b);
    void setPixel(PointD p, TColor color);
    enum class ArcShape { Arc, ArcTo, Chord, Pie };
    // The part of the ellipse in box a-b from the ray through start to the ray through
    // end, counter-clockwise as the picture shows it.
    void arc(PointD a, PointD b, PointD start, PointD end, ArcShape shape);
    // A bitmap's src area (pixels, top row 0) stretched into the logical rectangle at
    // origin with size extent, combined by the raster operation (source copy, and, paint
    // (or) and invert (xor); others copy).
    void drawBitmap(const TBitmap& bitmap, const TRect& src, PointD origin, PointD extent, std::uint32_t rop);
    // Fills the logical rectangle with the brush (PATCOPY), black or white.
    void patBlt(PointD origin, PointD extent, std::uint32_t rop);

    // Clipping (MetafileClip.cpp). The clip is kept in picture pixels, within the
    // bitmap and its own size again on every side, and is saved and restored with the
    // rest of the state; on the canvas it is met with the clip the canvas had before.
    // Rectangles in logical units, right and bottom excluded. Clip rectangles in a row
    // are gathered and combined with the clip at once when something is drawn (or the
    // clip is needed otherwise), so a long run of them costs about n log n, not n times
    // the clip's size.
    void intersectClipRect(PointD a, PointD b);
    void excludeClipRect(PointD a, PointD b);
    // Moves the clip by a distance in logical units.
    void offsetClip(PointD logical);
    // EMF: a region's rectangles in device units, combined with the clip by op; with
    // reset (a record without region data) and RegionOp::Copy, the clip goes.
    void selectClipRects(std::span<const TRect> deviceRects, bool reset, RegionOp op);
    // EMF: the ended path, closed and filled by the fill mode, combined with the clip by op.
    void selectClipPath(RegionOp op);
    // WMF: region objects in logical units, at the lowest free slot; selecting one makes it the clip.
    void addRegionObject(std::vector<LogicalRect> rects);
    void selectClipRegionObject(std::uint32_t slot);

    // Palettes (MetafilePalette.cpp). Without a palette selected, the platform's
    // default palette of 20 colours stands. WMF palette records that name no palette
    // change the selected one (no slot given).
    void addPaletteObject(std::vector<TColor> entries);
    void setPaletteObject(std::uint32_t slot, std::vector<TColor> entries);
    void selectPalette(std::uint32_t slot);
    void setPaletteEntries(std::optional<std::uint32_t> slot, std::size_t start, std::span<const TColor> entries);
    void resizePalette(std::optional<std::uint32_t> slot, std::uint64_t count);
    // Whether the drawing budget (the canvas's) holds the decoding of a bitmap of that
    // many pixels; it is taken from the budget when it does.
    bool mayDecode(std::uint64_t pixels) { return m_canvas.spendDrawing(pixels); }

    // The colour a metafile colour draws with: palette indexes through the selected
    // palette, palette-relative colours matched to it on an indexed bitmap only (on
    // other bitmaps, as on a device without a palette, they are plain colours).
    TColor resolveColor(TColor color) const;
    // The selected palette's colours, for bitmaps whose colour table holds indexes.
    const std::vector<TColor>& paletteColours() const;

    // Paths (EMF): shapes between beginPath and endPath build figures instead of drawing.
    void beginPath();
    void endPath() { m_inPath = false; }
    void closeFigure();
    void abortPath();
    void fillPath(bool fill, bool stroke);

private:
    struct Object {
        std::optional<MetafilePen> pen;
        std::optional<MetafileBrush> brush;
        bool used = false;
        std::shared_ptr<const std::vector<LogicalRect>> region;
        std::shared_ptr<MetafilePalette> palette;
        std::optional<CanvasFont> font;
    };
    // The clip as saved states share it: the runs of a region, moved and then cut to a
    // rectangle (picture pixels). Moving the clip changes only the offset and the cut, so
    // however deep the saved states, they hold the same runs.
    struct Clip {
        std::shared_ptr<const PixelRegion> runs;  // none: no clip
        int dx = 0, dy = 0;
        TRect cut;
    };
    struct State {
        Mapping mapping;
        MetafilePen pen;
        MetafileBrush brush;
        TFillMode fillMode = fmAlternate;
        TPenMode rop = pmCopy;
        PointD position;  // logical
        Clip clip;
        std::shared_ptr<MetafilePalette> palette;  // none: the default palette
        MetafileTextState text;
    };

    PointD toPicture(PointD logical) const;
    // The signs of the page mapping's axes (world transform left out): text is laid out
    // upright whichever way the window and viewport turn the axes.
    PointD pageAxisSigns() const;
    double penPixels() const;
    void applyPen();
    void strokeLine(PointD a, PointD b);  // picture coordinates
    void strokeRing(const std::vector<PointD>& ring, bool closed);
    void fillRings(const std::vector<std::vector<PointD>>& rings, TColor color);
    void addToFigure(PointD logical, bool startNew);
    // Rings joined into one polygon for the scan conversion (pixel centres at .5);
    // false when a point is not finite.
    static bool joinRings(const std::vector<std::vector<PointD>>& rings, std::vector<double>& xs, std::vector<double>& ys);
    void placeObject(Object object);  // WMF: the lowest free slot

    // The canvas to draw on, its clip brought up to date first: every shape goes
    // through here.
    TCanvas& drawing();

    // Clipping helpers (MetafileClip.cpp).
    TRect clipReach() const;
    // A logical rectangle in picture pixels when the mapping keeps it one (no turning
    // world transform).
    std::optional<TRect> logicalRectPixels(PointD a, PointD b) const;
    PixelRegion logicalRectRegion(PointD a, PointD b) const;
    void clipToRect(PointD a, PointD b, bool exclude);
    // Combines the gathered clip rectangles with the clip.
    void settleClip();
    void dropPendingClip();
    // The clip's pixels as one region (none: no clip); taken from the budget by its runs.
    std::shared_ptr<const PixelRegion> clipPixels();
    void combineClip(std::optional<PixelRegion> region, RegionOp op);
    void setClip(std::optional<PixelRegion> region);
    void showClip();
    bool chargeRuns(std::size_t runs);
    // PixelRegion::unionOf with its work taken from the budget; nothing when the budget
    // does not hold it or the result is too large.
    std::optional<PixelRegion> unionCharged(std::span<const TRect> rects);
    // Palette helpers (MetafilePalette.cpp).
    MetafilePalette* paletteAt(std::optional<std::uint32_t> slot);
    std::vector<TColor> charged(std::vector<TColor> entries);

    TCanvas& m_canvas;
    bool m_enhanced;
    State m_state;
    std::vector<State> m_saved;
    std::vector<Object> m_objects;
    PointD m_outScale{1, 1}, m_outOffset{0, 0};
    double m_pxPerMmX = 96 / 25.4, m_pxPerMmY = 96 / 25.4;
    bool m_inPath = false;
    std::vector<std::vector<PointD>> m_figures;  // picture coordinates
    std::vector<bool> m_figureClosed;
    std::size_t m_pathPoints = 0;  // in m_figures
    std::shared_ptr<const PixelRegion> m_baseClip;  // the canvas's own clip
    bool m_canvasClipStale = false;  // the canvas does not show m_state.clip yet
    // Clip rectangles not yet combined with the clip: the part every intersected one
    // keeps (none when there was none), and the excluded ones (picture pixels).
    std::optional<TRect> m_pendingKeep;
    std::vector<TRect> m_pendingDrop;
    std::size_t m_paletteEntriesLeft;
    std::unique_ptr<FontEngine> m_fonts;  // made at the first text
};

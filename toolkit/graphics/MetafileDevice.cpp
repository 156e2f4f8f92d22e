// Metafile drawing state and shape output. Shapes are mapped to picture coordinates in
// floating point; lines are clipped to a margin round the bitmap and every coordinate
// handed to the canvas is bounded, so a hostile file's far-off shapes cost nothing.
#include "toolkit/graphics/MetafileDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/graphics/MetafileLimits.h"
#include "toolkit/graphics/PixelRows.h"

namespace {

constexpr double kFar = 1 << 22;  // coordinates beyond this are off every bitmap
constexpr int kBezierSteps = 16;
// Drawing budget taken for each point of a curve computed from one record (an ellipse
// asks for up to 4096), whether or not anything is drawn with it: a sine, a cosine and
// the mapping, some 30 ns.
constexpr std::uint64_t kPointCost = 32;

bool finite(PointD p) { return std::isfinite(p.x) && std::isfinite(p.y); }
double bounded(double v) { return std::clamp(v, -kFar, kFar); }
int toInt(double v) { return static_cast<int>(std::lround(bounded(v))); }

// Millimetres per logical unit of the metric mapping modes MM_LOMETRIC .. MM_TWIPS.
double millimetresPerUnit(int mapMode) {
    switch (mapMode) {
    case 2: return 0.1;
    case 3: return 0.01;
    case 4: return 0.254;
    case 5: return 0.0254;
    case 6: return 25.4 / 1440;
    default: return 1;
    }
}

// Liang-Barsky: clips the segment to the box; false when nothing is left.
bool clipSegment(PointD& a, PointD& b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const PointD start = a;
    a = {start.x + t0 * dx, start.y + t0 * dy};
    b = {start.x + t1 * dx, start.y + t1 * dy};
    return true;
}

}  // namespace

XForm XForm::then(const XForm& n) const {
    XForm r;
    r.m11 = m11 * n.m11 + m12 * n.m21;
    r.m12 = m11 * n.m12 + m12 * n.m22;
    r.m21 = m21 * n.m11 + m22 * n.m21;
    r.m22 = m21 * n.m12 + m22 * n.m22;
    r.dx = dx * n.m11 + dy * n.m21 + n.dx;
    r.dy = dx * n.m12 + dy * n.m22 + n.dy;
    return r;
}

bool XForm::invertible() const {
    for (const double v : {m11, m12, m21, m22, dx, dy})
        if (!std::isfinite(v)) return false;
    const double determinant = m11 * m22 - m12 * m21;
    return determinant != 0 && std::isfinite(1 / determinant);
}

MetafileDevice::MetafileDevice(TCanvas& canvas, bool enhanced)
    : m_canvas(canvas), m_enhanced(enhanced), m_baseClip(canvas.ClipRegion()), m_paletteEntriesLeft(kMaxPaletteEntriesPerPicture) {}

MetafileDevice::~MetafileDevice() { m_canvas.SetClipRegion(m_baseClip); }

void MetafileDevice::setWindowExt(PointD p) {
    // The platform refuses a zero extent; so do we.
    if (p.x != 0 && p.y != 0 && finite(p)) m_state.mapping.windowExt = p;
}

void MetafileDevice::setViewportExt(PointD p) {
    if (p.x != 0 && p.y != 0 && finite(p)) m_state.mapping.viewportExt = p;
}

PointD MetafileDevice::toPicture(PointD logical) const {
    const Mapping& m = m_state.mapping;
    const PointD p = m_enhanced ? m.world.apply(logical) : logical;
    PointD d;
    switch (m.mapMode) {
    case 7:  // MM_ISOTROPIC, taken as anisotropic
    case 8:  // MM_ANISOTROPIC
        d.x = (p.x - m.windowOrg.x) * m.viewportExt.x / m.windowExt.x + m.viewportOrg.x;
        d.y = (p.y - m.windowOrg.y) * m.viewportExt.y / m.windowExt.y + m.viewportOrg.y;
        break;
    case 2: case 3: case 4: case 5: case 6: {
        // Metric modes: y grows upward.
        const double mm = millimetresPerUnit(m.mapMode);
        d.x = (p.x - m.windowOrg.x) * mm * m_pxPerMmX + m.viewportOrg.x;
        d.y = -(p.y - m.windowOrg.y) * mm * m_pxPerMmY + m.viewportOrg.y;
        break;
    }
    default:  // MM_TEXT
        d.x = p.x - m.windowOrg.x + m.viewportOrg.x;
        d.y = p.y - m.windowOrg.y + m.viewportOrg.y;
        break;
    }
    return {d.x * m_outScale.x + m_outOffset.x, d.y * m_outScale.y + m_outOffset.y};
}

// ---- objects and saved states ----

void MetafileDevice::resizeObjectTable(std::size_t count) { m_objects.assign(count, Object{}); }

void MetafileDevice::addObject(const std::optional<MetafilePen>& pen, const std::optional<MetafileBrush>& brush) {
    placeObject({pen, brush, true, nullptr, nullptr, std::nullopt});
}

void MetafileDevice::placeObject(Object object) {
    for (Object& o : m_objects) {
        if (!o.used) {
            o = std::move(object);
            o.used = true;
            return;
        }
    }
}

void MetafileDevice::setObject(std::uint32_t slot, const std::optional<MetafilePen>& pen,
                               const std::optional<MetafileBrush>& brush) {
    if (slot < m_objects.size()) m_objects[slot] = {pen, brush, true, nullptr, nullptr, std::nullopt};
}

void MetafileDevice::selectObject(std::uint32_t slot) {
    if (slot & 0x80000000u) {
        selectStockObject(slot & 0x7FFFFFFFu);
        return;
    }
    if (slot >= m_objects.size() || !m_objects[slot].used) return;
    const Object& o = m_objects[slot];
    if (o.pen) m_state.pen = *o.pen;
    if (o.brush) m_state.brush = *o.brush;
    if (o.font) m_state.text.font = *o.font;
}

void MetafileDevice::selectStockObject(std::uint32_t index) {
    switch (index) {
    case 0: m_state.brush = {false, clWhite}; break;
    case 1: m_state.brush = {false, 0xC0C0C0}; break;
    case 2: m_state.brush = {false, 0x808080}; break;
    case 3: m_state.brush = {false, 0x404040}; break;
    case 4: m_state.brush = {false, clBlack}; break;
    case 5: m_state.brush = {true, clWhite}; break;
    case 6: m_state.pen = {0, 0, clWhite}; break;
    case 7: m_state.pen = {0, 0, clBlack}; break;
    case 8: m_state.pen = {5, 0, clBlack}; break;
    case 10: case 11: case 16:  // OEM_FIXED_FONT, ANSI_FIXED_FONT, SYSTEM_FIXED_FONT
        m_state.text.font = CanvasFont{.Name = "Courier New", .Height = 16};
        break;
    case 12: case 17:  // ANSI_VAR_FONT, DEFAULT_GUI_FONT
        m_state.text.font = CanvasFont{.Name = "MS Sans Serif", .Height = -11};
        break;
    case 13: case 14:  // SYSTEM_FONT, DEVICE_DEFAULT_FONT
        m_state.text.font = MetafileTextState{}.font;
        break;
    default: break;  // palettes and the DC pen and brush change nothing we draw
    }
}

void MetafileDevice::deleteObject(std::uint32_t slot) {
    if (slot < m_objects.size()) m_objects[slot] = Object{};
}

void MetafileDevice::saveDC() {
    // A saved state holds a whole clip, never rectangles still to be combined.
    settleClip();
    if (m_saved.size() < kMaxSavedStates) m_saved.push_back(m_state);
}

void MetafileDevice::restoreDC(int level) {
    std::size_t keep;  // how many saved states remain after the restore
    if (level < 0) {
        const std::size_t back = static_cast<std::size_t>(-static_cast<long long>(level));
        if (back > m_saved.size()) return;
        keep = m_saved.size() - back;
    } else if (level > 0 && static_cast<std::size_t>(level) <= m_saved.size()) {
        keep = static_cast<std::size_t>(level) - 1;
    } else {
        return;
    }
    dropPendingClip();  // they belonged to the state that goes
    m_state = m_saved[keep];
    m_saved.resize(keep);
    m_canvasClipStale = true;
}

// ---- output ----

double MetafileDevice::penPixels() const {
    if (m_state.pen.width <= 0) return 1;
    const PointD a = toPicture({0, 0}), b = toPicture({m_state.pen.width, 0});
    const double w = std::hypot(b.x - a.x, b.y - a.y);
    return std::isfinite(w) ? std::clamp(w, 1.0, 64.0) : 1.0;
}

void MetafileDevice::applyPen() {
    const int style = m_state.pen.style & 0x0F;
    m_canvas.Pen.Style = style <= 6 ? static_cast<TPenStyle>(style) : psSolid;
    m_canvas.Pen.Color = resolveColor(m_state.pen.color);
    m_canvas.Pen.Width = static_cast<int>(std::lround(penPixels()));
    m_canvas.Pen.Mode = m_state.rop;
}

void MetafileDevice::strokeLine(PointD a, PointD b) {
    if (!finite(a) || !finite(b) || (m_state.pen.style & 0x0F) == 5) return;
    const double width = penPixels();
    const double margin = width + 2;
    if (!clipSegment(a, b, -margin, -margin, m_canvas.Bitmap().Width() + margin, m_canvas.Bitmap().Height() + margin))
        return;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (width > 2 && length > 0) {
        // A wide pen: the band round the segment, filled, with square ends half the
        // width beyond each point (the canvas's pen squares cost width x width per point).
        const double ux = (b.x - a.x) / length * width / 2, uy = (b.y - a.y) / length * width / 2;
        const double xs[4] = {a.x - ux - uy + 0.5, b.x + ux - uy + 0.5, b.x + ux + uy + 0.5, a.x - ux + uy + 0.5};
        const double ys[4] = {a.y - uy + ux + 0.5, b.y + uy + ux + 0.5, b.y + uy - ux + 0.5, a.y - uy - ux + 0.5};
        drawing().fillPolygon(xs, ys, fmWinding, resolveColor(m_state.pen.color));
        return;
    }
    applyPen();
    TCanvas& canvas = drawing();
    canvas.MoveTo(toInt(a.x), toInt(a.y));
    canvas.LineTo(toInt(b.x), toInt(b.y));
}

void MetafileDevice::strokeRing(const std::vector<PointD>& ring, bool closed) {
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) strokeLine(ring[i], ring[i + 1]);
    if (closed && ring.size() > 2) strokeLine(ring.back(), ring.front());
}

void MetafileDevice::fillRings(const std::vector<std::vector<PointD>>& rings, TColor color) {
    std::vector<double> xs, ys;
    if (joinRings(rings, xs, ys) && xs.size() >= 3) drawing().fillPolygon(xs, ys, m_state.fillMode, resolveColor(color));
}

bool MetafileDevice::joinRings(const std::vector<std::vector<PointD>>& rings, std::vector<double>& xs,
                               std::vector<double>& ys) {
    // One polygon for all rings: each ring is closed and joined to the first ring's start
    // by a bridge walked out and back, which adds nothing to either fill rule.
    const PointD* anchor = nullptr;
    for (const auto& ring : rings) {
        if (ring.size() < 3) continue;
        for (const PointD& p : ring) {
            if (!finite(p)) return false;
            xs.push_back(bounded(p.x) + 0.5);
            ys.push_back(bounded(p.y) + 0.5);
        }
        xs.push_back(bounded(ring.front().x) + 0.5);
        ys.push_back(bounded(ring.front().y) + 0.5);
        if (anchor == nullptr) {
            anchor = &ring.front();
        } else {
            xs.push_back(bounded(anchor->x) + 0.5);
            ys.push_back(bounded(anchor->y) + 0.5);
        }
    }
    return true;
}

void MetafileDevice::addToFigure(PointD logical, bool startNew) {
    // A path holds what its records give it up to a limit: records that make many points
    // each (ellipses) cannot make it grow without end.
    if (m_pathPoints >= kMaxPathPoints) return;
    ++m_pathPoints;
    if (startNew || m_figures.empty() || m_figureClosed.back()) {
        m_figures.emplace_back();
        m_figureClosed.push_back(false);
    }
    m_figures.back().push_back(toPicture(logical));
}

void MetafileDevice::moveTo(PointD p) {
    m_state.position = p;
    if (m_inPath) addToFigure(p, true);
}

void MetafileDevice::lineTo(PointD p) {
    if (m_inPath) {
        if (m_figures.empty() || m_figureClosed.back()) addToFigure(m_state.position, true);
        addToFigure(p, false);
    } else {
        strokeLine(toPicture(m_state.position), toPicture(p));
    }
    m_state.position = p;
}

void MetafileDevice::polyline(std::span<const PointD> points) {
    if (points.empty()) return;
    if (m_inPath) {
        addToFigure(points[0], true);
        for (std::size_t i = 1; i < points.size(); ++i) addToFigure(points[i], false);
        return;
    }
    for (std::size_t i = 0; i + 1 < points.size(); ++i) strokeLine(toPicture(points[i]), toPicture(points[i + 1]));
}

void MetafileDevice::polylineTo(std::span<const PointD> points) {
    for (const PointD& p : points) lineTo(p);
}

void MetafileDevice::polyBezier(std::span<const PointD> points, bool fromCurrent) {
    std::vector<PointD> flat;
    PointD start = m_state.position;
    std::size_t i = 0;
    if (!fromCurrent) {
        if (points.empty()) return;
        start = points[0];
        i = 1;
    }
    flat.push_back(start);
    for (; i + 3 <= points.size(); i += 3) {
        const PointD p0 = flat.back(), p1 = points[i], p2 = points[i + 1], p3 = points[i + 2];
        for (int s = 1; s <= kBezierSteps; ++s) {
            const double t = static_cast<double>(s) / kBezierSteps, u = 1 - t;
            flat.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
        }
    }
    if (fromCurrent) {
        polylineTo(std::span<const PointD>(flat).subspan(1));
    } else {
        polyline(flat);
    }
}

void MetafileDevice::polygons(const std::vector<std::vector<PointD>>& rings) {
    if (m_inPath) {
        for (const auto& ring : rings) {
            if (ring.empty()) continue;
            addToFigure(ring[0], true);
            for (std::size_t i = 1; i < ring.size(); ++i) addToFigure(ring[i], false);
            closeFigure();
        }
        return;
    }
    std::vector<std::vector<PointD>> mapped;
    for (const auto& ring : rings) {
        auto& out = mapped.emplace_back();
        for (const PointD& p : ring) out.push_back(toPicture(p));
    }
    if (!m_state.brush.hollow) fillRings(mapped, m_state.brush.color);
    for (const auto& ring : mapped) strokeRing(ring, true);
}

void MetafileDevice::rectangle(PointD a, PointD b) {
    const XForm& w = m_state.mapping.world;
    // Rotated shapes and wide pens go through the polygon path (wide lines are bands).
    if (m_inPath || (m_enhanced && (w.m12 != 0 || w.m21 != 0)) || penPixels() > 2) {
        polygons({{a, {b.x, a.y}, b, {a.x, b.y}}});
        return;
    }
    PointD pa = toPicture(a), pb = toPicture(b);
    if (!finite(pa) || !finite(pb)) return;
    // Clamping an axis-aligned rectangle to a margin round the bitmap keeps what shows.
    const double margin = penPixels() + 2;
    const double maxX = m_canvas.Bitmap().Width() + margin, maxY = m_canvas.Bitmap().Height() + margin;
    pa = {std::clamp(pa.x, -margin, maxX), std::clamp(pa.y, -margin, maxY)};
    pb = {std::clamp(pb.x, -margin, maxX), std::clamp(pb.y, -margin, maxY)};
    applyPen();
    m_canvas.Brush.Style = m_state.brush.hollow ? bsClear : bsSolid;
    m_canvas.Brush.Color = resolveColor(m_state.brush.color);
    drawing().Rectangle(toInt(pa.x), toInt(pa.y), toInt(pb.x), toInt(pb.y));
}

void MetafileDevice::roundRect(PointD a, PointD b, PointD corner) {
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const double rx = std::min(std::abs(corner.x) / 2, (x1 - x0) / 2);
    const double ry = std::min(std::abs(corner.y) / 2, (y1 - y0) / 2);
    std::vector<PointD> ring;
    const PointD centres[4] = {{x1 - rx, y0 + ry}, {x1 - rx, y1 - ry}, {x0 + rx, y1 - ry}, {x0 + rx, y0 + ry}};
    for (int q = 0; q < 4; ++q) {
        for (int s = 0; s <= 8; ++s) {
            const double angle = (q - 1) * std::numbers::pi / 2 + s * std::numbers::pi / 16;
            ring.push_back({centres[q].x + rx * std::cos(angle), centres[q].y + ry * std::sin(angle)});
        }
    }
    polygons({ring});
}

void MetafileDevice::ellipse(PointD a, PointD b) {
    const XForm& w = m_state.mapping.world;
    const PointD pa = toPicture(a), pb = toPicture(b);
    if (!finite(pa) || !finite(pb)) return;
    const double margin = penPixels() + 2;
    const double width = m_canvas.Bitmap().Width(), height = m_canvas.Bitmap().Height();
    const bool beyond = std::min(pa.x, pb.x) < -margin || std::max(pa.x, pb.x) > width + margin ||
                        std::min(pa.y, pb.y) < -margin || std::max(pa.y, pb.y) > height + margin;
    // Rotated ellipses, wide pens and ellipses reaching beyond the bitmap go through the
    // polygon path, whose outline is clipped line by line.
    if (m_inPath || (m_enhanced && (w.m12 != 0 || w.m21 != 0)) || penPixels() > 2 || beyond) {
        const PointD c{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
        const double radius = std::max(std::abs(pb.x - pa.x), std::abs(pb.y - pa.y)) / 2;
        const int steps = static_cast<int>(std::clamp(std::ceil(4 * std::numbers::pi * std::sqrt(radius)), 64.0, 4096.0));
        if (m_inPath && m_pathPoints >= kMaxPathPoints) return;  // the path takes no more
        if (!m_canvas.spendDrawing(static_cast<std::uint64_t>(steps) * kPointCost)) return;
        std::vector<PointD> ring;
        for (int s = 0; s < steps; ++s) {
            const double angle = 2 * std::numbers::pi * s / steps;
            ring.push_back({c.x + rx * std::cos(angle), c.y + ry * std::sin(angle)});
        }
        polygons({ring});
        return;
    }
    applyPen();
    m_canvas.Brush.Style = m_state.brush.hollow ? bsClear : bsSolid;
    m_canvas.Brush.Color = resolveColor(m_state.brush.color);
    drawing().Ellipse(toInt(pa.x), toInt(pa.y), toInt(pb.x), toInt(pb.y));
}

void MetafileDevice::setPixel(PointD p, TColor color) {
    const PointD q = toPicture(p);
    if (!finite(q)) return;
    drawing().SetPixels(toInt(q.x), toInt(q.y), resolveColor(color));
}

void MetafileDevice::arc(PointD a, PointD b, PointD start, PointD end, ArcShape shape) {
    const PointD c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double rx = std::abs(b.x - a.x) / 2, ry = std::abs(b.y - a.y) / 2;
    // Angles as the picture shows them: y grows downward, so it is negated.
    const double from = std::atan2(-(start.y - c.y), start.x - c.x);
    double to = std::atan2(-(end.y - c.y), end.x - c.x);
    if (!std::isfinite(from) || !std::isfinite(to)) return;
    if (to <= from) to += 2 * std::numbers::pi;  // equal rays: the whole ellipse
    const int steps = std::max(4, static_cast<int>(std::ceil((to - from) / (2 * std::numbers::pi) * 64)));
    std::vector<PointD> curve;
    for (int s = 0; s <= steps; ++s) {
        const double t = from + (to - from) * s / steps;
        curve.push_back({c.x + rx * std::cos(t), c.y - ry * std::sin(t)});
    }
    switch (shape) {
    case ArcShape::Arc:
        polyline(curve);
        break;
    case ArcShape::ArcTo:
        lineTo(curve.front());
        polylineTo(curve);
        break;
    case ArcShape::Chord:
        polygons({curve});
        break;
    case ArcShape::Pie:
        curve.push_back(c);
        polygons({curve});
        break;
    }
}

void MetafileDevice::drawBitmap(const TBitmap& bitmap, const TRect& src, PointD origin, PointD extent,
                                std::uint32_t rop) {
    constexpr std::uint32_t SRCAND = 0x008800C6, SRCPAINT = 0x00EE0086, SRCINVERT = 0x00660046;
    const PointD p0 = toPicture(origin), p1 = toPicture({origin.x + extent.x, origin.y + extent.y});
    if (!finite(p0) || !finite(p1)) return;
    const TRect dest{toInt(p0.x), toInt(p0.y), toInt(p1.x), toInt(p1.y)};
    TCanvas& canvas = drawing();
    if (rop != SRCAND && rop != SRCPAINT && rop != SRCINVERT) {
        canvas.StretchDrawBitmap(dest, bitmap, &src);
        return;
    }
    // Combining operations: the stretched source goes to a scratch strip of rows the
    // width of the visible part first, is combined there with what the canvas holds, and
    // is copied back through the canvas's clip. A strip at a time keeps the scratch small
    // however large the picture; each of its rows is sampled as it would be in one
    // scratch bitmap of the whole height.
    constexpr int kStripRows = 64;
    TBitmap& target = canvas.Bitmap();
    const int left = std::max(0, std::min(dest.Left, dest.Right)), right = std::min(target.Width(), std::max(dest.Left, dest.Right));
    const int top = std::max(0, std::min(dest.Top, dest.Bottom)), bottom = std::min(target.Height(), std::max(dest.Top, dest.Bottom));
    if (left >= right || top >= bottom) return;
    const int width = right - left;
    TBitmap scratch;
    scratch.SetSize(width, std::min(kStripRows, bottom - top));
    std::vector<std::uint8_t> source(static_cast<std::size_t>(width) * 3), under(source.size());
    PaletteMatcher matcher(scratch.Palette());
    for (int stripTop = top; stripTop < bottom; stripTop += kStripRows) {
        const int rows = std::min(bottom - stripTop, kStripRows);
        // The strip's sampling and combining, taken from the budget like a copy of that size.
        if (!canvas.spendDrawing(4 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(rows))) return;
        scratch.Canvas().Brush.Color = clBlack;  // what no source pixel covers, as in a new bitmap
        scratch.Canvas().FillRect({0, 0, scratch.Width(), scratch.Height()});
        scratch.Canvas().StretchDrawBitmap({dest.Left - left, dest.Top - stripTop, dest.Right - left, dest.Bottom - stripTop},
                                           bitmap, &src);
        for (int r = 0; r < rows; ++r) {
            readRowBgr(scratch, r, 0, width, source.data());
            readRowBgr(target, stripTop + r, left, width, under.data());
            for (std::size_t i = 0; i < source.size(); ++i)
                source[i] = rop == SRCAND ? (source[i] & under[i]) : rop == SRCPAINT ? (source[i] | under[i]) : (source[i] ^ under[i]);
            writeRowBgr(scratch, r, 0, width, source.data(), matcher);
        }
        const TRect strip{0, 0, width, rows};
        canvas.StretchDrawBitmap({left, stripTop, right, stripTop + rows}, scratch, &strip);
    }
}

void MetafileDevice::patBlt(PointD origin, PointD extent, std::uint32_t rop) {
    constexpr std::uint32_t PATCOPY = 0x00F00021, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
    TColor color;
    if (rop == PATCOPY) {
        if (m_state.brush.hollow) return;
        color = resolveColor(m_state.brush.color);
    } else if (rop == BLACKNESS) {
        color = clBlack;
    } else if (rop == WHITENESS) {
        color = clWhite;
    } else {
        return;  // the other pattern operations are not drawn
    }
    const PointD p0 = toPicture(origin), p1 = toPicture({origin.x + extent.x, origin.y + extent.y});
    if (!finite(p0) || !finite(p1)) return;
    m_canvas.Brush.Color = color;
    m_canvas.Brush.Style = bsSolid;
    drawing().FillRect({toInt(p0.x), toInt(p0.y), toInt(p1.x), toInt(p1.y)});
}

void MetafileDevice::beginPath() {
    m_inPath = true;
    m_figures.clear();
    m_figureClosed.clear();
    m_pathPoints = 0;
}

void MetafileDevice::closeFigure() {
    if (!m_figureClosed.empty()) m_figureClosed.back() = true;
}

void MetafileDevice::abortPath() {
    m_inPath = false;
    m_figures.clear();
    m_figureClosed.clear();
    m_pathPoints = 0;
}

void MetafileDevice::fillPath(bool fill, bool stroke) {
    if (fill && !m_state.brush.hollow) fillRings(m_figures, m_state.brush.color);
    if (stroke)
        for (std::size_t i = 0; i < m_figures.size(); ++i) strokeRing(m_figures[i], m_figureClosed[i] || fill);
    abortPath();
}

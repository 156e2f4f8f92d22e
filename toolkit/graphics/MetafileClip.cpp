// The clip of a metafile's device context. Rectangles arrive in logical units and go
// through the current mapping; EMF regions arrive in the reference device's units and
// go through the output transform only; paths are already in picture coordinates.
// Everything is cut to the clip's reach (the bitmap and its own size again on every
// side, so an offset can still bring a part back into view) before it is combined, so a
// far-off clip costs no more than one inside the picture.
#include <algorithm>
#include <cmath>

#include "toolkit/graphics/MetafileDevice.h"
#include "toolkit/graphics/MetafileLimits.h"

namespace {

constexpr double kFar = 1 << 24;

int pixelEdge(double v) { return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar))); }

TRect intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

TRect ordered(int x0, int y0, int x1, int y1) { return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}; }

}  // namespace

TRect MetafileDevice::clipReach() const {
    const int w = std::max(m_canvas.Bitmap().Width(), 1), h = std::max(m_canvas.Bitmap().Height(), 1);
    return {-w, -h, 2 * w, 2 * h};
}

PixelRegion MetafileDevice::logicalRectRegion(PointD a, PointD b) const {
    const PointD corners[4] = {toPicture(a), toPicture({b.x, a.y}), toPicture(b), toPicture({a.x, b.y})};
    for (const PointD& p : corners)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    const XForm& w = m_state.mapping.world;
    if (m_enhanced && (w.m12 != 0 || w.m21 != 0)) {
        // A turned rectangle clips to the turned shape, scanned as the fill would be.
        std::vector<double> xs, ys;
        for (const PointD& p : corners) {
            xs.push_back(std::clamp(p.x, -kFar, kFar) + 0.5);
            ys.push_back(std::clamp(p.y, -kFar, kFar) + 0.5);
        }
        return PixelRegion::polygon(xs, ys, false, clipReach()).value_or(PixelRegion());
    }
    const TRect r = ordered(pixelEdge(corners[0].x), pixelEdge(corners[0].y), pixelEdge(corners[2].x), pixelEdge(corners[2].y));
    return PixelRegion::rect(intersect(r, clipReach()));
}

void MetafileDevice::combineClip(std::optional<PixelRegion> region, RegionOp op) {
    if (!region) return;  // a region beyond the limits: the record changes nothing
    std::optional<PixelRegion> result;
    if (op == RegionOp::Copy) {
        result = std::move(region);
    } else {
        // Without a clip the whole surface is open.
        const PixelRegion current = m_state.clip ? *m_state.clip : PixelRegion::rect(clipReach());
        result = current.combined(*region, op);
    }
    if (!result) return;
    m_state.clip = std::make_shared<const PixelRegion>(std::move(*result));
    showClip();
}

void MetafileDevice::showClip() {
    if (!m_state.clip) {
        m_canvas.SetClipRegion(m_baseClip);
        return;
    }
    if (!m_baseClip) {
        m_canvas.SetClipRegion(m_state.clip);
        return;
    }
    std::optional<PixelRegion> both = m_baseClip->combined(*m_state.clip, RegionOp::And);
    m_canvas.SetClipRegion(both ? std::make_shared<const PixelRegion>(std::move(*both)) : m_baseClip);
}

void MetafileDevice::intersectClipRect(PointD a, PointD b) { combineClip(logicalRectRegion(a, b), RegionOp::And); }

void MetafileDevice::excludeClipRect(PointD a, PointD b) { combineClip(logicalRectRegion(a, b), RegionOp::Diff); }

void MetafileDevice::offsetClip(PointD logical) {
    if (!m_state.clip) return;
    const PointD origin = toPicture({0, 0}), moved = toPicture(logical);
    const double dx = moved.x - origin.x, dy = moved.y - origin.y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const PixelRegion shifted = m_state.clip->offset(pixelEdge(dx), pixelEdge(dy));
    combineClip(shifted.combined(PixelRegion::rect(clipReach()), RegionOp::And), RegionOp::Copy);
}

void MetafileDevice::selectClipRects(std::span<const TRect> deviceRects, bool reset, RegionOp op) {
    if (reset) {
        if (op == RegionOp::Copy) {
            m_state.clip.reset();
            showClip();
        }
        return;
    }
    if (deviceRects.size() > kMaxClipRegionRects) return;
    const TRect reach = clipReach();
    std::vector<TRect> rects;
    rects.reserve(deviceRects.size());
    for (const TRect& d : deviceRects) {
        const double x0 = d.Left * m_outScale.x + m_outOffset.x, y0 = d.Top * m_outScale.y + m_outOffset.y;
        const double x1 = d.Right * m_outScale.x + m_outOffset.x, y1 = d.Bottom * m_outScale.y + m_outOffset.y;
        const TRect r = intersect(ordered(pixelEdge(x0), pixelEdge(y0), pixelEdge(x1), pixelEdge(y1)), reach);
        if (r.Left < r.Right && r.Top < r.Bottom) rects.push_back(r);
    }
    combineClip(PixelRegion::unionOf(rects), op);
}

void MetafileDevice::selectClipPath(RegionOp op) {
    if (m_inPath) return;  // the path must be ended first
    std::vector<std::vector<PointD>> rings = m_figures;  // every figure closed
    std::vector<double> xs, ys;
    std::optional<PixelRegion> region;
    if (joinRings(rings, xs, ys)) region = xs.size() >= 3 ? PixelRegion::polygon(xs, ys, m_state.fillMode == fmWinding, clipReach()) : PixelRegion();
    abortPath();
    combineClip(std::move(region), op);
}

void MetafileDevice::addRegionObject(std::vector<LogicalRect> rects) {
    Object o;
    o.region = std::make_shared<const std::vector<LogicalRect>>(std::move(rects));
    placeObject(std::move(o));
}

void MetafileDevice::selectClipRegionObject(std::uint32_t slot) {
    if (slot >= m_objects.size() || !m_objects[slot].used || !m_objects[slot].region) return;
    const TRect reach = clipReach();
    std::vector<TRect> rects;
    for (const LogicalRect& l : *m_objects[slot].region) {
        const PointD a = toPicture(l.topLeft), b = toPicture(l.bottomRight);
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) continue;
        const TRect r = intersect(ordered(pixelEdge(a.x), pixelEdge(a.y), pixelEdge(b.x), pixelEdge(b.y)), reach);
        if (r.Left < r.Right && r.Top < r.Bottom) rects.push_back(r);
    }
    combineClip(PixelRegion::unionOf(rects), RegionOp::Copy);
}

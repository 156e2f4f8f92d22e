// The clip of a metafile's device context. Rectangles arrive in logical units and go
// through the current mapping; EMF regions arrive in the reference device's units and
// go through the output transform only; paths are already in picture coordinates.
// Everything is cut to the clip's reach (the bitmap and its own size again on every
// side, so an offset can still bring a part back into view) before it is combined, so a
// far-off clip costs no more than one inside the picture.
//
// What a hostile file can make this cost: clip rectangles in a row are gathered and
// combined at once (A less E1 .. less En within I1 .. within Im is A within the common
// part of the I less the union of the E, and the union is built pairwise, level by level),
// so a run of them costs about n log n; an offset moves no run; and every combine and
// every showing of the clip on the canvas takes its runs from the drawing budget, so
// records that alternate clipping and drawing stop with the budget.
#include <algorithm>
#include <cmath>

#include "toolkit/graphics/MetafileDevice.h"
#include "toolkit/graphics/MetafileLimits.h"

namespace {

constexpr double kFar = 1 << 24;

// Budget taken for each run a combine reads or writes, in pixels written (a run is
// walked, compared and copied in about 8 ns, as long as writing some 16 pixels takes).
constexpr std::uint64_t kRunCost = 16;

int pixelEdge(double v) { return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar))); }

TRect intersect(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

bool isEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

TRect ordered(int x0, int y0, int x1, int y1) { return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}; }

std::size_t levels(std::size_t n) {
    std::size_t k = 1;
    while (n > 1) {
        n = (n + 1) / 2;
        ++k;
    }
    return k;
}

}  // namespace

TRect MetafileDevice::clipReach() const {
    const int w = std::max(m_canvas.Bitmap().Width(), 1), h = std::max(m_canvas.Bitmap().Height(), 1);
    return {-w, -h, 2 * w, 2 * h};
}

bool MetafileDevice::chargeRuns(std::size_t runs) {
    return m_canvas.spendDrawing(static_cast<std::uint64_t>(runs) * kRunCost);
}

std::optional<PixelRegion> MetafileDevice::unionCharged(std::span<const TRect> rects) {
    // Pairwise, level by level: every level reads and makes up to the result's runs.
    const std::size_t depth = levels(rects.size());
    if (!chargeRuns(rects.size() * depth)) return std::nullopt;
    std::optional<PixelRegion> region = PixelRegion::unionOf(rects);
    if (region && !chargeRuns(region->runCount() * depth)) return std::nullopt;
    return region;
}

TCanvas& MetafileDevice::drawing() {
    settleClip();
    if (m_canvasClipStale) showClip();
    return m_canvas;
}

std::optional<TRect> MetafileDevice::logicalRectPixels(PointD a, PointD b) const {
    const XForm& w = m_state.mapping.world;
    if (m_enhanced && (w.m12 != 0 || w.m21 != 0)) return std::nullopt;
    const PointD p = toPicture(a), q = toPicture(b);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(q.x) || !std::isfinite(q.y)) return TRect{};
    return intersect(ordered(pixelEdge(p.x), pixelEdge(p.y), pixelEdge(q.x), pixelEdge(q.y)), clipReach());
}

PixelRegion MetafileDevice::logicalRectRegion(PointD a, PointD b) const {
    const PointD corners[4] = {toPicture(a), toPicture({b.x, a.y}), toPicture(b), toPicture({a.x, b.y})};
    for (const PointD& p : corners)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    // A turned rectangle clips to the turned shape, scanned as the fill would be.
    std::vector<double> xs, ys;
    for (const PointD& p : corners) {
        xs.push_back(std::clamp(p.x, -kFar, kFar) + 0.5);
        ys.push_back(std::clamp(p.y, -kFar, kFar) + 0.5);
    }
    return PixelRegion::polygon(xs, ys, false, clipReach()).value_or(PixelRegion());
}

void MetafileDevice::clipToRect(PointD a, PointD b, bool exclude) {
    const std::optional<TRect> r = logicalRectPixels(a, b);
    if (!r) {
        combineClip(logicalRectRegion(a, b), exclude ? RegionOp::Diff : RegionOp::And);
        return;
    }
    if (exclude) {
        if (!isEmpty(*r)) m_pendingDrop.push_back(*r);
    } else {
        m_pendingKeep = intersect(m_pendingKeep.value_or(*r), *r);
    }
}

void MetafileDevice::intersectClipRect(PointD a, PointD b) { clipToRect(a, b, false); }

void MetafileDevice::excludeClipRect(PointD a, PointD b) { clipToRect(a, b, true); }

void MetafileDevice::dropPendingClip() {
    m_pendingKeep.reset();
    m_pendingDrop.clear();
}

std::shared_ptr<const PixelRegion> MetafileDevice::clipPixels() {
    const Clip& c = m_state.clip;
    if (!c.runs) return nullptr;
    const TRect bounds = c.runs->bounds();
    const TRect moved{bounds.Left + c.dx, bounds.Top + c.dy, bounds.Right + c.dx, bounds.Bottom + c.dy};
    if (c.dx == 0 && c.dy == 0 && intersect(moved, c.cut) == moved) return c.runs;
    if (!chargeRuns(2 * c.runs->runCount())) return std::make_shared<const PixelRegion>();
    std::optional<PixelRegion> cut = c.runs->offset(c.dx, c.dy).combined(PixelRegion::rect(c.cut), RegionOp::And);
    return std::make_shared<const PixelRegion>(cut ? std::move(*cut) : PixelRegion());
}

void MetafileDevice::settleClip() {
    if (!m_pendingKeep && m_pendingDrop.empty()) return;
    const std::optional<TRect> keep = m_pendingKeep;
    std::vector<TRect> drop = std::move(m_pendingDrop);
    dropPendingClip();

    // Without a clip the whole surface is open.
    std::shared_ptr<const PixelRegion> current = clipPixels();
    if (!current) current = std::make_shared<const PixelRegion>(PixelRegion::rect(clipReach()));
    std::optional<PixelRegion> kept;
    if (keep) {
        if (!chargeRuns(current->runCount())) return;
        // Rectangles that have nothing in common keep nothing (a rectangle made of the
        // crossed edges would put its corners the right way round instead).
        kept = isEmpty(*keep) ? PixelRegion() : current->combined(PixelRegion::rect(*keep), RegionOp::And);
    }
    const PixelRegion& base = kept ? *kept : *current;
    // Only what an excluded rectangle takes from the clip counts.
    const TRect bounds = base.bounds();
    std::erase_if(drop, [&](TRect& r) {
        r = intersect(r, bounds);
        return isEmpty(r);
    });
    std::optional<PixelRegion> result;
    if (!drop.empty()) {
        // Excluded rectangles that together would make the clip too large are left out,
        // as a single one would be.
        const std::optional<PixelRegion> taken = unionCharged(drop);
        if (taken && chargeRuns(base.runCount() + taken->runCount())) result = base.combined(*taken, RegionOp::Diff);
    }
    if (!result) {
        // Nothing taken away (or too much to take): the clip is what was kept, and a
        // device context without one has one now, the whole surface.
        if (kept) result = std::move(kept);
        else if (!m_state.clip.runs) result = PixelRegion::rect(clipReach());
        else return;
    }
    setClip(std::move(result));
}

void MetafileDevice::combineClip(std::optional<PixelRegion> region, RegionOp op) {
    if (op == RegionOp::Copy) dropPendingClip();  // the clip is replaced whatever was gathered
    else settleClip();
    if (!region) return;  // a region beyond the limits: the record changes nothing
    if (op == RegionOp::Copy) {
        setClip(std::move(region));
        return;
    }
    std::shared_ptr<const PixelRegion> current = clipPixels();
    // Without a clip the whole surface is open.
    if (!current) current = std::make_shared<const PixelRegion>(PixelRegion::rect(clipReach()));
    if (!chargeRuns(current->runCount() + region->runCount())) return;
    setClip(current->combined(*region, op));
}

void MetafileDevice::setClip(std::optional<PixelRegion> region) {
    if (!region) return;  // a result beyond the limits: the clip stays as it was
    chargeRuns(region->runCount());
    m_state.clip = {std::make_shared<const PixelRegion>(std::move(*region)), 0, 0, clipReach()};
    m_canvasClipStale = true;
}

void MetafileDevice::showClip() {
    m_canvasClipStale = false;
    const std::shared_ptr<const PixelRegion> clip = clipPixels();
    if (!clip) {
        m_canvas.SetClipRegion(m_baseClip);
        return;
    }
    if (!m_baseClip) {
        m_canvas.SetClipRegion(clip);
        return;
    }
    std::optional<PixelRegion> both;
    if (chargeRuns(m_baseClip->runCount() + clip->runCount())) both = m_baseClip->combined(*clip, RegionOp::And);
    m_canvas.SetClipRegion(both ? std::make_shared<const PixelRegion>(std::move(*both)) : m_baseClip);
}

void MetafileDevice::offsetClip(PointD logical) {
    settleClip();
    Clip& c = m_state.clip;
    if (!c.runs) return;
    const PointD origin = toPicture({0, 0}), moved = toPicture(logical);
    const double dx = moved.x - origin.x, dy = moved.y - origin.y;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    const int mx = pixelEdge(dx), my = pixelEdge(dy);
    // The cut moves with the runs, then what went beyond the reach is gone for good.
    const TRect cut = intersect({c.cut.Left + mx, c.cut.Top + my, c.cut.Right + mx, c.cut.Bottom + my}, clipReach());
    const TRect bounds = c.runs->bounds();
    const long long x = static_cast<long long>(c.dx) + mx, y = static_cast<long long>(c.dy) + my;
    const TRect shown = intersect({static_cast<int>(std::clamp<long long>(bounds.Left + x, -kFar, kFar)),
                                   static_cast<int>(std::clamp<long long>(bounds.Top + y, -kFar, kFar)),
                                   static_cast<int>(std::clamp<long long>(bounds.Right + x, -kFar, kFar)),
                                   static_cast<int>(std::clamp<long long>(bounds.Bottom + y, -kFar, kFar))},
                                  cut);
    if (isEmpty(cut) || isEmpty(shown) || c.runs->empty()) {
        // Nothing left inside the reach: an empty clip, which nothing moves back.
        c = {std::make_shared<const PixelRegion>(), 0, 0, clipReach()};
    } else {
        c = {c.runs, static_cast<int>(x), static_cast<int>(y), cut};
    }
    m_canvasClipStale = true;
}

void MetafileDevice::selectClipRects(std::span<const TRect> deviceRects, bool reset, RegionOp op) {
    if (reset) {
        if (op == RegionOp::Copy) {
            dropPendingClip();
            m_state.clip = Clip{};
            m_canvasClipStale = true;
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
        if (!isEmpty(r)) rects.push_back(r);
    }
    combineClip(unionCharged(rects), op);
}

void MetafileDevice::selectClipPath(RegionOp op) {
    if (m_inPath) return;  // the path must be ended first
    std::vector<std::vector<PointD>> rings = m_figures;  // every figure closed
    std::vector<double> xs, ys;
    std::optional<PixelRegion> region;
    if (joinRings(rings, xs, ys)) {
        if (xs.size() < 3) {
            region = PixelRegion();
        } else {
            // The scan takes its work from the budget as a fill's does; a region the
            // budget does not hold changes nothing.
            bool held = chargeRuns(xs.size());
            region = PixelRegion::polygon(xs, ys, m_state.fillMode == fmWinding, clipReach(),
                                          [&](std::size_t crossings) { return held = held && chargeRuns(1 + crossings); });
            if (!held) region.reset();
        }
    }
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
        if (!isEmpty(r)) rects.push_back(r);
    }
    combineClip(unionCharged(rects), RegionOp::Copy);
}

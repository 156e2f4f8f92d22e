// Regions as bands of runs. Every result is built through one Builder, which keeps the
// form canonical (touching bands with equal runs are merged, empty bands dropped), so
// equal pixel sets compare equal, and which refuses to grow past kMaxRegionRuns.
#include "toolkit/graphics/PixelRegion.h"

#include <algorithm>
#include <climits>

#include "toolkit/graphics/PolygonScan.h"

namespace {

// The limit that offset holds every shifted coordinate within. It lies well inside int, so the
// cast back from long long is exact, and it stays clear of the INT_MIN and INT_MAX sentinels this
// file uses.
constexpr int kFarCoordinate = 1 << 30;

int held(long long v) { return static_cast<int>(std::clamp<long long>(v, -kFarCoordinate, kFarCoordinate)); }

// The truth table of each operation for one pixel: a says whether the pixel is in this region and
// b whether it is in the other. Copy ignores a.
bool apply(RegionOp op, bool a, bool b) {
    switch (op) {
    case RegionOp::And: return a && b;
    case RegionOp::Or: return a || b;
    case RegionOp::Xor: return a != b;
    case RegionOp::Diff: return a && !b;
    case RegionOp::Copy: return b;
    }
    // Reached only for a value outside the listed enumerators; such a pixel counts as outside.
    return false;
}

// The runs of one row of a op b, both sorted and disjoint; touching results are joined.
void combineRuns(std::span<const PixelRegion::Run> a, std::span<const PixelRegion::Run> b, RegionOp op,
                 std::vector<PixelRegion::Run>& out) {
    // The edges of a are walked as one sorted list, where index 2k is run k's left and 2k + 1 its
    // right, and likewise for b. Each edge flips membership. Example: a = [0,4), b = [2,6), Xor:
    // at 0 a run opens; at 2 it closes as [0,2); at 4 it opens again; at 6 it closes as [4,6).
    out.clear();
    auto edge = [](std::span<const PixelRegion::Run> runs, std::size_t k) {
        return k % 2 == 0 ? runs[k / 2].left : runs[k / 2].right;
    };
    const std::size_t na = a.size() * 2, nb = b.size() * 2;
    std::size_t i = 0, j = 0;
    bool inA = false, inB = false, open = false;
    int start = 0;
    while (i < na || j < nb) {
        // INT_MAX stands in for an exhausted list, so the other list's edge is taken. Both inputs
        // end outside every run, and every operation gives false there, so any open run is closed
        // by the last edge.
        const int x = std::min(i < na ? edge(a, i) : INT_MAX, j < nb ? edge(b, j) : INT_MAX);
        // Every edge at the same x is consumed before the result is tested. An Or of [0,2) and
        // [2,4) therefore stays open at 2 and yields the single run [0,4).
        while (i < na && edge(a, i) == x) { inA = !inA; ++i; }
        while (j < nb && edge(b, j) == x) { inB = !inB; ++j; }
        const bool in = apply(op, inA, inB);
        if (in && !open) {
            start = x;
            open = true;
        } else if (!in && open) {
            out.push_back({start, x});
            open = false;
        }
    }
}

}  // namespace

class PixelRegion::Builder {
public:
    // Adds rows top .. bottom - 1 holding runs (sorted, disjoint, not touching); false
    // when the region would grow too large.
    bool add(int top, int bottom, std::span<const Run> runs) {
        // Empty rows or empty runs add no band, so the region never stores an empty band.
        if (top >= bottom || runs.empty()) return true;
        auto& bands = m_region.m_bands;
        auto& all = m_region.m_runs;
        if (!bands.empty()) {
            Band& last = bands.back();
            // A band that starts where the last one ends and has equal runs just lengthens it.
            // This keeps the form canonical and appends no runs, so it can never hit the limit.
            if (last.bottom == top && last.count == runs.size() &&
                std::equal(runs.begin(), runs.end(), all.begin() + last.first)) {
                last.bottom = bottom;
                return true;
            }
        }
        // Only appended runs count against the limit.
        if (all.size() + runs.size() > kMaxRegionRuns) return false;
        bands.push_back({top, bottom, static_cast<std::uint32_t>(all.size()), static_cast<std::uint32_t>(runs.size())});
        all.insert(all.end(), runs.begin(), runs.end());
        return true;
    }
    // INT_MIN when nothing was added yet, so any first band passes an ordering check against it.
    int lastBottom() const { return m_region.m_bands.empty() ? INT_MIN : m_region.m_bands.back().bottom; }
    PixelRegion take() { return std::move(m_region); }

private:
    PixelRegion m_region;
};

// Edges are ordered first. A zero width or zero height gives the empty region.
PixelRegion PixelRegion::rect(const TRect& r) {
    const int left = std::min(r.Left, r.Right), right = std::max(r.Left, r.Right);
    const int top = std::min(r.Top, r.Bottom), bottom = std::max(r.Top, r.Bottom);
    Builder b;
    const Run run{left, right};
    if (left < right) b.add(top, bottom, std::span<const Run>(&run, 1));
    return b.take();
}

std::optional<PixelRegion> PixelRegion::unionOf(std::span<const TRect> rects) {
    // Regions are mostly stored banded already (rows of rectangles with one top and
    // bottom, left to right, the rows top to bottom): those are taken in one pass.
    {
        // Rectangles sharing one Top and Bottom are gathered into one band. Within it, a Left
        // below the previous run's right, or an inverted rectangle, leaves the fast path.
        Builder b;
        std::vector<Run> runs;
        bool banded = true;
        std::size_t i = 0;
        while (banded && i < rects.size()) {
            const TRect first = rects[i];
            runs.clear();
            for (; i < rects.size() && rects[i].Top == first.Top && rects[i].Bottom == first.Bottom; ++i) {
                const TRect& r = rects[i];
                if (r.Left > r.Right || (!runs.empty() && r.Left < runs.back().right)) {
                    banded = false;
                    break;
                }
                // Zero-width rectangles add nothing but do not break the band.
                if (r.Left == r.Right) continue;
                // Touching neighbours become one run, as the Builder expects.
                if (!runs.empty() && r.Left == runs.back().right) runs.back().right = r.Right;
                else runs.push_back({r.Left, r.Right});
            }
            // An inverted band, or one starting above the last band kept, means the input is not
            // banded. A band with no runs skips the overlap test, since it adds nothing.
            if (!banded || first.Top > first.Bottom || (!runs.empty() && first.Top < b.lastBottom())) {
                banded = false;
                break;
            }
            // A result too large here would be just as large by pairwise union, so the whole call
            // fails.
            if (!b.add(first.Top, first.Bottom, runs)) return std::nullopt;
        }
        if (banded) return b.take();
    }
    // Otherwise pairwise unions, level by level; a level that would hold more runs than
    // a few regions' worth gives up, so scattered rectangles stay cheap.
    std::vector<PixelRegion> level;
    // Empty rectangles are dropped, so a level holds only nonempty regions.
    level.reserve(rects.size());
    for (const TRect& r : rects) {
        PixelRegion one = rect(r);
        if (!one.empty()) level.push_back(std::move(one));
    }
    while (level.size() > 1) {
        std::vector<PixelRegion> next;
        next.reserve((level.size() + 1) / 2);
        std::size_t total = 0;
        for (std::size_t i = 0; i < level.size(); i += 2) {
            // An odd region out is carried to the next level unchanged.
            if (i + 1 == level.size()) {
                next.push_back(std::move(level[i]));
            } else {
                std::optional<PixelRegion> joined = level[i].combined(level[i + 1], RegionOp::Or);
                if (!joined) return std::nullopt;
                next.push_back(std::move(*joined));
            }
            total += next.back().runCount();
            // The running total of runs in the new level is capped at four regions' worth.
            if (total > 4 * kMaxRegionRuns) return std::nullopt;
        }
        level = std::move(next);
    }
    // No nonempty rectangle gives the empty region.
    if (level.empty()) return PixelRegion();
    return std::move(level.front());
}

std::optional<PixelRegion> PixelRegion::polygon(std::span<const double> xs, std::span<const double> ys, bool winding,
                                                const TRect& bounds, const std::function<bool(std::size_t)>& row) {
    Builder b;
    std::vector<Run> runs;
    // INT_MIN marks that no row has been started yet.
    int rowY = INT_MIN;
    bool ok = true;
    auto flush = [&] {
        // Each scanned row becomes a one-row band; the Builder merges consecutive equal rows into
        // taller bands. Once ok is false, nothing more is added.
        if (rowY != INT_MIN && ok) ok = b.add(rowY, rowY + 1, runs);
        runs.clear();
    };
    scanPolygon(
        xs, ys, winding, bounds.Top, bounds.Bottom, bounds.Left, bounds.Right,
        [&](int y, int x0, int x1) {
            if (y != rowY) {
                flush();
                rowY = y;
            }
            // Runs arrive left to right and may touch. A touching or overlapping run widens the
            // last one, so the runs handed to the Builder are disjoint and not touching.
            if (!runs.empty() && x0 <= runs.back().right) runs.back().right = std::max(runs.back().right, x1);
            else runs.push_back({x0, x1});
        },
        // A region already too large stops the scan: nothing more could be added.
        [&](std::size_t crossings) { return ok && (!row || row(crossings)); });
    // The last row is still pending after the scan ends.
    flush();
    // A stop asked for by row still returns the rows scanned before it; only a size failure gives
    // nothing.
    if (!ok) return std::nullopt;
    return b.take();
}

TRect PixelRegion::bounds() const {
    // The empty region gives all zeros.
    if (m_bands.empty()) return {};
    // Top comes from the first band and bottom from the last, since bands are sorted. Each band's
    // runs are sorted, so only its first and last runs can set Left and Right.
    TRect r{INT_MAX, m_bands.front().top, INT_MIN, m_bands.back().bottom};
    for (const Band& band : m_bands) {
        r.Left = std::min(r.Left, m_runs[band.first].left);
        r.Right = std::max(r.Right, m_runs[band.first + band.count - 1].right);
    }
    return r;
}

std::span<const PixelRegion::Run> PixelRegion::row(int y) const {
    // The first band whose bottom lies below y is the only one that can hold row y. Example: for
    // bands [0,2) and [5,8), y = 3 finds the second band, and 3 < 5 gives no runs.
    const auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == m_bands.end() || y < it->top) return {};
    return std::span<const Run>(m_runs).subspan(it->first, it->count);
}

bool PixelRegion::contains(int x, int y) const {
    const std::span<const Run> runs = row(y);
    // The first run ending right of x is the only candidate; x is inside if it is not left of that
    // run.
    const auto it = std::upper_bound(runs.begin(), runs.end(), x, [](int v, const Run& r) { return v < r.right; });
    return it != runs.end() && x >= it->left;
}

std::optional<PixelRegion> PixelRegion::combined(const PixelRegion& other, RegionOp op) const {
    // Copy is a plain copy of other and cannot fail.
    if (op == RegionOp::Copy) return other;
    const auto& a = m_bands;
    const auto& b = other.m_bands;
    Builder out;
    std::vector<Run> runs;
    std::size_t ia = 0, ib = 0;
    // The sweep starts at the smallest top. Two empty regions give INT_MAX, and the loop does not
    // run.
    int y = std::min(a.empty() ? INT_MAX : a.front().top, b.empty() ? INT_MAX : b.front().top);
    while (ia < a.size() || ib < b.size()) {
        // A band is current once the sweep has reached its top.
        const bool inA = ia < a.size() && a[ia].top <= y;
        const bool inB = ib < b.size() && b[ib].top <= y;
        int next = INT_MAX;
        // The next boundary is the nearest current bottom or pending top, so each step covers rows
        // over which both inputs are constant. Example: a = [0,4) and b = [2,6) give steps [0,2)
        // with a only, [2,4) with both, and [4,6) with b only.
        if (ia < a.size()) next = std::min(next, inA ? a[ia].bottom : a[ia].top);
        if (ib < b.size()) next = std::min(next, inB ? b[ib].bottom : b[ib].top);
        const std::span<const Run> ra = inA ? std::span<const Run>(m_runs).subspan(a[ia].first, a[ia].count) : std::span<const Run>();
        const std::span<const Run> rb = inB ? std::span<const Run>(other.m_runs).subspan(b[ib].first, b[ib].count) : std::span<const Run>();
        combineRuns(ra, rb, op, runs);
        // Steps whose combination is empty, including gaps between bands, add nothing.
        if (!out.add(y, next, runs)) return std::nullopt;
        y = next;
        // A band is left behind once the sweep reaches its bottom.
        if (ia < a.size() && a[ia].bottom <= y) ++ia;
        if (ib < b.size() && b[ib].bottom <= y) ++ib;
    }
    return out.take();
}

PixelRegion PixelRegion::offset(int dx, int dy) const {
    PixelRegion r = *this;
    for (Band& band : r.m_bands) {
        // The sum is formed in long long so it cannot overflow int before it is held.
        band.top = held(static_cast<long long>(band.top) + dy);
        band.bottom = held(static_cast<long long>(band.bottom) + dy);
    }
    for (Run& run : r.m_runs) {
        run.left = held(static_cast<long long>(run.left) + dx);
        run.right = held(static_cast<long long>(run.right) + dx);
    }
    // Held coordinates may have squeezed bands or runs to nothing: rebuild canonically.
    Builder b;
    std::vector<Run> runs;
    for (const Band& band : r.m_bands) {
        runs.clear();
        for (std::uint32_t k = 0; k < band.count; ++k) {
            const Run run = r.m_runs[band.first + k];
            // Holding can squeeze a run to nothing; such runs are dropped.
            if (run.left >= run.right) continue;
            // Runs held to the same edge can meet or overlap, so they are joined.
            if (!runs.empty() && run.left <= runs.back().right) runs.back().right = std::max(runs.back().right, run.right);
            else runs.push_back(run);
        }
        // Skips any band that would start above the last band kept, so bands stay disjoint and in
        // order.
        if (band.top < b.lastBottom()) continue;
        // The result's return value is not needed: the rebuilt region appends no more runs than
        // this one holds.
        b.add(band.top, band.bottom, runs);
    }
    return b.take();
}

// The one scan conversion of polygons: which pixels of each row a polygon covers, by
// pixel centres (vertices in pixel coordinates, centres at .5), by either fill rule.
// The canvas fills with it and clip regions are made from paths with it, so a clip path
// covers exactly the pixels the same path would fill.
//
// Edges are sorted once by the first row whose centre they reach and kept in an active
// list while they span the row, so a row costs the edges that cross it, not every edge
// of the polygon: a polygon of many points on a tall picture costs its edges plus its
// crossings. Each crossing is computed from the edge's own end points, as it would be on
// its own, so the result does not depend on the order rows are visited.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace polygon_scan_detail {

// The first row y of [lo, hi] whose centre y + .5 is at or below v (hi when none is):
// the row test is the same comparison a crossing uses, so an edge is active exactly on
// the rows whose centre it spans.
inline int firstRowAtOrBelow(double v, int lo, int hi) {
    const double guess = std::ceil(std::clamp(v - 0.5, lo - 1.0, hi + 1.0));
    int y = static_cast<int>(std::clamp(guess, static_cast<double>(lo), static_cast<double>(hi)));
    while (y > lo && (y - 1) + 0.5 >= v) --y;
    while (y < hi && y + 0.5 < v) ++y;
    return y;
}

}  // namespace polygon_scan_detail

// Calls out(y, x0, x1) for every run of covered pixels x0 .. x1 - 1 of rows yLo .. yHi - 1,
// columns cut to xLo .. xHi - 1; runs of one row come left to right and may touch.
// Before each row that some edge crosses, row(crossings) is asked whether to go on; a
// false answer ends the scan there (the caller's budget for the work is spent).
template <class Out, class Row>
void scanPolygon(std::span<const double> xs, std::span<const double> ys, bool winding, int yLo, int yHi, int xLo,
                 int xHi, Out&& out, Row&& row) {
    namespace d = polygon_scan_detail;
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n < 3 || yLo >= yHi || xLo >= xHi) return;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return;  // no shape to speak of

    struct Edge {
        int first, end;  // the rows whose centre it spans: first .. end - 1
        std::size_t from;  // its start point; it runs to the next point
    };
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < n; ++i) {
        const double ya = ys[i], yb = ys[(i + 1) % n];
        if (ya == yb) continue;  // a level edge crosses no row's centre
        const Edge e{d::firstRowAtOrBelow(std::min(ya, yb), yLo, yHi), d::firstRowAtOrBelow(std::max(ya, yb), yLo, yHi), i};
        if (e.first < e.end) edges.push_back(e);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.first < b.first; });

    // The edges crossing the current row, kept in the order of their crossings: from one
    // row to the next that order changes only where edges cross each other, so sorting
    // by insertion costs about one comparison an edge.
    struct Active {
        double x;
        int dir;
        int end;
        std::size_t from;
    };
    std::vector<Active> active;
    std::size_t next = 0;
    int y = edges.empty() ? yHi : edges.front().first;
    while (y < yHi && (next < edges.size() || !active.empty())) {
        if (active.empty() && edges[next].first > y) y = edges[next].first;
        std::erase_if(active, [y](const Active& a) { return a.end <= y; });
        for (; next < edges.size() && edges[next].first <= y; ++next) active.push_back({0, 0, edges[next].end, edges[next].from});
        if (active.empty()) continue;
        if (!row(active.size())) return;

        const double cy = y + 0.5;
        for (Active& a : active) {
            const std::size_t i = a.from, j = (i + 1) % n;
            const double ya = ys[i], yb = ys[j];
            const double t = (cy - ya) / (yb - ya);
            a.x = xs[i] + t * (xs[j] - xs[i]);
            a.dir = yb > ya ? 1 : -1;
        }
        const auto before = [](const Active& a, const Active& b) { return a.x < b.x || (a.x == b.x && a.dir < b.dir); };
        // Many edges changing places (a polygon that crosses itself all over) fall back to
        // a full sort, so a row never costs more than sorting it.
        std::size_t moves = 0;
        const std::size_t moveLimit = 8 * active.size() + 64;
        for (std::size_t k = 1; k < active.size() && moves <= moveLimit; ++k) {
            const Active a = active[k];
            std::size_t m = k;
            for (; m > 0 && before(a, active[m - 1]) && moves <= moveLimit; --m, ++moves) active[m] = active[m - 1];
            active[m] = a;
        }
        if (moves > moveLimit) std::sort(active.begin(), active.end(), before);

        int turns = 0;
        for (std::size_t k = 0; k + 1 < active.size(); ++k) {
            turns += active[k].dir;
            const bool inside = winding ? turns != 0 : (k % 2 == 0);
            if (!inside) continue;
            // Pixels whose centre lies in [a, b).
            const double a = active[k].x, b = active[k + 1].x;
            const int x0 = std::max(xLo, static_cast<int>(std::ceil(std::clamp(a - 0.5, xLo - 1.0, xHi + 1.0))));
            const int x1 = std::min(xHi, static_cast<int>(std::ceil(std::clamp(b - 0.5, xLo - 1.0, xHi + 1.0))));
            if (x0 < x1) out(y, x0, x1);
        }
        ++y;
    }
}

// The same without a limit on the work.
template <class Out>
void scanPolygon(std::span<const double> xs, std::span<const double> ys, bool winding, int yLo, int yHi, int xLo,
                 int xHi, Out&& out) {
    scanPolygon(xs, ys, winding, yLo, yHi, xLo, xHi, std::forward<Out>(out), [](std::size_t) { return true; });
}

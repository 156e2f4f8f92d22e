// The one scan conversion of polygons: which pixels of each row a polygon covers, by
// pixel centres (vertices in pixel coordinates, centres at .5), by either fill rule.
// The canvas fills with it and clip regions are made from paths with it, so a clip path
// covers exactly the pixels the same path would fill.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

// Calls out(y, x0, x1) for every run of covered pixels x0 .. x1 - 1 of rows yLo .. yHi - 1,
// columns cut to xLo .. xHi - 1; runs of one row come left to right and may touch.
template <class Out>
void scanPolygon(std::span<const double> xs, std::span<const double> ys, bool winding, int yLo, int yHi, int xLo,
                 int xHi, Out&& out) {
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n < 3 || yLo >= yHi || xLo >= xHi) return;
    double top = ys[0], bottom = ys[0];
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) return;  // no shape to speak of
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    // Rows are clamped in floating point first, so a far-off vertex cannot overflow them.
    const int yStart = std::max(yLo, static_cast<int>(std::floor(std::clamp(top, yLo - 1.0, yHi + 1.0))));
    const int yEnd = std::min(yHi, static_cast<int>(std::ceil(std::clamp(bottom, yLo - 1.0, yHi + 1.0))));
    std::vector<std::pair<double, int>> crossings;
    for (int y = yStart; y < yEnd; ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t j = (i + 1) % n;
            const double ya = ys[i], yb = ys[j];
            if ((ya <= cy && yb > cy) || (yb <= cy && ya > cy)) {
                const double t = (cy - ya) / (yb - ya);
                crossings.emplace_back(xs[i] + t * (xs[j] - xs[i]), yb > ya ? 1 : -1);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        int turns = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            turns += crossings[k].second;
            const bool inside = winding ? turns != 0 : (k % 2 == 0);
            if (!inside) continue;
            // Pixels whose centre lies in [a, b).
            const double a = crossings[k].first, b = crossings[k + 1].first;
            const int x0 = std::max(xLo, static_cast<int>(std::ceil(std::clamp(a - 0.5, xLo - 1.0, xHi + 1.0))));
            const int x1 = std::min(xHi, static_cast<int>(std::ceil(std::clamp(b - 0.5, xLo - 1.0, xHi + 1.0))));
            if (x0 < x1) out(y, x0, x1);
        }
    }
}

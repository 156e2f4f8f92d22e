// The scan conversion with its active edge list against the plainest scan there is: every
// edge tested at every row's centre, crossings sorted, spans between them by the fill
// rule. Random polygons of every awkward kind (self-crossing, level edges, repeated
// points, vertices on pixel centres, far-off points, bounds not at the origin) must give
// the same runs in the same order; a row gate that says stop ends the scan there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "toolkit/graphics/PolygonScan.h"

namespace {

using Runs = std::vector<std::tuple<int, int, int>>;

Runs reference(const std::vector<double>& xs, const std::vector<double>& ys, bool winding, int yLo, int yHi, int xLo,
               int xHi) {
    Runs out;
    const std::size_t n = xs.size();
    for (int y = yLo; y < yHi; ++y) {
        const double cy = y + 0.5;
        std::vector<std::pair<double, int>> crossings;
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
            if (!(winding ? turns != 0 : k % 2 == 0)) continue;
            const double a = crossings[k].first, b = crossings[k + 1].first;
            const int x0 = std::max(xLo, static_cast<int>(std::ceil(std::clamp(a - 0.5, xLo - 1.0, xHi + 1.0))));
            const int x1 = std::min(xHi, static_cast<int>(std::ceil(std::clamp(b - 0.5, xLo - 1.0, xHi + 1.0))));
            if (x0 < x1) out.emplace_back(y, x0, x1);
        }
    }
    return out;
}

Runs scanned(const std::vector<double>& xs, const std::vector<double>& ys, bool winding, int yLo, int yHi, int xLo, int xHi) {
    Runs out;
    scanPolygon(xs, ys, winding, yLo, yHi, xLo, xHi, [&](int y, int x0, int x1) { out.emplace_back(y, x0, x1); });
    return out;
}

TEST(PolygonScan, ActiveEdgesGiveTheRunsOfTestingEveryEdgeOnEveryRow) {
    std::mt19937 rng(20261213);
    struct Kind {
        const char* name;
        double (*coordinate)(std::mt19937&);
    };
    const Kind kinds[] = {
        {"anywhere", [](std::mt19937& r) { return std::uniform_real_distribution<double>(-5, 45)(r); }},
        // Whole and half pixels: vertices on centres and edges, level edges, repeated points.
        {"on the grid", [](std::mt19937& r) { return std::uniform_int_distribution<int>(-4, 80)(r) / 2.0; }},
        {"far off", [](std::mt19937& r) { return std::uniform_real_distribution<double>(-1e7, 1e7)(r); }},
    };
    for (const Kind& kind : kinds) {
        for (int round = 0; round < 300; ++round) {
            const int points = std::uniform_int_distribution<int>(3, round % 10 == 0 ? 200 : 12)(rng);
            std::vector<double> xs, ys;
            for (int i = 0; i < points; ++i) {
                xs.push_back(kind.coordinate(rng));
                ys.push_back(kind.coordinate(rng));
            }
            const int yLo = round % 3 - 1, xLo = round % 4 - 2;
            for (bool winding : {false, true}) {
                ASSERT_EQ(scanned(xs, ys, winding, yLo, 40, xLo, 40), reference(xs, ys, winding, yLo, 40, xLo, 40))
                    << kind.name << ", round " << round << (winding ? ", winding" : ", alternate");
            }
        }
    }
}

TEST(PolygonScan, ManyEdgesChangingPlacesEveryRowStillSortRight) {
    // A fan of long edges through one point: their order reverses over a few rows, more
    // than insertion can afford, so each row falls back to a full sort.
    std::vector<double> xs, ys;
    for (int i = 0; i < 400; ++i) {
        xs.push_back(i % 2 ? 0.25 * i : 100 - 0.25 * i);
        ys.push_back(i % 2 ? 0 : 60);
    }
    for (bool winding : {false, true}) EXPECT_EQ(scanned(xs, ys, winding, 0, 60, 0, 100), reference(xs, ys, winding, 0, 60, 0, 100));
}

TEST(PolygonScan, TheRowGateIsAskedWithTheCrossingsAndStopsTheScan) {
    const std::vector<double> xs = {0, 10, 10, 0}, ys = {0, 0, 10, 10};
    Runs out;
    std::vector<std::size_t> asked;
    scanPolygon(
        xs, ys, false, 0, 10, 0, 10, [&](int y, int x0, int x1) { out.emplace_back(y, x0, x1); },
        [&](std::size_t crossings) {
            asked.push_back(crossings);
            return asked.size() <= 3;
        });
    EXPECT_EQ(out, (Runs{{0, 0, 10}, {1, 0, 10}, {2, 0, 10}}));
    EXPECT_EQ(asked, (std::vector<std::size_t>{2, 2, 2, 2}));
}

}  // namespace

// PixelRegion: a set of pixels kept as horizontal bands, each with its sorted, disjoint
// runs of pixels, as the platform keeps a device context's clip region. Regions are
// combined band by band, so an operation costs the size of its operands and result;
// every result is bounded by kMaxRegionRuns, so no input can make one grow without end.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/graphics/GraphicsTypes.h"

// The runs a region may hold in all; an operation whose result would need more fails.
inline constexpr std::size_t kMaxRegionRuns = std::size_t{1} << 20;

enum class RegionOp { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };  // RGN_AND .. RGN_COPY

class PixelRegion {
public:
    struct Run {
        int left, right;  // pixels left .. right - 1
        friend bool operator==(const Run&, const Run&) = default;
    };

    PixelRegion() = default;  // empty
    // The pixels left .. right - 1 by top .. bottom - 1 (edges in either order).
    static PixelRegion rect(const TRect& r);
    // The union of many rectangles, merged pairwise; nothing when the result is too large.
    static std::optional<PixelRegion> unionOf(std::span<const TRect> rects);
    // The pixels whose centres a polygon covers (vertices in pixel coordinates, pixel
    // centres at .5), by the fill rule, within the rows and columns of bounds. Before each
    // row that edges cross, row (when given) is asked whether to go on (the work of a row
    // is its crossings); a false answer leaves the region made of the rows before.
    static std::optional<PixelRegion> polygon(std::span<const double> xs, std::span<const double> ys, bool winding,
                                              const TRect& bounds,
                                              const std::function<bool(std::size_t crossings)>& row = {});

    bool empty() const { return m_bands.empty(); }
    std::size_t runCount() const { return m_runs.size(); }
    // The smallest rectangle holding every pixel (all 0 when empty).
    TRect bounds() const;
    bool contains(int x, int y) const;
    // The runs of row y, left to right.
    std::span<const Run> row(int y) const;

    // this op other (Copy gives other); nothing when the result would be too large.
    std::optional<PixelRegion> combined(const PixelRegion& other, RegionOp op) const;
    // Moved by (dx, dy); coordinates are held within +-2^30.
    PixelRegion offset(int dx, int dy) const;

    friend bool operator==(const PixelRegion&, const PixelRegion&) = default;

private:
    struct Band {
        int top, bottom;  // rows top .. bottom - 1
        std::uint32_t first, count;  // its runs in m_runs
        friend bool operator==(const Band&, const Band&) = default;
    };
    class Builder;

    std::vector<Band> m_bands;  // top to bottom, disjoint, none empty
    std::vector<Run> m_runs;
};

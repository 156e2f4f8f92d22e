// Area-average stretch in exact integers. Along one axis, with n source and m target
// pixels, source pixel k spans [k m, (k + 1) m) and target pixel i spans [i n, (i + 1) n):
// the overlaps are whole numbers summing to n for each target pixel. A target row sums its
// source rows by their vertical overlaps, then each pixel its columns by the horizontal
// ones, and divides by n_x n_y (at most 2^28), rounding halves up.
#include "imaging/processing/HalftoneStretch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct Span {
    std::int32_t index;
    std::uint32_t weight;
};

// Per target position, the source positions it covers and by how much.
std::vector<std::vector<Span>> coverage(int targetSize, int sourceSize) {
    std::vector<std::vector<Span>> lists(static_cast<std::size_t>(targetSize));
    const std::int64_t n = sourceSize;
    const std::int64_t m = targetSize;
    for (std::int64_t i = 0; i < m; ++i) {
        const std::int64_t lo = i * n;
        const std::int64_t hi = lo + n;
        for (std::int64_t k = lo / m; k * m < hi && k < n; ++k) {
            const std::int64_t overlap = std::min(hi, (k + 1) * m) - std::max(lo, k * m);
            if (overlap > 0) lists[i].push_back({static_cast<std::int32_t>(k), static_cast<std::uint32_t>(overlap)});
        }
    }
    return lists;
}

}  // namespace

void halftoneStretch(const TBitmap& source, TBitmap& target) {
    const int sw = source.Width();
    const int sh = source.Height();
    const int tw = target.Width();
    const int th = target.Height();
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) return;
    const auto columns = coverage(tw, sw);
    const auto rows = coverage(th, sh);
    const std::uint64_t area = static_cast<std::uint64_t>(sw) * static_cast<std::uint64_t>(sh);
    std::vector<std::uint64_t> rowSums(3 * static_cast<std::size_t>(sw));
    for (int j = 0; j < th; ++j) {
        std::fill(rowSums.begin(), rowSums.end(), 0);
        for (const Span& r : rows[j]) {
            const std::uint8_t* src = source.ScanLine(r.index);
            for (std::size_t k = 0; k < rowSums.size(); ++k) rowSums[k] += static_cast<std::uint64_t>(r.weight) * src[k];
        }
        std::uint8_t* out = target.ScanLine(j);
        for (int i = 0; i < tw; ++i) {
            std::uint64_t sum[3] = {0, 0, 0};
            for (const Span& c : columns[i])
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c.weight * rowSums[3 * static_cast<std::size_t>(c.index) + ch];
            for (int ch = 0; ch < 3; ++ch) out[3 * i + ch] = static_cast<std::uint8_t>((sum[ch] + area / 2) / area);
        }
    }
}

// Contributor lists, built once per pass and reused for every row (or column) of it.
// The positions and weights follow the resampling's defined arithmetic: the scale, the
// centres and the widened reach are single values computed from extended-precision
// quotients, as are the kernel arguments.
#include "imaging/processing/Contributors.h"

#include <span>

#include "imaging/processing/IntRoutines.h"

std::int32_t mirroredIndex(std::int64_t j, int sourceSize) {
    const std::int64_t n = sourceSize;
    std::int64_t k = j;
    if (k < 0) k = -k;
    else if (k >= n) k = 2 * n - 1 - k;
    // A side shorter than the kernel's reach can mirror past the other end.
    if (k < 0) k = 0;
    else if (k >= n) k = n - 1;
    return static_cast<std::int32_t>(k);
}

namespace {

// Sampled at whole source positions, a kernel's weights sum to 1 only where the sampling
// happens to be kind: a triangle widened by 1 / 0.768 sums to anything from 0.8 to 1.24
// with the centre's position, which stripes a flat picture. Each list is therefore scaled
// to a sum of 1 (the sum and the quotients in single precision), which leaves lists that
// already sum to exactly 1 (same size, exact halving, the two weights of an enlargement)
// unchanged.
void normaliseWeights(std::span<float> weights) {
    float sum = 0.0f;
    for (const float w : weights) sum = sum + w;
    if (sum == 0.0f || sum == 1.0f) return;
    for (float& w : weights) w = w / sum;
}

}  // namespace

ContributorLists buildContributors(int targetSize, int sourceSize, const ResampleFilterEntry& filter) {
    ContributorLists lists;
    lists.first.reserve(static_cast<std::size_t>(targetSize) + 1);
    const float scale = static_cast<float>(static_cast<long double>(targetSize) / sourceSize);
    const bool shrinking = scale < 1.0f;
    const float reach = shrinking ? static_cast<float>(static_cast<long double>(filter.support) / scale) : filter.support;
    const float fscale = static_cast<float>(1.0L / scale);

    for (int i = 0; i < targetSize; ++i) {
        lists.first.push_back(lists.index.size());
        const float centre = static_cast<float>(static_cast<long double>(i) / scale);
        const std::int64_t left = FloorInt(static_cast<long double>(centre) - reach);
        const std::int64_t right = CeilInt(static_cast<long double>(centre) + reach);
        for (std::int64_t j = left; j <= right; ++j) {
            const long double distance = static_cast<long double>(centre) - static_cast<long double>(j);
            float weight;
            if (shrinking) {
                const float argument = static_cast<float>(distance / fscale);
                weight = static_cast<float>(static_cast<long double>(filter.kernel(argument)) / fscale);
            } else {
                weight = filter.kernel(static_cast<float>(distance));
            }
            if (weight == 0.0f) continue;
            lists.index.push_back(mirroredIndex(j, sourceSize));
            lists.weight.push_back(weight);
        }
        normaliseWeights(std::span<float>(lists.weight).subspan(lists.first.back()));
    }
    lists.first.push_back(lists.index.size());
    return lists;
}

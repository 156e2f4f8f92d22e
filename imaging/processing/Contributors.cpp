// Contributor lists, built once per pass and reused for every row (or column) of it.
// The positions and weights follow the resampling's defined arithmetic: the scale, the
// centres and the widened reach are single values computed from extended-precision
// quotients, as are the kernel arguments.
#include "imaging/processing/Contributors.h"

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
    }
    lists.first.push_back(lists.index.size());
    return lists;
}

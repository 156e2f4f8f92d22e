// Contributor lists of the filtered resampling: for each target column (or row), the
// source positions with a non-zero kernel weight, in increasing order of the position
// before mirroring, with each index already mirrored and brought into the source.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/processing/ResampleKernels.h"

struct ContributorLists {
    // Target position i owns entries first[i] .. first[i + 1] - 1.
    std::vector<std::size_t> first;
    std::vector<std::int32_t> index;
    std::vector<float> weight;

    std::size_t count(int i) const { return first[i + 1] - first[i]; }
};

// Lists for targetSize positions over sourceSize source positions (both above 0).
ContributorLists buildContributors(int targetSize, int sourceSize, const ResampleFilterEntry& filter);

// The source index a kernel position reads: -j before the start, 2 n - 1 - j past the
// end, and, where the kernel reaches further than the side is long, the nearest end.
std::int32_t mirroredIndex(std::int64_t j, int sourceSize);

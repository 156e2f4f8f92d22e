// The resampling engine. Each pixel's channel is a single-precision sum, taken over its
// contributor list in order (sum := sum + byte x weight, each product and each addition
// rounded to single), then clamped to 0 .. 255 and rounded half to even. The speed comes
// from doing that same sum for many pixels at once: the horizontal pass runs two source
// rows side by side in eight float lanes (blue, green, red, unused for each row), the
// vertical pass runs a whole target row in lanes; no lane ever changes its order.
#include "imaging/processing/ResampleFiltered.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/processing/Contributors.h"
#include "imaging/processing/VectorClones.h"

namespace {

using Float8 = float __attribute__((vector_size(32)));
using Int8 = std::int32_t __attribute__((vector_size(32)));

// Clamps to 0 .. 255, then rounds half to even: adding and taking away 2^23 leaves the
// nearest integer (ties to even under the default rounding mode) for values below 2^23.
// Clamping first gives the same bytes as rounding first, as 0 and 255 are whole.
inline float byteValue(float sum) {
    constexpr float magic = 8388608.0f;
    sum = sum < 0.0f ? 0.0f : sum;
    sum = sum > 255.0f ? 255.0f : sum;
    return (sum + magic) - magic;
}

// Lanes 0..3 of each source pixel hold row a (blue, green, red, 0), lanes 4..7 row b.
PARLUNE_VECTOR_CLONES
void horizontalRows(const std::uint8_t* rowA, const std::uint8_t* rowB, std::uint8_t* outA, std::uint8_t* outB,
                    int sourceWidth, const ContributorLists& columns, int targetWidth, std::vector<float>& laneBuffer) {
    // The buffer is a plain float array (its allocation promises no 32-byte alignment);
    // memcpy moves whole vectors in and out of it.
    float* lanes = laneBuffer.data();
    for (int x = 0; x < sourceWidth; ++x) {
        const std::uint8_t* a = rowA + 3 * x;
        const std::uint8_t* b = rowB + 3 * x;
        const Float8 pixel{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]), 0.0f,
                           static_cast<float>(b[0]), static_cast<float>(b[1]), static_cast<float>(b[2]), 0.0f};
        std::memcpy(lanes + 8 * static_cast<std::size_t>(x), &pixel, sizeof pixel);
    }
    const Float8 zero{};
    const Float8 top = zero + 255.0f;
    const Float8 magic = zero + 8388608.0f;
    const std::int32_t* index = columns.index.data();
    const float* weight = columns.weight.data();
    for (int i = 0; i < targetWidth; ++i) {
        Float8 sum = zero;
        for (std::size_t e = columns.first[i], end = columns.first[i + 1]; e < end; ++e) {
            Float8 pixel;
            std::memcpy(&pixel, lanes + 8 * static_cast<std::size_t>(index[e]), sizeof pixel);
            const Float8 product = pixel * weight[e];
            sum = sum + product;
        }
        sum = sum < zero ? zero : sum;
        sum = sum > top ? top : sum;
        const Int8 bytes = __builtin_convertvector((sum + magic) - magic, Int8);
        std::uint8_t* a = outA + 3 * i;
        std::uint8_t* b = outB + 3 * i;
        a[0] = static_cast<std::uint8_t>(bytes[0]);
        a[1] = static_cast<std::uint8_t>(bytes[1]);
        a[2] = static_cast<std::uint8_t>(bytes[2]);
        b[0] = static_cast<std::uint8_t>(bytes[4]);
        b[1] = static_cast<std::uint8_t>(bytes[5]);
        b[2] = static_cast<std::uint8_t>(bytes[6]);
    }
}

// sums[k] := sums[k] + row[k] x weight for a whole row of bytes.
PARLUNE_VECTOR_CLONES
void accumulateRow(float* sums, const std::uint8_t* row, float weight, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        const float product = static_cast<float>(row[k]) * weight;
        sums[k] = sums[k] + product;
    }
}

PARLUNE_VECTOR_CLONES
void storeRow(std::uint8_t* out, const float* sums, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) out[k] = static_cast<std::uint8_t>(static_cast<std::int32_t>(byteValue(sums[k])));
}

}  // namespace

void resampleFiltered(TBitmap& source, TBitmap& target, TResampleFilter filter, const std::function<void(int)>& progress) {
    const auto entry = resampleFilterEntry(filter);
    if (!entry) throw EInvalidGraphic("Unknown resample filter");
    const int sw = source.Width();
    const int sh = source.Height();
    const int tw = target.Width();
    const int th = target.Height();
    if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0) throw EInvalidGraphic("Cannot resample an empty picture");

    const double factor = 100.0 / ((static_cast<double>(sh) + tw) + 0.5);
    source.SetPixelFormat(pf24bit);
    target.SetPixelFormat(pf24bit);
    TBitmap intermediate;
    intermediate.SetPixelFormat(pf24bit);
    intermediate.SetSize(tw, sh);

    {
        const ContributorLists columns = buildContributors(tw, sw, *entry);
        std::vector<float> lanes(8 * static_cast<std::size_t>(sw));
        std::vector<std::uint8_t> spare(3 * static_cast<std::size_t>(tw));
        for (int y = 0; y < sh; y += 2) {
            // An odd last row runs beside itself; its twin's result goes to a spare row.
            const bool pair = y + 1 < sh;
            horizontalRows(source.ScanLine(y), source.ScanLine(pair ? y + 1 : y), intermediate.ScanLine(y),
                           pair ? intermediate.ScanLine(y + 1) : spare.data(), sw, columns, tw, lanes);
            if (progress) {
                progress(static_cast<int>(std::trunc((y + 1) * factor)));
                if (pair) progress(static_cast<int>(std::trunc((y + 2) * factor)));
            }
        }
    }

    const ContributorLists rows = buildContributors(th, sh, *entry);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(tw);
    std::vector<float> sums(rowBytes);
    int columnsReported = 0;
    for (int j = 0; j < th; ++j) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (std::size_t e = rows.first[j]; e < rows.first[j + 1]; ++e)
            accumulateRow(sums.data(), intermediate.ScanLine(rows.index[e]), rows.weight[e], rowBytes);
        storeRow(target.ScanLine(j), sums.data(), rowBytes);
        // Progress counts target columns; they finish together, so their values are
        // reported spread over the rows.
        if (progress) {
            const auto done = static_cast<int>(static_cast<std::int64_t>(j + 1) * tw / th);
            for (; columnsReported < done; ++columnsReported)
                progress(static_cast<int>(std::trunc((static_cast<double>(sh) + columnsReported + 1) * factor)));
        }
    }
}

// The 3x3 filter. Interior pixels run through a vectorisable span loop in 32-bit sums
// when the kernel cannot overflow them; the edge columns and oversized kernels take the
// exact 64-bit path. Both give ClampByte(s div d) with div truncating toward zero.
#include "imaging/processing/Convolution.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "imaging/processing/IntRoutines.h"
#include "imaging/processing/VectorClones.h"

namespace {

struct Taps {
    std::array<std::int64_t, 9> k{};
    std::int64_t divisor = 1;
};

// The exact channel value for one pixel: used at the picture's left and right edges and
// whenever the kernel is too large for 32-bit sums.
std::uint8_t exactChannel(const Taps& taps, const std::array<const std::uint8_t*, 3>& rows,
                          const std::array<int, 3>& columns, int channel) {
    std::int64_t s = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) s += taps.k[3 * r + c] * rows[r][3 * columns[c] + channel];
    const std::int64_t q = s / taps.divisor;
    return static_cast<std::uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
}

// One span of interior bytes (each with a left and right neighbour three bytes away).
// The divisor is positive here; the quotient comes from a double product with the
// reciprocal plus 2^-40: for every quotient below 256 the product's error is under
// 2^-44, a whole quotient therefore lands just above its integer and a fractional one
// (at least 1/d away from the next integer) stays below the next, so truncation gives
// exactly s div d. Quotients at or above 256 clamp to 255 and negative ones to 0.
PARLUNE_VECTOR_CLONES
void convolveSpan(const std::uint8_t* a, const std::uint8_t* c, const std::uint8_t* b, std::uint8_t* out, int count,
                  const std::int32_t* k, std::int32_t divisor) {
    const std::int32_t k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5], k6 = k[6], k7 = k[7], k8 = k[8];
    if (divisor == 1) {
        for (int i = 0; i < count; ++i) {
            std::int32_t s = k0 * a[i - 3] + k1 * a[i] + k2 * a[i + 3] + k3 * c[i - 3] + k4 * c[i] + k5 * c[i + 3] +
                             k6 * b[i - 3] + k7 * b[i] + k8 * b[i + 3];
            s = s < 0 ? 0 : s;
            s = s > 255 ? 255 : s;
            out[i] = static_cast<std::uint8_t>(s);
        }
        return;
    }
    const double reciprocal = 1.0 / divisor;
    constexpr double nudge = 0x1p-40;
    for (int i = 0; i < count; ++i) {
        const std::int32_t s = k0 * a[i - 3] + k1 * a[i] + k2 * a[i + 3] + k3 * c[i - 3] + k4 * c[i] + k5 * c[i + 3] +
                               k6 * b[i - 3] + k7 * b[i] + k8 * b[i + 3];
        double q = static_cast<double>(s) * reciprocal + nudge;
        q = q < 0.0 ? 0.0 : q;
        q = q > 255.0 ? 255.0 : q;
        out[i] = static_cast<std::uint8_t>(static_cast<std::int32_t>(q));
    }
}

}  // namespace

void convolve3x3(const TBitmap& picture, TBitmap& scratch, const WorkRect& rect, const TFilterMatrix& matrix,
                 const std::function<void(int)>& rowDone) {
    const int w = picture.Width();
    const int h = picture.Height();
    if (rect.empty() || w == 0 || h == 0) return;

    Taps taps;
    std::int64_t absSum = 0;
    for (int i = 0; i < 9; ++i) {
        taps.k[i] = matrix.Kernel(i);
        absSum += std::llabs(taps.k[i]);
    }
    taps.divisor = matrix.Divisor() == 0 ? 1 : matrix.Divisor();
    // s div d = (-s) div (-d): a negative divisor becomes a positive one over the
    // negated kernel. The 32-bit span needs every sum to fit: 255 times the kernel's
    // absolute sum below 2^31.
    const bool span32 = absSum * 255 <= std::numeric_limits<std::int32_t>::max() &&
                        taps.divisor != std::numeric_limits<std::int32_t>::min();
    std::array<std::int32_t, 9> k32{};
    std::int32_t d32 = 1;
    if (span32) {
        const std::int32_t sign = taps.divisor < 0 ? -1 : 1;
        for (int i = 0; i < 9; ++i) k32[i] = static_cast<std::int32_t>(taps.k[i]) * sign;
        d32 = static_cast<std::int32_t>(taps.divisor) * sign;
    }

    // Interior columns have both neighbours inside the picture.
    const int innerFirst = IntMax(rect.x1, 1);
    const int innerLast = IntMin(rect.x2, w - 2);
    for (int y = rect.y1; y <= rect.y2; ++y) {
        const std::array<const std::uint8_t*, 3> rows{picture.ScanLine(IntClamp(y - 1, 0, h - 1)), picture.ScanLine(y),
                                                      picture.ScanLine(IntClamp(y + 1, 0, h - 1))};
        std::uint8_t* out = scratch.ScanLine(y);
        auto exactPixel = [&](int x) {
            const std::array<int, 3> columns{IntMax(x - 1, 0), x, IntMin(x + 1, w - 1)};
            for (int ch = 0; ch < 3; ++ch) out[3 * x + ch] = exactChannel(taps, rows, columns, ch);
        };
        if (span32 && innerFirst <= innerLast) {
            for (int x = rect.x1; x < innerFirst; ++x) exactPixel(x);
            const int first = 3 * innerFirst;
            convolveSpan(rows[0] + first, rows[1] + first, rows[2] + first, out + first,
                         3 * (innerLast - innerFirst + 1), k32.data(), d32);
            for (int x = innerLast + 1; x <= rect.x2; ++x) exactPixel(x);
        } else {
            for (int x = rect.x1; x <= rect.x2; ++x) exactPixel(x);
        }
        if (rowDone) rowDone(y);
    }
}

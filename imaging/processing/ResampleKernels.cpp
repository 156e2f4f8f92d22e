// The kernels in the precision their values are defined by: single-precision arithmetic
// between single values, and the fractional constants (2/3, 1/6, 16/3, -7/3, 32/3, 1/3,
// pi) in extended precision, so an operation that meets one of them is carried out in
// extended precision and its result rounded to single where the value is stored or
// returned. Nothing here may be contracted into a multiply-add (-ffp-contract=off).
#include "imaging/processing/ResampleKernels.h"

#include <array>
#include <cmath>

namespace {

constexpr long double kTwoThirds = 2.0L / 3.0L;
constexpr long double kOneSixth = 1.0L / 6.0L;
constexpr long double kOneThird = 1.0L / 3.0L;
constexpr long double kSixteenThirds = 16.0L / 3.0L;
constexpr long double kMinusSevenThirds = -7.0L / 3.0L;
constexpr long double kThirtyTwoThirds = 32.0L / 3.0L;
constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace

float TriangleKernel(float x) {
    const float t = std::fabs(x);
    return t < 1.0f ? 1.0f - t : 0.0f;
}

float HermiteKernel(float x) {
    const float t = std::fabs(x);
    if (t >= 1.0f) return 0.0f;
    const float tt = t * t;
    const float shape = 2.0f * t - 3.0f;
    return tt * shape + 1.0f;
}

float BellKernel(float x) {
    const float t = std::fabs(x);
    if (t < 0.5f) return 0.75f - t * t;
    if (t < 1.5f) {
        const float u = t - 1.5f;
        const float uu = u * u;
        return uu * 0.5f;
    }
    return 0.0f;
}

float BSplineKernel(float x) {
    const float t = std::fabs(x);
    if (t < 1.0f) {
        const float q = t * t;
        const float cubic = 0.5f * q * t;
        const float body = cubic - q;
        return static_cast<float>(body + kTwoThirds);
    }
    if (t < 2.0f) {
        const float u = 2.0f - t;
        const float uu = u * u;
        return static_cast<float>(uu * kOneSixth * u);
    }
    return 0.0f;
}

float SincValue(float x) {
    if (x == 0.0f) return 1.0f;
    const float a = static_cast<float>(kPi * x);
    const long double la = a;
    return static_cast<float>(std::sin(la) / la);
}

float Lanczos3Kernel(float x) {
    const float t = std::fabs(x);
    if (t >= 3.0f) return 0.0f;
    const float third = static_cast<float>(t * kOneThird);
    return SincValue(t) * SincValue(third);
}

float MitchellKernel(float x) {
    const float t = std::fabs(x);
    const float q = t * t;
    if (t < 1.0f) {
        const float cubic = 7.0f * t * q;
        const float square = -12.0f * q;
        const float body = cubic + square;
        const float p = static_cast<float>(body + kSixteenThirds);
        return static_cast<float>(p * kOneSixth);
    }
    if (t < 2.0f) {
        const long double cubic = kMinusSevenThirds * t * q;
        const float square = 12.0f * q;
        const float linear = -20.0f * t;
        const float p = static_cast<float>(cubic + square + linear + kThirtyTwoThirds);
        return static_cast<float>(p * kOneSixth);
    }
    return 0.0f;
}

std::optional<ResampleFilterEntry> resampleFilterEntry(TResampleFilter filter) {
    // Indexed by the filter code; code 0 (the plain stretch) has no kernel.
    static constexpr std::array<ResampleFilterEntry, 7> table{{
        {nullptr, 0.0f},
        {TriangleKernel, 1.0f},
        {HermiteKernel, 1.0f},
        {BellKernel, 1.5f},
        {BSplineKernel, 2.0f},
        {Lanczos3Kernel, 3.0f},
        {MitchellKernel, 2.0f},
    }};
    const auto code = static_cast<std::int32_t>(filter);
    if (code <= rfNone || code > rfMitchell) return std::nullopt;
    return table[static_cast<std::size_t>(code)];
}

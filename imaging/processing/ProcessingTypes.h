// Value types shared by the processing component and its callers: the 3x3 filter
// matrix, the resampling filter codes and the flip directions. Callers that only pass
// these values along (the converter, the settings) include this header alone.
#pragma once

#include <cstdint>

// The 3x3 kernel in row order (top row first), then the divisor. A divisor of 0 acts as 1.
// Passed by value: the whole ten-integer record is copied.
struct TFilterMatrix {
    std::int32_t Values[10] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    std::int32_t Kernel(int index) const { return Values[index]; }
    std::int32_t Divisor() const { return Values[9]; }
    friend bool operator==(const TFilterMatrix&, const TFilterMatrix&) = default;
};

// The filter codes of a conversion request; other programs store these numbers.
enum TResampleFilter : std::int32_t {
    rfNone = 0,      // plain (halftone) stretch
    rfTriangle = 1,  // the default when a request names none
    rfHermite = 2,
    rfBell = 3,
    rfBSpline = 4,
    rfLanczos3 = 5,
    rfMitchell = 6,
};

inline constexpr bool isKnownResampleFilter(std::int32_t code) { return code >= rfNone && code <= rfMitchell; }

enum TFlipDirection : std::int32_t { fdHorizontal = 0, fdVertical = 1 };

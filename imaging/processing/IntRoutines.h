// The small integer routines of the processing unit, shared by the loading component,
// the readers and the view: minimum, maximum, clamps, byte swaps and float-to-integer
// floor and ceiling.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>

constexpr int IntMin(int a, int b) { return a < b ? a : b; }
constexpr int IntMax(int a, int b) { return a > b ? a : b; }
constexpr int IntClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr std::uint8_t ClampByte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

inline void SwapBytes(std::uint8_t& a, std::uint8_t& b) { std::swap(a, b); }

// Exchanges the lowest and the third byte and clears the top byte: a colour value turns
// into blue-green-red byte order and back.
constexpr std::uint32_t SwapRedBlue(std::uint32_t c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Trunc(x) plus 1 when x has a positive fraction. Taken in 64 bits: callers pass picture
// coordinates that may lie outside the picture by the filter's reach.
inline std::int64_t CeilInt(long double x) {
    const auto t = static_cast<std::int64_t>(x);
    return (x - static_cast<long double>(t) > 0) ? t + 1 : t;
}

// Trunc(x) minus 1 when x has a negative fraction.
inline std::int64_t FloorInt(long double x) {
    const auto t = static_cast<std::int64_t>(x);
    return (x - static_cast<long double>(t) < 0) ? t - 1 : t;
}

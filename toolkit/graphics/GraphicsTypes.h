// Plain values the drawing classes share: TColor (0x00BBGGRR, red in the low byte),
// TPoint and TRect (right and bottom exclusive), and the colour helpers.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
// The "no colour" value of the class library (a brush or pen that draws nothing).
inline constexpr TColor clNone = 0x1FFFFFFF;

inline constexpr std::uint8_t GetRValue(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
inline constexpr std::uint8_t GetGValue(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
inline constexpr std::uint8_t GetBValue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
inline constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
// A colour that names a palette entry of an indexed bitmap rather than a colour.
inline constexpr TColor PALETTEINDEX(int index) { return 0x01000000 | (index & 0xFFFF); }
inline constexpr bool isPaletteIndex(TColor c) { return (static_cast<std::uint32_t>(c) >> 24) == 0x01; }

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline constexpr TPoint Point(int x, int y) { return {x, y}; }

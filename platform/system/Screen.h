// Screen metrics and the screen's device capabilities, as the programs ask for them:
// the primary monitor's size in pixels, its colour depth and its logical resolution.
// Read from the X display when DISPLAY is set (RandR's primary monitor, else its first
// monitor, else the whole screen), else from PARLUNE_SCREEN ("WxH"), else 1024x768;
// depth 24 and 96 dots per inch unless the display says otherwise (depth).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/Monitors.h"
#include "platform/windows/Windows.h"

using HDC = std::uintptr_t;  // a device context; only the screen's exists here

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;

// GetDeviceCaps indexes.
inline constexpr int BITSPIXEL = 12;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;

// The primary monitor's width (SM_CXSCREEN) or height (SM_CYSCREEN) in pixels; 0 for any
// other index.
int GetSystemMetrics(int index);

// The screen's device context for window 0 (the whole screen); any other window gives 0,
// since this layer draws nothing into windows.
HDC GetDC(HWND window);
// Gives back a device context from GetDC; 1 when it was one, else 0.
int ReleaseDC(HWND window, HDC dc);
// BITSPIXEL, LOGPIXELSX or LOGPIXELSY of the screen's device context; 0 for an unknown
// index or a context that GetDC did not give.
int GetDeviceCaps(HDC dc, int index);

namespace parlune::platform {

struct ScreenInfo {
    int width = 1024;
    int height = 768;
    int bitsPerPixel = 24;
    int dpiX = 96;
    int dpiY = 96;
};

// What the screen is now (read afresh on every call: the display may change between
// two conversions). width and height are the primary monitor's.
ScreenInfo screenInfo();

// Why no X display can be had, in words a user can act on; nothing when the display that
// DISPLAY names answers.
std::optional<std::string> whyNoXDisplay();

// What a Qt program needs to show itself: an X display (the player grabs keys and draws
// on the root window), or any display Qt can use (a Wayland session, or the platform
// QT_QPA_PLATFORM names, serves as well).
enum class DisplayNeed { XDisplay, AnyDisplay };

// Why a Qt program that needs this cannot start, checked before Qt starts (Qt's X platform
// would abort the process); nothing when it can. A headless Qt platform
// (QT_QPA_PLATFORM "offscreen..." or "minimal...") needs no display at all.
std::optional<std::string> whyNoDisplayFor(DisplayNeed need);

}  // namespace parlune::platform

// Screen metrics over the X display, the PARLUNE_SCREEN override or the fixed default.
#include "platform/system/Screen.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace parlune::platform {
namespace {

// The value the one screen context has; GetDC hands out nothing else.
constexpr HDC kScreenContext = 1;
// Larger sizes are taken as a typing error rather than a screen.
constexpr int kMaxScreenSide = 65535;

// One side of PARLUNE_SCREEN: from_chars must consume the whole text, so "1920 " or "19.5" give
// nothing, and the value must lie in 1..kMaxScreenSide, which refuses "0", "-5" and "70000".
std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value <= 0 || value > kMaxScreenSide)
        return std::nullopt;
    return value;
}

// "WxH" with two positive decimal numbers and nothing else.
std::optional<ScreenInfo> fromEnvironment() {
    const char* text = std::getenv("PARLUNE_SCREEN");
    if (text == nullptr)
        return std::nullopt;
    std::string_view all(text);
    // The first x or X splits the text: "1920x1080" gives "1920" and "1080", while "1920x1080x2"
    // leaves "1080x2" for the height, which parseSide refuses.
    auto cross = all.find_first_of("xX");
    if (cross == std::string_view::npos)
        return std::nullopt;
    auto width = parseSide(all.substr(0, cross));
    auto height = parseSide(all.substr(cross + 1));
    if (!width || !height)
        return std::nullopt;
    // Only width and height come from the variable; depth and dots per inch keep ScreenInfo's
    // defaults.
    ScreenInfo info;
    info.width = *width;
    info.height = *height;
    return info;
}

// Nothing when DISPLAY is unset or empty or the display does not open, so that screenInfo falls
// back to PARLUNE_SCREEN.
std::optional<ScreenInfo> fromDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return std::nullopt;
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return std::nullopt;
    int screen = DefaultScreen(display);
    ScreenInfo info;
    info.width = DisplayWidth(display, screen);
    info.height = DisplayHeight(display, screen);
    info.bitsPerPixel = DefaultDepth(display, screen);
    // Conversions are made for the primary monitor: a picture fitted to two monitors side
    // by side would be centred across the seam.
    const std::vector<MonitorArea> monitors = screenMonitors(display);
    // primaryMonitor points into monitors, which lives to the end of this function; when RandR
    // gives no monitors, the whole screen's size read above stays.
    if (const MonitorArea* primary = primaryMonitor(monitors)) {
        info.width = primary->width;
        info.height = primary->height;
    }
    // Closed only after the monitor query, which needs this open connection.
    XCloseDisplay(display);
    // A zero size counts as no display rather than as a zero screen, so the caller's fallbacks
    // apply.
    if (info.width <= 0 || info.height <= 0)
        return std::nullopt;
    // A 24-bit visual is stored in 32-bit pixels, but the depth is what programs ask about.
    if (info.bitsPerPixel <= 0)
        info.bitsPerPixel = 24;
    return info;
}

}  // namespace

// The caller keeps the connection and closes it; the result is empty when opened is null or the
// server lacks RandR 1.5.
std::vector<MonitorArea> screenMonitors(void* opened) {
    std::vector<MonitorArea> areas;
    auto* display = static_cast<Display*>(opened);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr || !XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
        return areas;  // monitors came with RandR 1.5
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    int count = 0;
    // True asks for active monitors only; the list is freed below even when the loop skips every
    // entry.
    XRRMonitorInfo* list = XRRGetMonitors(display, RootWindow(display, screen), True, &count);
    for (int i = 0; list != nullptr && i < count; ++i) {
        const XRRMonitorInfo& m = list[i];
        // Clipping to the screen: a monitor at x=-100 with width 1920 on a 3840-wide screen gives
        // left 0, right 1820 and width 1820; one lying wholly outside the screen is skipped.
        const int left = std::max(m.x, 0), top = std::max(m.y, 0);
        const int right = std::min(m.x + m.width, screenWidth), bottom = std::min(m.y + m.height, screenHeight);
        if (right <= left || bottom <= top)
            continue;
        areas.push_back({left, top, right - left, bottom - top, m.primary != 0});
    }
    if (list != nullptr)
        XRRFreeMonitors(list);
    return areas;
}

// The first monitor flagged primary, else the first in the list, else null for an empty list; the
// pointer stays valid only while monitors lives unchanged.
const MonitorArea* primaryMonitor(const std::vector<MonitorArea>& monitors) {
    for (const MonitorArea& m : monitors)
        if (m.primary)
            return &m;
    return monitors.empty() ? nullptr : &monitors.front();
}

// Opens and closes a connection only to see whether the server answers; when DISPLAY is unset, a
// set WAYLAND_DISPLAY picks the message that names Xwayland.
std::optional<std::string> whyNoXDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland)
            return "DISPLAY is not set; this Wayland session offers no X display (is Xwayland running?)";
        return "DISPLAY is not set; start it from an X session";
    }
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return "the X display \"" + std::string(name) + "\" does not answer";
    XCloseDisplay(display);
    return std::nullopt;
}

std::optional<std::string> whyNoDisplayFor(DisplayNeed need) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platform = chosen ? chosen : "";
    // starts_with also lets a platform name followed by options, such as "offscreen:...", pass as
    // headless.
    if (platform.starts_with("offscreen") || platform.starts_with("minimal")) return std::nullopt;
    // For AnyDisplay, a named platform other than xcb, for example "wayland", is left to Qt, as is
    // an unnamed one in a session with WAYLAND_DISPLAY set; "xcb", and every case for XDisplay,
    // fall through to the X check.
    if (need == DisplayNeed::AnyDisplay) {
        if (!platform.empty() && platform != "xcb") return std::nullopt;  // Qt's own choice decides
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (platform.empty() && wayland && *wayland) return std::nullopt;
    }
    return whyNoXDisplay();
}

// The X display wins over PARLUNE_SCREEN, which is read only when no display answers; with
// neither, the defaults give 1024x768 at depth 24 and 96 dots per inch.
ScreenInfo screenInfo() {
    if (auto info = fromDisplay())
        return *info;
    if (auto info = fromEnvironment())
        return *info;
    return ScreenInfo{};
}

}  // namespace parlune::platform

// Each call reads the screen afresh, so asking for both sides opens the X display twice.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return parlune::platform::screenInfo().width;
    case SM_CYSCREEN:
        return parlune::platform::screenInfo().height;
    default:
        return 0;
    }
}

// Only window 0, the whole screen, has a context, and it is always kScreenContext.
HDC GetDC(HWND window) {
    return window == 0 ? parlune::platform::kScreenContext : 0;
}

int ReleaseDC(HWND window, HDC dc) {
    return (window == 0 && dc == parlune::platform::kScreenContext) ? 1 : 0;
}

// Every index builds a fresh screenInfo, so asking for all three reads the display three times.
int GetDeviceCaps(HDC dc, int index) {
    if (dc != parlune::platform::kScreenContext)
        return 0;
    switch (index) {
    case BITSPIXEL:
        return parlune::platform::screenInfo().bitsPerPixel;
    case LOGPIXELSX:
        return parlune::platform::screenInfo().dpiX;
    case LOGPIXELSY:
        return parlune::platform::screenInfo().dpiY;
    default:
        return 0;
    }
}

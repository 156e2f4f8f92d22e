// The monitors of an X screen, as RandR describes them: where conversions get their
// screen size from and where the root window's wallpaper is placed.
#pragma once

#include <vector>

namespace parlune::platform {

// One monitor's part of the X screen, in screen pixels.
struct MonitorArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

// The monitors of an open X display's default screen as RandR lists them (its active
// monitors, clipped to the screen; ones wholly outside it are left out); empty when the
// server has no RandR monitors. display is an Xlib Display*.
std::vector<MonitorArea> screenMonitors(void* display);

// The monitor whose size conversions are made for: the primary one, else the first.
// Nothing for an empty list.
const MonitorArea* primaryMonitor(const std::vector<MonitorArea>& monitors);

}  // namespace parlune::platform

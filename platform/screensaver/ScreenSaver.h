// Whether a screen saver runs: a window of the screen-saver class exists (the companion
// screen saver's, on any platform), or the X server's screen-saver extension says the
// saver is on.
#pragma once

namespace parlune::platform {

// The window class a running screen saver registers; the companion screen saver relies on it.
inline constexpr char kScreenSaverClass[] = "WindowsScreenSaverClass";

bool screenSaverRunning();

}  // namespace parlune::platform

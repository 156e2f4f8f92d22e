// Whether a screen saver runs: a window of the screen-saver class exists (the companion
// screen saver's, on any platform), or the X server's screen-saver extension says the
// saver is on.
#pragma once

namespace parlune::platform {

bool screenSaverRunning();

}  // namespace parlune::platform

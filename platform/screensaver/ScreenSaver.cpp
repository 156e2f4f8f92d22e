// The screen-saver check: the window directory first, then the X screen-saver
// extension on the display named by DISPLAY (asked afresh each time: it is rare).
#include "platform/screensaver/ScreenSaver.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

#include "platform/windows/Windows.h"

namespace parlune::platform {
namespace {

bool extensionSaysOn() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* dpy = XOpenDisplay(name);
    if (!dpy) return false;
    bool on = false;
    int eventBase = 0, errorBase = 0;
    if (XScreenSaverQueryExtension(dpy, &eventBase, &errorBase)) {
        if (XScreenSaverInfo* info = XScreenSaverAllocInfo()) {
            if (XScreenSaverQueryInfo(dpy, DefaultRootWindow(dpy), info)) on = info->state == ScreenSaverOn;
            XFree(info);
        }
    }
    XCloseDisplay(dpy);
    return on;
}

}  // namespace

bool screenSaverRunning() {
    if (FindWindow(kScreenSaverClass, nullptr) != 0) return true;
    return extensionSaysOn();
}

}  // namespace parlune::platform

// The screen-saver check: a window of the screen-saver class, and the X extension.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/screensaver/ScreenSaver.h"
#include "platform/windows/Windows.h"

namespace {

TEST(ScreenSaver, AWindowOfTheScreenSaverClassCounts) {
    // With DISPLAY unset, the X extension answers false without opening a display, so the result
    // depends on the window alone.
    unsetenv("DISPLAY");
    EXPECT_FALSE(parlune::platform::screenSaverRunning());
    WNDCLASS saverClass;
    saverClass.lpfnWndProc = DefWindowProc;
    saverClass.lpszClassName = "WindowsScreenSaverClass";
    RegisterClass(&saverClass);
    const HWND saver = CreateWindow("WindowsScreenSaverClass", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(saver, 0u);
    EXPECT_TRUE(parlune::platform::screenSaverRunning());
    DestroyWindow(saver);
    // Once the window is destroyed, FindWindow no longer finds the class.
    EXPECT_FALSE(parlune::platform::screenSaverRunning());
}

TEST(ScreenSaver, TheXServersSaverCounts) {
    const char* display = std::getenv("PARLUNE_TEST_DISPLAY");
    if (!display) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
    setenv("DISPLAY", display, 1);
    Display* dpy = XOpenDisplay(display);
    ASSERT_NE(dpy, nullptr);
    // XSync after each request makes the server apply it before screenSaverRunning asks on its
    // own, separate connection.
    XResetScreenSaver(dpy);
    XSync(dpy, False);
    EXPECT_FALSE(parlune::platform::screenSaverRunning());
    // Forcing the saver on must turn the answer to true; the reset afterwards leaves the display
    // as it was.
    XForceScreenSaver(dpy, ScreenSaverActive);
    XSync(dpy, False);
    EXPECT_TRUE(parlune::platform::screenSaverRunning());
    XForceScreenSaver(dpy, ScreenSaverReset);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    unsetenv("DISPLAY");
}

}  // namespace

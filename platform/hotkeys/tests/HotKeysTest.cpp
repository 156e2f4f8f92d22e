// Hot keys under Xvfb: grabs with and without the lock keys, keys held by another
// client, the keys that have no grab, and WM_HOTKEY to the registering window.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/hotkeys/HotKeys.h"
#include "tests/support/TestEnvironment.h"
#include "platform/windows/Windows.h"

namespace {

struct Pressed {
    int count = 0;
    WPARAM id = 0;
    LPARAM detail = 0;
};
Pressed pressed;

LRESULT recordHotKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) {
        ++pressed.count;
        pressed.id = wParam;
        pressed.detail = lParam;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class HotKeys : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("PARLUNE_TEST_DISPLAY");
        if (!display) GTEST_SKIP() << "PARLUNE_TEST_DISPLAY is not set";
        setenv("DISPLAY", display, 1);
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = recordHotKey;
        windowClass.lpszClassName = "HotKeyTarget";
        RegisterClass(&windowClass);
        window = CreateWindow("HotKeyTarget", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0u);
        typist = XOpenDisplay(display);
        ASSERT_NE(typist, nullptr);
        pressed = {};
    }
    void TearDown() override {
        if (typist) XCloseDisplay(typist);
        parlune::platform::closeHotKeys();
        if (window) DestroyWindow(window);
        unsetenv("DISPLAY");
    }

    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(typist, XKeysymToKeycode(typist, sym), down ? True : False, CurrentTime);
        XSync(typist, False);
    }
    void press(std::initializer_list<KeySym> modifiers, KeySym sym) {
        for (KeySym m : modifiers) key(m, true);
        key(sym, true);
        key(sym, false);
        for (KeySym m : modifiers) key(m, false);
    }
    // Runs the hot-key dispatch and the message loop until a press arrived or a second passed.
    void deliver(int expected) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (pressed.count < expected && std::chrono::steady_clock::now() < until) {
            parlune::platform::dispatchHotKeyEvents();
            MSG message;
            while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    HWND window = 0;
    Display* typist = nullptr;
};

TEST_F(HotKeys, APressReachesTheRegisteringWindowAlsoWithTheLocksOn) {
    ASSERT_TRUE(RegisterHotKey(window, 10001, MOD_CONTROL | MOD_ALT, 'K'));
    press({XK_Control_L, XK_Alt_L}, XK_k);
    deliver(1);
    ASSERT_EQ(pressed.count, 1);
    EXPECT_EQ(pressed.id, 10001u);
    EXPECT_EQ(pressed.detail, static_cast<LPARAM>((MOD_CONTROL | MOD_ALT) | ('K' << 16)));

    // Caps Lock on: still the hot key.
    press({}, XK_Caps_Lock);
    press({XK_Control_L, XK_Alt_L}, XK_k);
    press({}, XK_Caps_Lock);
    deliver(2);
    EXPECT_EQ(pressed.count, 2);

    // Other modifiers are another key.
    press({XK_Control_L}, XK_k);
    deliver(3);
    EXPECT_EQ(pressed.count, 2);
}

TEST_F(HotKeys, DigitsAndFunctionKeysAndUnsupportedKeys) {
    EXPECT_TRUE(RegisterHotKey(window, 1, MOD_SHIFT | MOD_CONTROL, '7'));
    EXPECT_TRUE(RegisterHotKey(window, 2, MOD_ALT | MOD_SHIFT, VK_F1 + 11));
    EXPECT_FALSE(RegisterHotKey(window, 3, MOD_ALT, 0x20));  // space: not a key the program offers
    EXPECT_FALSE(RegisterHotKey(window, 1, MOD_ALT, 'Q'));   // id in use
    EXPECT_FALSE(RegisterHotKey(window, 4, MOD_SHIFT | MOD_CONTROL, '7'));  // key in use
    EXPECT_EQ(parlune::test::logLinesWith("warning: The hot key Ctrl+Shift+7 is set for two actions").size(), 1u);
    press({XK_Alt_L, XK_Shift_L}, XK_F12);
    deliver(1);
    EXPECT_EQ(pressed.id, 2u);
    EXPECT_TRUE(UnregisterHotKey(window, 2));
    EXPECT_FALSE(UnregisterHotKey(window, 2));
    press({XK_Alt_L, XK_Shift_L}, XK_F12);
    deliver(2);
    EXPECT_EQ(pressed.count, 1);
}

TEST_F(HotKeys, AKeyHeldByAnotherClientFailsQuietly) {
    const KeyCode code = XKeysymToKeycode(typist, XK_j);
    XGrabKey(typist, code, ControlMask | Mod1Mask, DefaultRootWindow(typist), False, GrabModeAsync, GrabModeAsync);
    XSync(typist, False);
    EXPECT_FALSE(RegisterHotKey(window, 7, MOD_CONTROL | MOD_ALT, 'J'));
    // Quiet towards the user, but the log says which key, why, and what brings it back:
    // nothing here grabs it again by itself.
    EXPECT_EQ(parlune::test::logLinesWith(
                  "warning: The hot key Ctrl+Alt+J is held by another program, so it does nothing here; once that "
                  "program lets it go, the player takes it when it is started again or when the configuration "
                  "window opened from its tray icon is closed")
                  .size(),
              1u);
    // Nothing of the failed grab stays: once the other client lets go the key can be had.
    XUngrabKey(typist, code, ControlMask | Mod1Mask, DefaultRootWindow(typist));
    XSync(typist, False);
    EXPECT_TRUE(RegisterHotKey(window, 7, MOD_CONTROL | MOD_ALT, 'J'));
}

// A key event's X key code back to the virtual-key code whose grab it would hit.
TEST_F(HotKeys, KeyCodesNameTheVirtualKeysThatAreGrabbed) {
    const struct {
        KeySym sym;
        UINT key;
    } cases[] = {
        {XK_5, '5'},        {XK_a, 'A'},          {XK_z, 'Z'},          {XK_F1, VK_F1},
        {XK_F12, VK_F1 + 11}, {XK_Shift_L, VK_SHIFT}, {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
        {XK_space, 0},      {XK_BackSpace, 0},    {XK_KP_5, 0},
    };
    for (const auto& c : cases) {
        const KeyCode code = XKeysymToKeycode(typist, c.sym);
        if (code == 0) continue;  // not on this keyboard map
        EXPECT_EQ(VirtualKeyFromKeyCode(code), c.key) << XKeysymToString(c.sym);
    }
    EXPECT_EQ(VirtualKeyFromKeyCode(0), 0u);
    EXPECT_EQ(VirtualKeyFromKeyCode(256), 0u);
}

TEST(HotKeysWithoutDisplay, RegisteringFailsQuietly) {
    unsetenv("DISPLAY");
    parlune::platform::closeHotKeys();
    EXPECT_FALSE(RegisterHotKey(1, 1, MOD_ALT, 'A'));
    EXPECT_EQ(parlune::platform::hotKeyDescriptor(), -1);
    EXPECT_EQ(VirtualKeyFromKeyCode(38), 0u);
}

}  // namespace

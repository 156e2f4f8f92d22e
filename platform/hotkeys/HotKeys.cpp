// Global hot keys as passive key grabs on the X root window. The grab is made for the
// key with its modifiers and again with Caps Lock, Num Lock and both, so the locks do
// not stop a hot key. BadAccess (another client holds the key) is caught by a private
// error handler and undoes the partial grab.
#include "platform/hotkeys/HotKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct Grab {
    HWND window = 0;
    int id = 0;
    UINT modifiers = 0;
    UINT virtualKey = 0;
    KeyCode keycode = 0;
    unsigned int xModifiers = 0;
};

struct HotKeyConnection {
    std::unique_ptr<Display, DisplayCloser> display;
    std::vector<Grab> grabs;
};

HotKeyConnection& connection() {
    static HotKeyConnection state;
    return state;
}

Display* display() {
    auto& state = connection();
    if (!state.display) {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name) return nullptr;
        state.display.reset(XOpenDisplay(name));
    }
    return state.display.get();
}

// Set by the error handler while a grab is being checked.
bool grabFailed = false;
int recordGrabError(Display*, XErrorEvent* event) {
    if (event->error_code == BadAccess || event->error_code == BadValue || event->error_code == BadWindow)
        grabFailed = true;
    return 0;
}

KeySym keysymFor(UINT virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= VK_F1 && virtualKey <= VK_F16) return XK_F1 + (virtualKey - VK_F1);
    return NoSymbol;
}

// The inverse of keysymFor, with the modifier keys and the function keys beyond F16.
UINT virtualKeyFor(KeySym sym) {
    if (sym >= XK_0 && sym <= XK_9) return static_cast<UINT>('0' + (sym - XK_0));
    if (sym >= XK_a && sym <= XK_z) return static_cast<UINT>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<UINT>('A' + (sym - XK_A));
    if (sym >= XK_F1 && sym <= XK_F24) return static_cast<UINT>(VK_F1 + (sym - XK_F1));
    switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return VK_MENU;
    default:
        return 0;
    }
}

unsigned int xModifiersFor(UINT modifiers) {
    unsigned int mask = 0;
    if (modifiers & MOD_ALT) mask |= Mod1Mask;
    if (modifiers & MOD_CONTROL) mask |= ControlMask;
    if (modifiers & MOD_SHIFT) mask |= ShiftMask;
    return mask;
}

// The modifier bit that Num Lock sets on this display.
unsigned int numLockMask(Display* dpy) {
    unsigned int mask = 0;
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (!map) return 0;
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    for (int modifier = 0; modifier < 8 && numLock; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
}

std::vector<unsigned int> lockVariants(Display* dpy, unsigned int base) {
    const unsigned int num = numLockMask(dpy);
    std::vector<unsigned int> variants{base, base | LockMask};
    if (num && num != LockMask) {
        variants.push_back(base | num);
        variants.push_back(base | LockMask | num);
    }
    return variants;
}

// "Ctrl+Alt+Shift+J", "Alt+F12": the key as the user set it.
std::string keyText(UINT modifiers, UINT virtualKey) {
    std::string text;
    if (modifiers & MOD_CONTROL) text += "Ctrl+";
    if (modifiers & MOD_ALT) text += "Alt+";
    if (modifiers & MOD_SHIFT) text += "Shift+";
    if (virtualKey >= VK_F1 && virtualKey <= VK_F16) return text + "F" + std::to_string(virtualKey - VK_F1 + 1);
    return text + static_cast<char>(virtualKey);
}

void ungrab(Display* dpy, const Grab& grab) {
    const Window root = DefaultRootWindow(dpy);
    for (unsigned int mods : lockVariants(dpy, grab.xModifiers)) XUngrabKey(dpy, grab.keycode, mods, root);
}

}  // namespace

BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey) {
    Display* dpy = display();
    if (!dpy || !IsWindow(window)) return FALSE;
    auto& grabs = connection().grabs;
    const KeySym sym = keysymFor(virtualKey);
    if (sym == NoSymbol) return FALSE;
    const KeyCode keycode = XKeysymToKeycode(dpy, sym);
    if (!keycode) return FALSE;
    Grab grab{window, id, modifiers, virtualKey, keycode, xModifiersFor(modifiers)};
    for (const Grab& other : grabs) {
        if (other.window == window && other.id == id) return FALSE;
        if (other.keycode == keycode && other.xModifiers == grab.xModifiers) {
            parlune::log::warn("The hot key {} is set for two actions; only the first one has it",
                               keyText(modifiers, virtualKey));
            return FALSE;
        }
    }
    XSync(dpy, False);
    grabFailed = false;
    const auto previous = XSetErrorHandler(recordGrabError);
    const Window root = DefaultRootWindow(dpy);
    for (unsigned int mods : lockVariants(dpy, grab.xModifiers))
        XGrabKey(dpy, keycode, mods, root, False, GrabModeAsync, GrabModeAsync);
    XSync(dpy, False);
    const bool failed = grabFailed;
    if (failed) {
        // Undo whatever part of the grab succeeded; errors of the undo are ignored too.
        ungrab(dpy, grab);
        XSync(dpy, False);
    }
    XSetErrorHandler(previous);
    if (failed) {
        // The grab is not tried again by itself: the player asks for its keys when it
        // starts and when the configuration window it opened closes (it reloads then).
        parlune::log::warn("The hot key {} is held by another program, so it does nothing here; once that "
                           "program lets it go, the player takes it when it is started again or when the "
                           "configuration window opened from its tray icon is closed",
                           keyText(modifiers, virtualKey));
        return FALSE;
    }
    grabs.push_back(grab);
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id) {
    auto& grabs = connection().grabs;
    const auto found =
        std::find_if(grabs.begin(), grabs.end(), [&](const Grab& g) { return g.window == window && g.id == id; });
    if (found == grabs.end()) return FALSE;
    if (Display* dpy = connection().display.get()) {
        ungrab(dpy, *found);
        XFlush(dpy);
    }
    grabs.erase(found);
    return TRUE;
}

UINT VirtualKeyFromKeyCode(unsigned keyCode) {
    // X key codes lie in 8..255.
    if (keyCode < 8 || keyCode > 255) return 0;
    Display* dpy = display();
    if (!dpy) return 0;
    for (unsigned int level = 0; level < 2; ++level) {
        const KeySym sym = XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(keyCode), 0, level);
        if (const UINT key = virtualKeyFor(sym)) return key;
    }
    return 0;
}

namespace parlune::platform {

int hotKeyDescriptor() {
    Display* dpy = display();
    return dpy ? ConnectionNumber(dpy) : -1;
}

void dispatchHotKeyEvents() {
    Display* dpy = connection().display.get();
    if (!dpy) return;
    const unsigned int relevant = ShiftMask | ControlMask | Mod1Mask;
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        if (event.type != KeyPress) continue;
        const auto& key = event.xkey;
        for (const Grab& grab : connection().grabs) {
            if (grab.keycode == key.keycode && (key.state & relevant) == grab.xModifiers) {
                PostMessage(grab.window, WM_HOTKEY, static_cast<WPARAM>(grab.id),
                            static_cast<LPARAM>(grab.modifiers | (grab.virtualKey << 16)));
                break;
            }
        }
    }
}

void closeHotKeys() {
    auto& state = connection();
    if (state.display)
        for (const Grab& grab : state.grabs) ungrab(state.display.get(), grab);
    state.grabs.clear();
    state.display.reset();
}

}  // namespace parlune::platform

// The test display as a user sees and touches it, for tests that drive our real programs:
// the shown windows, the keyboard focus, keys and clicks through XTest. Every step waits for
// what it brings about (a window shown, a menu opened, the keyboard taken by the program)
// instead of for a fixed time, so a loaded machine makes a test slower, never wrong.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Xlib's connection type, without Xlib's macros (they clash with words our headers use).
struct _XDisplay;

namespace parlune::test {

// A mapped top-level window as the X server has it.
struct ShownWindow {
    unsigned long id = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    // Menus and tooltips bypass any window manager: Qt maps them override-redirect.
    bool overrideRedirect = false;
    // The last word of its _NET_WM_WINDOW_TYPE ("NORMAL", "DIALOG", "POPUP_MENU"...), if any.
    std::string type;
};

class DisplayDriver {
public:
    // A connection of its own to the display, or nothing when the display does not answer.
    // Keys and buttons an earlier program left down, and locks left on, are released first:
    // tests share the display one after another.
    static std::unique_ptr<DisplayDriver> open(const std::string& display);
    ~DisplayDriver();
    DisplayDriver(const DisplayDriver&) = delete;
    DisplayDriver& operator=(const DisplayDriver&) = delete;

    // The connection, for captures and protocols of the test's own (it is also where the
    // driver's events arrive, so read only events of your own windows from it).
    _XDisplay* connection() const;

    // --- What shows -----------------------------------------------------------------------
    // The viewable top-level windows, bottom to top.
    std::vector<ShownWindow> shownWindows();
    // The topmost shown window of that title other than other, or 0.
    unsigned long shownWindow(const std::string& title, unsigned long other = 0);
    bool windowShown(const std::string& title) { return shownWindow(title) != 0; }
    // Waits for such a window; 0 when none showed within limit.
    unsigned long waitForWindow(const std::string& title, std::chrono::milliseconds limit = std::chrono::seconds(20), unsigned long other = 0);
    // The shown menus: override-redirect windows that are not tooltips.
    std::vector<unsigned long> shownMenus();
    // The top-level window that holds the keyboard focus (0 when none does), and its title.
    unsigned long focusedWindow();
    std::string focusedWindowTitle();
    // The shown windows (title, place and size, override-redirect, type) and the focus: what
    // a failed step says was on the screen.
    std::string describeScreen();

    // --- The programs behind the windows ---------------------------------------------------
    // Whether the program that owns window has handled everything the server sent it so far:
    // it answers a ping (a window-manager protocol Qt implements) only from its event loop,
    // after the events before it. False when it does not answer within limit or the window
    // does not speak the protocol.
    bool caughtUp(unsigned long window, std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Gives the window the keyboard focus (there is no window manager to) and waits until its
    // program has taken it: keys pressed afterwards reach that window. Done again while the
    // focus moves away meanwhile (a program re-mapping the window, or activating another).
    bool activate(unsigned long window);

    // --- Keys and the pointer -------------------------------------------------------------
    // Presses and releases the key (an X keysym) with the held keys down meanwhile.
    void press(unsigned long keysym, std::initializer_list<unsigned long> held = {});
    // Types printable ASCII text, with Shift where the US keyboard needs it.
    void type(const std::string& text);
    // A left click at that point of the window (window coordinates), with the held keys down.
    void click(unsigned long window, int x, int y, std::initializer_list<unsigned long> held = {});
    // Presses a key that another program may have grabbed as its hot key, with the focus on
    // a window of the driver's own: true when a grab took it, false when it reached that
    // window (no program holds the key yet, so nothing came of the press).
    bool pressGrabbedKey(unsigned long keysym, std::initializer_list<unsigned long> held = {});

    // --- Steps of a user's session ----------------------------------------------------------
    // A command through the menu bar's access keys: Alt and the menu's letter, then each
    // item's key, each pressed once the menu it belongs to shows. With opens, the command's
    // dialog of that title is waited for and returned; without, the menus closing. Done again
    // from the start (after Escape closed what was open) when a menu or the dialog does not
    // show. 0 (or, without opens, false as 0) when it never worked.
    unsigned long menu(unsigned long window, unsigned long menuLetter, std::initializer_list<unsigned long> items,
                       const std::string& opens = {});
    // Closes the window of that title by keys, as a user answers a dialog: gives it the
    // keyboard, presses the keys (the last of which should close it) and waits for it to go
    // away; done again while it stays shown. Whether it went.
    bool closeWith(const std::string& title, const std::function<void()>& keys, unsigned long other = 0);
    // Answers the prompt of that title: the text typed over whatever it holds (nothing typed
    // when text is empty), then Return.
    bool answer(const std::string& title, const std::string& text, unsigned long other = 0);

private:
    struct Impl;
    explicit DisplayDriver(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Does a step up to tries times until what it brings about shows (each try waiting up to
// limit for it): for steps that are safe to repeat while they had no effect.
bool redoUntil(int tries, std::chrono::milliseconds limit, const std::function<void()>& step,
               const std::function<bool()>& shows);

}  // namespace parlune::test

// Running a real Qt program of ours on the tests' X display and driving it as a user
// would, through XTest: menus, dialogs, key presses, typed text, clicks, hot keys. The
// child gets the display, the X platform, and leak reports that leave out the system
// libraries' own (D-Bus and fontconfig keep caches for the life of a process).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"

// Xlib's connection type, without Xlib's macros (they clash with words our headers use).
struct _XDisplay;

namespace parlune::test {

// Starts program with args on display; extra environment entries ("NAME=value") win over
// the test's own. It runs in a process group of its own (with the programs it starts) and
// is killed when the test process dies. Returns the child's pid (0 when it could not start).
pid_t startGuiProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::string& display, const std::vector<std::string>& environment = {});

// Ends the program (unless the test has reaped it already) and everything it started that
// is still running in its group.
void stopGuiProgram(pid_t pid);

// The child's exit code once it has ended within the limit, -1 otherwise (or when a
// signal ended it); serve, when given, runs between looks (the test's own windows).
int waitForExit(pid_t pid, std::chrono::milliseconds limit, const std::function<void()>& serve = {});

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

// The display as a user sees and touches it: the shown windows, the keyboard focus, keys
// and clicks through XTest. Every step waits for what it brings about (a window shown, a
// menu opened, the keyboard taken by the program) instead of for a fixed time, so a loaded
// machine makes a test slower, never wrong. Opening one puts the display at rest: keys and
// buttons an earlier test left down (its program pressed one through XTest and something
// else released it, or nothing did) would repeat into the windows of this one, and a lock
// left on would change every letter.
class Typist {
public:
    // A connection of its own to the display, or nothing when the display does not answer.
    static std::unique_ptr<Typist> open(const std::string& display);
    ~Typist();
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // The connection, for captures and protocols of the test's own (it is also where the
    // typist's events arrive, so read only events of your own windows from it).
    _XDisplay* connection() const;

    // --- What shows -----------------------------------------------------------------------
    // The viewable top-level windows, bottom to top.
    std::vector<ShownWindow> shownWindows();
    // The topmost shown window of that title other than other, or 0.
    unsigned long shownWindow(const std::string& title, unsigned long other = 0);
    // Whether a top-level window with this exact title is mapped.
    bool windowShown(const std::string& title) { return shownWindow(title) != 0; }
    // Waits for such a window; 0 when none showed within limit.
    unsigned long waitForWindow(const std::string& title,
                                std::chrono::milliseconds limit = std::chrono::seconds(20), unsigned long other = 0);
    // The shown menus: override-redirect windows that are not tooltips.
    std::vector<unsigned long> shownMenus();
    // The title of the window that has the keyboard focus, or of its nearest named parent.
    std::string focusedWindowTitle();
    // That named window (0 when none has the focus), to tell two windows of one title apart.
    unsigned long focusedWindow();
    // The shown windows, bottom to top (title, place and size, type, override-redirect), and
    // the focus: what a failed test shows to say what was on the screen.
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
    // Presses and releases the key of the X keysym, with the modifier keysyms held.
    void press(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
    // Types the text (letters, digits, blanks and the US keyboard's punctuation).
    void type(const std::string& text);
    void movePointer(int x, int y);
    // A left click at that point of the window (window coordinates), with the held keys down.
    void click(unsigned long window, int x, int y, const std::vector<unsigned long>& modifiers = {});
    // Presses a key that another program may have grabbed as its hot key, with the focus on
    // a window of the typist's own: true when a grab took it, false when it reached that
    // window (no program holds the key yet, so nothing came of the press).
    bool pressGrabbedKey(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});

    // --- Steps of a user's session ----------------------------------------------------------
    // A command through the menu bar's access keys: Alt and the menu's letter, then each
    // item's key, each pressed once the menu it belongs to shows. With opens, the command's
    // dialog of that title is waited for and returned; without, the menus closing (1 then).
    // Done again from the start (after Escape closed what was open) when a menu or the
    // dialog does not show; 0 when it never worked.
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
    explicit Typist(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// Does a step up to tries times until what it brings about shows (each try waiting up to
// limit for it): for steps that are safe to repeat while they had no effect.
bool redoUntil(int tries, std::chrono::milliseconds limit, const std::function<void()>& step,
               const std::function<bool()>& shows);

}  // namespace parlune::test

// Running a real Qt program of ours on the tests' X display and driving it as a user
// would, through XTest: key presses, typed text, pointer movement. The child gets the
// display, the X platform, and leak reports that leave out the system libraries' own
// (D-Bus and fontconfig keep caches for the life of a process).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProgram.h"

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

// A connection that presses keys and moves the pointer on the display. Opening one lets go
// of every key still down on the display: a key left down by an earlier test (its program
// pressed it through XTest and something else released it, or nothing did) would repeat
// into the windows of this one.
class Typist {
public:
    static std::unique_ptr<Typist> open(const std::string& display);
    ~Typist();
    Typist(const Typist&) = delete;
    Typist& operator=(const Typist&) = delete;

    // Presses and releases the key of the X keysym, with the modifier keysyms held.
    void press(unsigned long keysym, const std::vector<unsigned long>& modifiers = {});
    // Types the text (letters, digits, blanks and the US keyboard's punctuation).
    void type(const std::string& text);
    void movePointer(int x, int y);
    // The title of the window that has the keyboard focus, or of its nearest named parent.
    std::string focusedWindowTitle();
    // That named window (0 when none has the focus), to tell two windows of one title apart.
    unsigned long focusedWindow();
    // Whether a top-level window with this exact title is mapped.
    bool windowShown(const std::string& title);
    // Gives the keyboard to the mapped top-level window of that title (there is no window
    // manager to); false when there is none.
    bool giveFocus(const std::string& title);
    // The mapped top-level windows, bottom to top (title, place, size), and the focus:
    // what a failed test shows to say what was on the screen.
    std::string describeScreen();

private:
    struct Impl;
    explicit Typist(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace parlune::test

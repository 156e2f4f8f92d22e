// A window of the test program standing in for a program that waits for commands (the
// player waiting for the configuration program): it records the key-down messages posted
// to it, each with its two parameters.
#pragma once

#include <utility>
#include <vector>

#include "platform/windows/Windows.h"

namespace parlune::test {

class WaitingWindow {
public:
    WaitingWindow();
    ~WaitingWindow();
    WaitingWindow(const WaitingWindow&) = delete;
    WaitingWindow& operator=(const WaitingWindow&) = delete;

    HWND handle() const { return m_window; }
    // Delivers what has been posted to this program, then gives the key-down messages this
    // window has had so far: first parameters (the commands), or both parameters.
    std::vector<WPARAM> commands();
    std::vector<std::pair<WPARAM, LPARAM>> keyDowns();

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window = 0;
};

}  // namespace parlune::test

// The stand-in window: one class for every instance, the messages kept per window.
#include "tests/support/WaitingWindow.h"

#include <map>

namespace parlune::test {
namespace {

constexpr char kClassName[] = "Parlune Test Waiting Window";

// Key-downs per window handle, shared by every instance, because the static window procedure gets
// only the handle.
std::map<HWND, std::vector<std::pair<WPARAM, LPARAM>>>& received() {
    static std::map<HWND, std::vector<std::pair<WPARAM, LPARAM>>> all;
    return all;
}

// Dispatches every message waiting in this thread's queue, so key-downs posted to the window reach
// procedure before they are read.
void deliverPosted() {
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
}

}  // namespace

WaitingWindow::WaitingWindow() {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = kClassName;
    RegisterClass(&windowClass);   // already registered by an earlier window: fine
    m_window = CreateWindow(kClassName, "Waiting Player", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    received()[m_window].clear();
}

WaitingWindow::~WaitingWindow() {
    DestroyWindow(m_window);
    // The entry goes with the window, so a later window given the same handle starts with no
    // messages.
    received().erase(m_window);
}

LRESULT WaitingWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) received()[window].emplace_back(wParam, lParam);
    return DefWindowProc(window, message, wParam, lParam);
}

std::vector<std::pair<WPARAM, LPARAM>> WaitingWindow::keyDowns() {
    deliverPosted();
    return received()[m_window];
}

std::vector<WPARAM> WaitingWindow::commands() {
    std::vector<WPARAM> firsts;
    // Only each message's first parameter, in the order the messages arrived.
    for (const auto& [wParam, lParam] : keyDowns()) firsts.push_back(wParam);
    return firsts;
}

}  // namespace parlune::test

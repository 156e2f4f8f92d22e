// A stand-in for the desktop's icon list: the window tree "Progman" > "SHELLDLL_DefView"
// > "SysListView32" made in the test program, whose list records every message it gets.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"

namespace parlune::test {

struct ListMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const ListMessage&) const = default;
};

class StandInDesktop {
public:
    // full false leaves out the list view (the chain then ends at the view).
    explicit StandInDesktop(bool full = true) {
        registerClass(kDesktopShellClass);
        registerClass(kDesktopViewClass);
        registerClass(kDesktopListClass);
        shell = make(kDesktopShellClass, kDesktopShellTitle, 0);
        view = make(kDesktopViewClass, "", shell);
        if (full) list = make(kDesktopListClass, "", view);
        listHandle() = list;
        received().clear();
        strays().clear();
    }
    ~StandInDesktop() {
        if (shell) DestroyWindow(shell);
        listHandle() = 0;
        received().clear();
        strays().clear();
    }
    StandInDesktop(const StandInDesktop&) = delete;
    StandInDesktop& operator=(const StandInDesktop&) = delete;

    // Messages the list view got, in order (other windows' messages are not kept).
    static std::vector<ListMessage>& received() {
        static std::vector<ListMessage> messages;
        return messages;
    }
    // List-view messages that reached any other window of this program's stand-ins.
    static std::vector<ListMessage>& strays() {
        static std::vector<ListMessage> messages;
        return messages;
    }

    HWND shell = 0, view = 0, list = 0;

private:
    static LRESULT listProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= LVM_FIRST && message < LVM_FIRST + 0x100) {
            (window == listHandle() ? received() : strays()).push_back({message, wParam, lParam});
            return 1;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
    static HWND& listHandle() {
        static HWND handle = 0;
        return handle;
    }
    static void registerClass(const char* name) {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = listProc;
        windowClass.lpszClassName = name;
        RegisterClass(&windowClass);  // 0 when already registered: fine
    }
    static HWND make(const char* className, const char* title, HWND parent) {
        const HWND window = CreateWindow(className, title, parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, parent,
                                         0, 0, nullptr);
        EXPECT_NE(window, 0u) << className;
        return window;
    }
};

}  // namespace parlune::test

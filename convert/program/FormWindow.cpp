// Registering and creating the form's hidden window.
#include "convert/program/FormWindow.h"

#include <string>

#include "toolkit/sysutils/Exceptions.h"

namespace {

LRESULT formWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

FormWindow::FormWindow(const char* className, const char* caption, int left, int top, int width, int height) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = formWindowProc;
    windowClass.lpszClassName = className;
    // A class left from an earlier form of this program is as good as a new one.
    if (RegisterClass(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw Exception(std::string("Cannot register the window class ") + className);
    // Border style none and not visible: a plain hidden popup.
    m_handle = CreateWindow(className, caption, WS_POPUP, left, top, width, height, 0, 0, 0, nullptr);
    if (m_handle == 0) throw Exception("Error creating window");
}

FormWindow::~FormWindow() {
    if (m_handle != 0) DestroyWindow(m_handle);
}

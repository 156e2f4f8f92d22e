// The converter form's own window: hidden and top-level. The player looks for a window
// with the converter's title (parlune::names::kConverterTitle) to learn that a conversion
// is running, so it must exist before the request is read and until the process ends.
#pragma once

#include "platform/windows/Windows.h"

class FormWindow {
public:
    // Registers the form's window class and creates the window; raises when it cannot.
    FormWindow(const char* className, const char* caption, int left, int top, int width, int height);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    HWND Handle() const { return m_handle; }

private:
    HWND m_handle = 0;
};

// A second program for the cross-process tests of windows and messages.
//   serve <class> <title> <log>  make a hidden window, write every WM_USER+1 parameter to
//                                <log> (one line each), answer WM_USER+50 with twice its
//                                parameter, raise on WM_USER+51, end on WM_CLOSE
//   post <window> <count>        post WM_USER+1 with 0..count-1 and WM_USER+2, then end
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/windows/Windows.h"

namespace {

FILE* logFile = nullptr;

LRESULT serveProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_USER + 1:
        std::fprintf(logFile, "%lu\n", static_cast<unsigned long>(wParam));
        std::fflush(logFile);
        return 0;
    case WM_USER + 50:
        return static_cast<LRESULT>(wParam * 2);
    case WM_USER + 51:
        throw std::runtime_error("the peer's handler fails");
    case WM_DESTROY:
        PostQuitMessage(7);
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

int serve(const char* className, const char* title, const char* logPath) {
    logFile = std::fopen(logPath, "w");
    if (!logFile) return 2;
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = serveProc;
    windowClass.lpszClassName = className;
    if (!RegisterClass(&windowClass)) return 3;
    if (!CreateWindow(className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      0, 0, 0, nullptr))
        return 4;
    MSG message;
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    std::fclose(logFile);
    return static_cast<int>(message.wParam);
}

int post(HWND window, unsigned long count) {
    unsigned long delivered = 0;
    for (unsigned long i = 0; i < count; ++i) delivered += PostMessage(window, WM_USER + 1, i, 0) ? 1 : 0;
    PostMessage(window, WM_USER + 2, delivered, 0);
    return delivered == count ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 5) return serve(argv[2], argv[3], argv[4]);
    if (mode == "post" && argc == 4)
        return post(static_cast<HWND>(std::strtoul(argv[2], nullptr, 10)), std::strtoul(argv[3], nullptr, 10));
    std::fprintf(stderr, "usage: window_peer serve <class> <title> <log> | post <window> <count>\n");
    return 64;
}

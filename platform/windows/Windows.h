// Windows, messages and timers: window classes and handles, the window directory shared
// by every Parlune program under one data root, posted and sent messages, the message
// loop and timers. No GUI library here; a Qt program serves the same queue through the
// adapter in platform/qt, which takes over the loop through setLoopHost.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

using HWND = std::uint32_t;  // positive 31-bit numbers; 0 names no window
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using HMENU = std::uintptr_t;
using HINSTANCE = std::uintptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// C libraries (libjpeg, GLib) define TRUE and FALSE as macros of the same values. Included
// after one of them, the macros stand; included before, their own definitions, guarded by
// #ifndef, take over from here on. Either order compiles and means the same.
#ifndef FALSE
inline constexpr BOOL FALSE = 0;
#endif
#ifndef TRUE
inline constexpr BOOL TRUE = 1;
#endif

// Message numbers.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_USER = 0x0400;

// Window styles and placement (kept for the callers; nothing is drawn by this layer).
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Window data slot for the object behind a window.
inline constexpr int GWLP_USERDATA = -21;

// Last-error codes this layer sets (the registry header has the file codes).
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_TIMEOUT = 1460;

struct POINT {
    long x = 0;
    long y = 0;
};

struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// What WM_CREATE carries in its second parameter (a pointer to this record).
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0, cx = 0, y = 0, x = 0;
    DWORD style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

DWORD GetLastError();
void SetLastError(DWORD code);

// Classes are per program, as on the original platform; names match without regard to
// letter case. Returns a non-zero atom, or 0 when the class exists or is malformed.
UINT RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(const char* className, HINSTANCE instance);

// Creates a window of a class this program registered. WM_CREATE is delivered to the
// window procedure inside the call (a result of -1 refuses the window: 0 is returned).
// The window is entered in the window directory before WM_CREATE, so other programs
// find it from then on. Nothing is shown: windows of this layer are never visible.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param);
// WM_DESTROY to the window, then its children are destroyed; only a window of this
// program can be destroyed (FALSE for others and for unknown handles).
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Look-ups across every program under the data root; hidden windows included. Class and
// title match without regard to letter case; a null string matches any. FindWindow sees
// top-level windows; FindWindowEx the children of parent (0: top-level windows) after
// the child `after` in creation order.
HWND FindWindow(const char* className, const char* windowName);
HWND FindWindowEx(HWND parent, HWND after, const char* className, const char* windowName);
BOOL IsWindow(HWND window);
// Copies at most maxCount - 1 bytes of the title and a terminating zero; returns the
// number of bytes copied (0 for an unknown window).
int GetWindowText(HWND window, char* buffer, int maxCount);
BOOL SetWindowText(HWND window, const char* text);
BOOL ShowWindow(HWND window, int command);
BOOL SetForegroundWindow(HWND window);
LPARAM SetWindowLongPtr(HWND window, int index, LPARAM value);
LPARAM GetWindowLongPtr(HWND window, int index);

// Queues the message for the window's program and returns at once. A window of another
// program gets it as one datagram on that program's socket; 0, an unknown window and a
// program that has died give FALSE and nothing is delivered.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure and returns its result: directly for a window of this
// program, by request and reply for another program's (posted messages that arrive
// meanwhile stay queued; sent ones are served). A missing or dead window, or one whose
// program does not answer within five seconds, gives 0 and no effect.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// The message loop. GetMessage waits for the next message and returns 0 for WM_QUIT;
// PeekMessage never waits. A filter window of 0 takes messages for every window.
BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);

// Timers: WM_TIMER through the loop when the queue has nothing else. A window timer
// with the id of a running one replaces it. A timer without a window gets a fresh id,
// which is returned. Returns 0 when the window is not one of this program's.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc);
BOOL KillTimer(HWND window, UINT_PTR id);

namespace parlune::platform {

// A timer whose tick calls a function on the program's loop (what the class library's
// timer component runs on). The function may stop or restart its own timer.
UINT_PTR startCallbackTimer(UINT elapseMs, std::function<void()> onTick);
void stopCallbackTimer(UINT_PTR id);

// The body of the message loop a GUI library runs instead of ours: takes what has
// arrived on the socket, fires due timers and dispatches the queued messages, for at
// most a short slice (the wake descriptor then stays readable for the rest). Returns
// the exit code once the quit message was taken, and otherwise nothing.
std::optional<int> pumpMessages();
// How long until the next timer is due (nothing when no timer runs).
std::optional<std::chrono::milliseconds> nextTimerDue();
// Descriptors that become readable when pumpMessages has work: the program's message
// socket and a wake-up descriptor for posts, timers and quits made inside the program.
int messageSocketDescriptor();
int wakeDescriptor();

// The loop that runs the program: the plain one (GetMessage and DispatchMessage) unless
// a GUI library installed its own. ProcessMessages, the conversion wait and modal
// dialogs go through it.
class LoopHost {
public:
    virtual ~LoopHost() = default;
    // Handles everything pending without waiting.
    virtual void processPending() = 0;
    // Runs until the quit message; returns its exit code.
    virtual int run() = 0;
};
LoopHost& loopHost();
// Installs a host (nullptr: the plain loop again). The caller keeps it alive.
void setLoopHost(LoopHost* host);

// Replaceable system calls, so a test can make the Nth call fail (production code
// never changes them).
struct WindowsSeams {
    // Sends one datagram on a connected socket; returns what send(2) returns.
    long (*sendDatagram)(int socket, const void* data, unsigned long size);
};
WindowsSeams& windowsSeams();

}  // namespace parlune::platform

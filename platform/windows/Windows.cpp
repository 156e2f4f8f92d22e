// The window and message calls, over the program's session and the shared window
// directory.
#include "platform/windows/Windows.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sys/socket.h>

#include "platform/text/AsciiCase.h"
#include "platform/windows/Session.h"

using parlune::platform::detail::Session;
using parlune::platform::detail::WindowEntry;
using parlune::platform::detail::WindowRecord;

namespace {

// Each thread keeps its own code, so a failure on one thread never overwrites another's. It
// changes only where SetLastError is called, so a call that succeeds leaves the previous code in
// place.
thread_local DWORD lastError = 0;

// A null pattern matches any text. Otherwise the test is asciiSameText against the stored class
// name or title.
bool matches(const char* wanted, const std::string& actual) {
    return wanted == nullptr || parlune::platform::asciiSameText(wanted, actual);
}

// Handle 0 is refused before the disk is touched. The directory lookup can sweep a dead owner's
// files on the way, so even this read may unlink entries.
std::optional<WindowEntry> liveEntry(HWND window) {
    Session* session = Session::current();
    if (!session || window == 0) return std::nullopt;
    return session->directory().lookup(window);
}

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

// With no session (shutdown) or no class name, 0 comes back without touching the last error. Only
// a name that registerClass refuses sets ERROR_CLASS_ALREADY_EXISTS.
UINT RegisterClass(const WNDCLASS* windowClass) {
    Session* session = Session::current();
    if (!session || !windowClass || !windowClass->lpszClassName) return 0;
    if (!session->registerClass(windowClass->lpszClassName, windowClass->lpfnWndProc)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return 0xC000;  // an atom; callers only test it for 0
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    Session* session = Session::current();
    return session && className && session->unregisterClass(className) ? TRUE : FALSE;
}

// The steps run in order: the class is checked, then the parent (which may be this program's or a
// live window of another), then the record gets its handle, and only then does WM_CREATE run.
// Geometry, menu, instance and the other style bits only pass through the CREATESTRUCT; of the
// style, only WS_VISIBLE is kept.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    Session* session = Session::current();
    if (!session || !className) return 0;
    const auto* windowClass = session->findClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return 0;
    }
    if (parent != 0 && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WindowRecord record;
    record.parent = parent;
    record.className = className;
    record.title = windowName ? windowName : "";
    record.procedure = windowClass->second;
    record.visible = (style & WS_VISIBLE) != 0;
    const HWND handle = session->addWindow(std::move(record));
    if (handle == 0) return 0;

    // The CREATESTRUCT lives on this stack, so a procedure that keeps lpCreateParams or the
    // struct's address must not use it after WM_CREATE returns.
    CREATESTRUCT create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    const LRESULT result = session->window(handle)->procedure(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create));
    if (!session->window(handle)) return 0;  // destroyed inside its own WM_CREATE
    // A WM_CREATE result of -1 refuses the window. DestroyWindow then sends WM_DESTROY and removes
    // any children it already made, and the caller gets 0.
    if (result == -1) {
        DestroyWindow(handle);
        return 0;
    }
    return handle;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

// Only this program's windows can be destroyed; a handle from the directory alone fails here. The
// destroying flag is set before WM_DESTROY so that nested calls during teardown see the window as
// gone: a second DestroyWindow fails, PostMessage refuses it and IsWindow reports FALSE.
BOOL DestroyWindow(HWND window) {
    Session* session = Session::current();
    if (!session) return FALSE;
    WindowRecord* record = session->window(window);
    if (!record || record->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    record->destroying = true;
    const WNDPROC procedure = record->procedure;
    if (procedure) procedure(window, WM_DESTROY, 0, 0);
    // Children get their own WM_DESTROY after the parent's and are removed depth first. childrenOf
    // returns a copy, so forgetting windows while walking it does not disturb the loop.
    for (HWND child : session->childrenOf(window)) DestroyWindow(child);
    session->forgetWindow(window);
    return TRUE;
}

// Only three messages get a default. WM_CLOSE destroys the window and WM_QUERYENDSESSION agrees to
// end. WM_SETTEXT reports TRUE even when SetWindowText refuses a window of another program. Every
// other message yields 0.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_SETTEXT:
        SetWindowText(window, reinterpret_cast<const char*>(lParam));
        return TRUE;
    default:
        return 0;
    }
}

// liveWindows comes sorted by handle, so "after" resumes a search. With matching windows 0x10010
// and 0x10012, after=0 finds 0x10010 and after=0x10010 finds 0x10012. Parent 0 restricts the
// search to top-level windows. Each call rescans the directory.
HWND FindWindowEx(HWND parent, HWND after, const char* className, const char* windowName) {
    Session* session = Session::current();
    if (!session) return 0;
    for (const WindowEntry& entry : session->directory().liveWindows()) {
        if (entry.parent != parent || entry.handle <= after) continue;
        if (matches(className, entry.className) && matches(windowName, entry.title)) return entry.handle;
    }
    return 0;
}

HWND FindWindow(const char* className, const char* windowName) { return FindWindowEx(0, 0, className, windowName); }

// The local record is asked first, so a window of ours that is being destroyed is FALSE even while
// its directory entry still exists.
BOOL IsWindow(HWND window) {
    Session* session = Session::current();
    if (!session || window == 0) return FALSE;
    if (WindowRecord* record = session->window(window)) return record->destroying ? FALSE : TRUE;
    return liveEntry(window) ? TRUE : FALSE;
}

// The buffer is emptied first, so every failure leaves an empty string. The copy keeps room for
// the terminator: the title "Notes" with maxCount 4 gives "Not" and returns 3.
int GetWindowText(HWND window, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    buffer[0] = '\0';
    Session* session = Session::current();
    if (!session) return 0;
    std::string title;
    if (WindowRecord* record = session->window(window)) title = record->title;
    else if (const auto entry = liveEntry(window)) title = entry->title;
    else return 0;
    const auto count = std::min<std::size_t>(title.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, title.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

BOOL SetWindowText(HWND window, const char* text) {
    Session* session = Session::current();
    if (!session) return FALSE;
    WindowRecord* record = session->window(window);
    if (!record) return FALSE;  // another program's title is its own business
    record->title = text ? text : "";
    // Republishing rewrites the directory entry, so other programs' FindWindow sees the new title.
    session->publishWindow(*record);
    return TRUE;
}

// This records visibility only. Every command except SW_HIDE counts as shown, and the result is
// the visibility before the call.
BOOL ShowWindow(HWND window, int command) {
    Session* session = Session::current();
    WindowRecord* record = session ? session->window(window) : nullptr;
    if (!record) return FALSE;
    const bool wasVisible = record->visible;
    record->visible = command != SW_HIDE;
    return wasVisible ? TRUE : FALSE;
}

// Success here means only that the handle names a live window; nothing else changes.
BOOL SetForegroundWindow(HWND window) { return IsWindow(window); }

// GWLP_USERDATA is the only index kept. The old value is returned; any other index, or an unknown
// window, gives 0.
LPARAM SetWindowLongPtr(HWND window, int index, LPARAM value) {
    Session* session = Session::current();
    WindowRecord* record = session ? session->window(window) : nullptr;
    if (!record || index != GWLP_USERDATA) return 0;
    return std::exchange(record->userData, value);
}

LPARAM GetWindowLongPtr(HWND window, int index) {
    Session* session = Session::current();
    WindowRecord* record = session ? session->window(window) : nullptr;
    return record && index == GWLP_USERDATA ? record->userData : 0;
}

// A window of this program is queued locally; any other handle is resolved through the directory
// and sent over its owner's socket. Only an unknown handle sets ERROR_INVALID_WINDOW_HANDLE; a
// failed postRemote returns FALSE and leaves the last error as it was.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Session* session = Session::current();
    if (!session || window == 0) return FALSE;
    if (WindowRecord* record = session->window(window)) {
        if (record->destroying) return FALSE;
        MSG queued{};
        queued.hwnd = window;
        queued.message = message;
        queued.wParam = wParam;
        queued.lParam = lParam;
        session->postLocal(queued);
        return TRUE;
    }
    const auto entry = session->directory().lookup(window);
    if (!entry) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return session->postRemote(*entry, message, wParam, lParam) ? TRUE : FALSE;
}

// For a window of ours the procedure runs at once on this thread, with no destroying check. An
// unknown handle returns 0, which looks the same as a procedure that answered 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Session* session = Session::current();
    if (!session || window == 0) return 0;
    if (WindowRecord* record = session->window(window))
        return record->procedure ? record->procedure(window, message, wParam, lParam) : 0;
    const auto entry = session->directory().lookup(window);
    if (!entry) return 0;
    return session->sendRemote(*entry, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    if (Session* session = Session::current()) session->postQuit(exitCode);
}

BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
    Session* session = Session::current();
    if (!session || !message) return FALSE;
    return session->peek(message, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// With no session or no MSG the result is -1. Otherwise peek and waitForWork alternate until a
// message comes; the wait ends no later than the next due timer, so timers fire while the queue is
// empty. WM_QUIT yields FALSE.
BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    Session* session = Session::current();
    if (!session || !message) return -1;
    while (!session->peek(message, window, filterMin, filterMax, true)) session->waitForWork();
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) {
    return FALSE;  // no keyboard reaches these windows: there is nothing to translate
}

LRESULT DispatchMessage(const MSG* message) {
    Session* session = Session::current();
    if (!session || !message) return 0;
    // An exception must not unwind through the loop that called us (Qt's among them):
    // the handler's failure is logged (and reported) and the loop goes on with the next
    // message.
    LRESULT result = 0;
    parlune::log::guarded("A window's message handler", [&] { result = session->dispatch(*message); });
    return result;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC timerProc) {
    Session* session = Session::current();
    return session ? session->setTimer(window, id, elapseMs, timerProc, nullptr) : 0;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    Session* session = Session::current();
    return session && session->killTimer(window, id) ? TRUE : FALSE;
}

namespace parlune::platform {
namespace {

// MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE. MSG_DONTWAIT never
// blocks: a full buffer gives -1 with EAGAIN.
long sendOnSocket(int socket, const void* data, unsigned long size) {
    return static_cast<long>(::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT));
}

// PlainLoop is the loop used while no host is installed.
class PlainLoop final : public LoopHost {
public:
    void processPending() override {
        MSG message;
        // Messages are served until the queue is empty, except that WM_QUIT stops the serving
        // early.
        while (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Left for the loop that runs the program, which ends on it.
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    int run() override {
        MSG message;
        BOOL got;
        // A result of -1 ends the loop with exit code 0. The exit code otherwise comes from
        // WM_QUIT's wParam.
        while ((got = GetMessage(&message, 0, 0, 0)) != FALSE) {
            if (got == -1) return 0;
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        return static_cast<int>(message.wParam);
    }
};

PlainLoop plainLoop;
// The installed host is not owned here; setLoopHost(nullptr) returns to plainLoop.
LoopHost* installedHost = nullptr;

}  // namespace

// The seams are built on first call with sendOnSocket as the send function. They are returned by
// reference, so a caller can replace it for every later send.
WindowsSeams& windowsSeams() {
    static WindowsSeams seams{&sendOnSocket};
    return seams;
}

// Window 0 and id 0 let the session choose the id. The result is 0 on failure, which is why
// stopCallbackTimer ignores id 0.
UINT_PTR startCallbackTimer(UINT elapseMs, std::function<void()> onTick) {
    Session* session = Session::current();
    if (!session || !onTick) return 0;
    return session->setTimer(0, 0, elapseMs, nullptr, std::make_shared<std::function<void()>>(std::move(onTick)));
}

void stopCallbackTimer(UINT_PTR id) {
    if (Session* session = Session::current(); session && id != 0) session->killTimer(0, id);
}

std::optional<int> pumpMessages() {
    Session* session = Session::current();
    if (!session) return std::nullopt;
    // The wake is cleared before serving, so anything arriving during the pump, including the wake
    // at 742, makes the descriptor readable again.
    session->clearWake();
    // A timer whose handler takes longer than its period is due again as soon as it
    // returns: serving until the queue is empty would then never hand back, and the GUI
    // library's own events (the signals that end the program, the tray, the X
    // connection) would starve. After a slice the loop is woken again for the rest,
    // once those have had their turn.
    constexpr auto kSlice = std::chrono::milliseconds(50);
    const auto start = std::chrono::steady_clock::now();
    MSG message;
    // With handlers of 30 ms each, the first leaves 30 ms elapsed and the loop goes on. The second
    // brings it to 60 ms, past the slice, so wake is called and the pump returns with messages
    // still queued.
    while (session->peek(&message, 0, 0, 0, true)) {
        if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
        DispatchMessage(&message);
        if (std::chrono::steady_clock::now() - start >= kSlice) {
            session->wake();
            break;
        }
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> nextTimerDue() {
    Session* session = Session::current();
    return session ? session->nextTimerDue() : std::nullopt;
}

// -1 stands for no descriptor once the session is gone.
int messageSocketDescriptor() {
    Session* session = Session::current();
    return session ? session->socketDescriptor() : -1;
}

int wakeDescriptor() {
    Session* session = Session::current();
    return session ? session->wakeDescriptor() : -1;
}

LoopHost& loopHost() { return installedHost ? *installedHost : plainLoop; }
void setLoopHost(LoopHost* host) { installedHost = host; }

}  // namespace parlune::platform

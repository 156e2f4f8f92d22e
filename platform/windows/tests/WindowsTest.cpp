// Windows, messages and timers inside one program: creation and destruction, look-ups,
// the queue's order, sent messages, the quit message and timers.
#include <algorithm>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/windows/Windows.h"
#include "tests/support/TestEnvironment.h"

namespace {

// One record per message that reached recordingProc past its special cases; tests compare these
// records to check which window got what, and in what order.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
};
// Shared by every test: SetUp empties it, and tests empty it again after their own set-up so that
// the creation messages do not count.
std::vector<Seen> seen;
// Set by the procedure on WM_CREATE, so a test can check the handle existed inside CreateWindow
// even when the creation is then refused.
HWND handleDuringCreate = 0;
std::string titleDuringCreate;

// On WM_CREATE it keeps the handle and CREATESTRUCT title, and returns -1 for a window whose text
// already reads "refuse", which makes CreateWindow fail. WM_USER + 7 answers wParam + 1 without a
// record, so sending 41 gives 42. WM_USER + 9 throws with wParam in the text. Every other message
// is recorded and then handed to DefWindowProc, which is how a posted WM_CLOSE ends in
// destruction.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        handleDuringCreate = window;
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // An absent CREATESTRUCT or name gives an empty title rather than building a string from
        // null.
        titleDuringCreate = create && create->lpszName ? create->lpszName : "";
        char buffer[64];
        // Reading the text back from the window, not from CREATESTRUCT, checks that the title is
        // already set while WM_CREATE runs.
        GetWindowText(window, buffer, sizeof buffer);
        if (std::string(buffer) == "refuse") return -1;
    }
    if (message == WM_USER + 7) return static_cast<LRESULT>(wParam + 1);
    if (message == WM_USER + 9) throw std::runtime_error("the handler's fault " + std::to_string(wParam));
    // Recorded before DefWindowProc runs, so messages the default procedure causes are recorded
    // after this one.
    seen.push_back({window, message, wParam});
    return DefWindowProc(window, message, wParam, lParam);
}

// Registers on every call and ignores the result; a repeated name only fails with
// ERROR_CLASS_ALREADY_EXISTS, so make can call it for each window.
void registerOnce(const char* name) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = recordingProc;
    windowClass.lpszClassName = name;
    RegisterClass(&windowClass);
}

// Parent 0 gives a top-level window; the result is 0 when the class's procedure refuses WM_CREATE.
HWND make(const char* title, HWND parent = 0, const char* className = "Recorder") {
    registerOnce(className);
    return CreateWindow(className, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, parent, 0, 0, nullptr);
}

// Runs the loop until nothing is left to do (timers aside).
void drain() {
    // A WM_QUIT taken here is removed from the queue and ends the drain without being dispatched.
    MSG message;
    while (PeekMessage(&message, 0, 0, 0, PM_REMOVE) && message.message != WM_QUIT) DispatchMessage(&message);
}

// The wParams of the WM_USER + 1 messages this window got, in arrival order.
std::vector<WPARAM> userParameters(HWND window) {
    std::vector<WPARAM> found;
    for (const auto& s : seen)
        if (s.window == window && s.message == WM_USER + 1) found.push_back(s.wParam);
    return found;
}

class WindowsTest : public testing::Test {
protected:
    void SetUp() override { seen.clear(); }
};

// Class names compare without case, so "TWICE" collides with "Twice"; a class without a procedure
// is refused, and an unknown class gives no window.
TEST_F(WindowsTest, ClassRegistersOnceWhateverTheCase) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = recordingProc;
    windowClass.lpszClassName = "Twice";
    EXPECT_NE(RegisterClass(&windowClass), 0u);
    windowClass.lpszClassName = "TWICE";
    EXPECT_EQ(RegisterClass(&windowClass), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    windowClass.lpfnWndProc = nullptr;
    windowClass.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClass(&windowClass), 0u);
    EXPECT_EQ(CreateWindow("Unregistered", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr), 0u);
}

TEST_F(WindowsTest, CreateDeliversCreateInsideTheCallAndHandlesAreFresh) {
    const HWND first = make("first");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(handleDuringCreate, first);
    EXPECT_EQ(titleDuringCreate, "first");
    EXPECT_EQ(seen.at(0).message, WM_CREATE);
    const HWND second = make("second");
    // Handles grow with each creation and stay within 31 bits.
    EXPECT_GT(second, first);
    EXPECT_LE(second, 0x7FFFFFFFu);
    EXPECT_TRUE(IsWindow(first));
    DestroyWindow(first);
    DestroyWindow(second);
    EXPECT_GT(make("third"), second);  // a destroyed window's handle is not given out again
}

// The procedure saw a handle during WM_CREATE, yet after the refusal that handle is no window and
// no look-up finds it.
TEST_F(WindowsTest, CreateRefusedByTheProcedureGivesNoWindow) {
    EXPECT_EQ(make("refuse"), 0u);
    EXPECT_FALSE(IsWindow(handleDuringCreate));
    EXPECT_EQ(FindWindow("Recorder", "refuse"), 0u);
}

TEST_F(WindowsTest, DestroySendsDestroyAndTakesTheChildren) {
    const HWND parent = make("parent");
    const HWND child = make("child", parent);
    // Emptied after creation so that only the destruction's messages are counted.
    seen.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    // Exactly two records: the parent's WM_DESTROY comes before the child's, and a second
    // DestroyWindow of the same handle fails.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].window, parent);
    EXPECT_EQ(seen[0].message, WM_DESTROY);
    EXPECT_EQ(seen[1].window, child);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(DestroyWindow(parent));
}

// A null class or title matches any; the title must match whole (a prefix finds nothing), the
// look-up follows SetWindowText, and windows never shown are still found.
TEST_F(WindowsTest, FindWindowMatchesClassAndTitleWithoutCaseAndSeesHiddenWindows) {
    const HWND window = make("Parlune Image Manipulator", 0, "Finder");
    EXPECT_EQ(FindWindow("Finder", "Parlune Image Manipulator"), window);
    EXPECT_EQ(FindWindow(nullptr, "parlune image manipulator"), window);
    EXPECT_EQ(FindWindow("FINDER", nullptr), window);
    EXPECT_EQ(FindWindow("Finder", "Parlune Image"), 0u);
    EXPECT_EQ(FindWindow("Other", nullptr), 0u);
    SetWindowText(window, "Renamed");
    EXPECT_EQ(FindWindow(nullptr, "Renamed"), window);
    EXPECT_EQ(FindWindow(nullptr, "Parlune Image Manipulator"), 0u);
    DestroyWindow(window);
    EXPECT_EQ(FindWindow(nullptr, "Renamed"), 0u);
}

TEST_F(WindowsTest, FindWindowExWalksChildrenInCreationOrder) {
    const HWND desktop = make("Program Manager", 0, "Progman");
    const HWND view = make("", desktop, "SHELLDLL_DefView");
    const HWND list1 = make("", view, "SysListView32");
    const HWND list2 = make("", view, "SysListView32");
    EXPECT_EQ(FindWindow("Progman", "Program Manager"), desktop);
    // FindWindow sees only top-level windows; children are reached through FindWindowEx, whose
    // second argument is the child after which the search starts.
    EXPECT_EQ(FindWindow("SHELLDLL_DefView", nullptr), 0u);  // not a top-level window
    // An empty title matches a window whose title is empty, whereas null matches any title.
    EXPECT_EQ(FindWindowEx(desktop, 0, "SHELLDLL_DefView", ""), view);
    EXPECT_EQ(FindWindowEx(view, 0, "SysListView32", nullptr), list1);
    EXPECT_EQ(FindWindowEx(view, list1, "SysListView32", nullptr), list2);
    EXPECT_EQ(FindWindowEx(view, list2, "SysListView32", nullptr), 0u);
    EXPECT_EQ(FindWindowEx(view, 0, "Internet Explorer_Server", ""), 0u);
    DestroyWindow(desktop);
    // Destroying the top window took its descendants with it, so the view's children are gone.
    EXPECT_EQ(FindWindowEx(view, 0, nullptr, nullptr), 0u);
}

TEST_F(WindowsTest, WindowTextIsCutToTheBuffer) {
    const HWND window = make("Parlune Player");
    char buffer[8];
    // An 8-byte buffer holds 7 characters and the terminator; a count of 1 leaves room only for
    // the terminator and returns 0.
    EXPECT_EQ(GetWindowText(window, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Parlune");
    EXPECT_EQ(GetWindowText(window, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetWindowText(0, buffer, sizeof buffer), 0);
    DestroyWindow(window);
}

TEST_F(WindowsTest, PostedMessagesArriveInOrderThroughTheLoop) {
    const HWND window = make("queue");
    seen.clear();
    for (WPARAM i = 0; i < 50; ++i) EXPECT_TRUE(PostMessage(window, WM_USER + 1, i, 0));
    // Posting only queues: nothing reaches the procedure until the loop dispatches it.
    EXPECT_TRUE(seen.empty());  // nothing runs before the loop takes it
    drain();
    const auto got = userParameters(window);
    ASSERT_EQ(got.size(), 50u);
    for (WPARAM i = 0; i < 50; ++i) EXPECT_EQ(got[i], i);
    DestroyWindow(window);
}

TEST_F(WindowsTest, PostsToNoWindowOrAGoneWindowAreDropped) {
    EXPECT_FALSE(PostMessage(0, WM_KEYDOWN, 40, 0));
    // A handle that names no window is refused just as 0 is.
    EXPECT_FALSE(PostMessage(0x7FFFFFF0, WM_KEYDOWN, 40, 0));
    const HWND window = make("gone");
    EXPECT_TRUE(PostMessage(window, WM_USER + 1, 1, 0));
    DestroyWindow(window);
    seen.clear();
    drain();  // the message queued before the window went is not delivered
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(PostMessage(window, WM_USER + 1, 2, 0));
}

TEST_F(WindowsTest, SendMessageCallsTheProcedureAtOnce) {
    const HWND window = make("send");
    EXPECT_EQ(SendMessage(window, WM_USER + 7, 41, 0), 42);
    // Sending to no window or to an unknown handle calls nothing and returns 0.
    EXPECT_EQ(SendMessage(0, WM_USER + 7, 41, 0), 0);
    EXPECT_EQ(SendMessage(0x7FFFFFF0, WM_USER + 7, 41, 0), 0);
    DestroyWindow(window);
}

TEST_F(WindowsTest, QuitComesAfterThePostsBeforeIt) {
    const HWND window = make("quit");
    seen.clear();
    PostMessage(window, WM_USER + 1, 1, 0);
    PostQuitMessage(3);
    PostMessage(window, WM_USER + 1, 2, 0);
    MSG message;
    int dispatched = 0;
    while (GetMessage(&message, 0, 0, 0)) {
        DispatchMessage(&message);
        ++dispatched;
    }
    // Two dispatches mean even the post made after PostQuitMessage is delivered first: the quit
    // comes only once no posted message is left, and it carries the exit code 3 in wParam.
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    DestroyWindow(window);
}

TEST_F(WindowsTest, CloseDestroysThroughTheDefaultProcedure) {
    const HWND window = make("close");
    // The procedure passes WM_CLOSE to DefWindowProc, which destroys the window.
    PostMessage(window, WM_CLOSE, 0, 0);
    drain();
    EXPECT_FALSE(IsWindow(window));
}

// Runs the loop until the predicate holds or two seconds pass.
template <typename Predicate>
bool loopUntil(Predicate done) {
    // Polls the queue; when the queue is empty it sleeps until the next timer is due, but never
    // longer than 5 ms, so the predicate and the deadline are checked often.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    MSG message;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
        else {
            const auto wait = parlune::platform::nextTimerDue().value_or(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::min(wait, std::chrono::milliseconds(5)));
        }
    }
    return true;
}

TEST_F(WindowsTest, SetTimerWithTheSameIdReplacesTheTimer) {
    const HWND window = make("timer");
    // The first timer would fire only after a minute, so two ticks within the two-second wait show
    // that the 20 ms setting replaced it.
    EXPECT_EQ(SetTimer(window, 10001, 60000, nullptr), 10001u);
    EXPECT_EQ(SetTimer(window, 10001, 20, nullptr), 10001u);  // replaces: now every 20 ms
    seen.clear();
    // Counts the WM_TIMER records for timer 10001 in seen.
    auto ticks = [&] {
        int n = 0;
        for (const auto& s : seen) n += s.message == WM_TIMER && s.wParam == 10001 ? 1 : 0;
        return n;
    };
    EXPECT_TRUE(loopUntil([&] { return ticks() >= 2; }));
    EXPECT_TRUE(KillTimer(window, 10001));
    EXPECT_FALSE(KillTimer(window, 10001));  // there was one timer, not two
    seen.clear();
    // Three intervals of the old 20 ms timer pass before the drain, so any surviving timer would
    // have ticked.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    drain();
    EXPECT_EQ(ticks(), 0);
    DestroyWindow(window);
}

TEST_F(WindowsTest, TimersGoWithTheirWindowAndNeedOne) {
    const HWND window = make("timer owner");
    SetTimer(window, 1, 10, nullptr);
    DestroyWindow(window);
    // Destroying a window removes its timers; a destroyed or unknown window cannot get a new one.
    EXPECT_FALSE(KillTimer(window, 1));
    EXPECT_EQ(SetTimer(window, 1, 10, nullptr), 0u);
    EXPECT_EQ(SetTimer(0x7FFFFFF0, 1, 10, nullptr), 0u);
}

TEST_F(WindowsTest, CallbackTimerMayStopItselfInItsTick) {
    int ticks = 0;
    UINT_PTR id = 0;
    // The lambda reads id by reference; ticks run only from the loop inside loopUntil, so id is
    // assigned before the first tick can read it.
    id = parlune::platform::startCallbackTimer(10, [&] {
        ++ticks;
        parlune::platform::stopCallbackTimer(id);
    });
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(loopUntil([&] { return ticks == 1; }));
    // Four 10 ms intervals later, a count still at 1 shows that stopping the timer inside its own
    // tick took effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    drain();
    EXPECT_EQ(ticks, 1);
}

// A handler's exception must not unwind through the loop (Qt's among them): it is
// logged, and the loop goes on with the next message and the next timer tick.
TEST_F(WindowsTest, AHandlersExceptionIsLoggedAndTheLoopGoesOn) {
    const HWND window = make("faulty");
    seen.clear();
    PostMessage(window, WM_USER + 1, 1, 0);
    PostMessage(window, WM_USER + 9, 7, 0);
    PostMessage(window, WM_USER + 1, 2, 0);
    EXPECT_NO_THROW(drain());
    // The throwing message sits between the two others, and both still arrive.
    EXPECT_EQ(userParameters(window), (std::vector<WPARAM>{1, 2}));
    const auto lines = parlune::test::logLinesWith("the handler's fault 7");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("error: A window's message handler failed: the handler's fault 7"),
              std::string::npos) << lines[0];
    DestroyWindow(window);

    int ticks = 0;
    const UINT_PTR timer = parlune::platform::startCallbackTimer(10, [&] {
        ++ticks;
        throw std::runtime_error("a timer's fault");
    });
    // A tick that throws does not stop its timer: at least two ticks run and each is logged.
    EXPECT_TRUE(loopUntil([&] { return ticks >= 2; }));
    parlune::platform::stopCallbackTimer(timer);
    EXPECT_GE(parlune::test::logLinesWith("a timer's fault").size(), 2u);
}

TEST_F(WindowsTest, WindowlessTimersGetDistinctIds) {
    // Window 0 with id 0 asks for a fresh id; each call gets a distinct non-zero one, and each can
    // be killed once.
    const UINT_PTR a = SetTimer(0, 0, 1000, nullptr);
    const UINT_PTR b = SetTimer(0, 0, 1000, nullptr);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(KillTimer(0, a));
    EXPECT_TRUE(KillTimer(0, b));
}

TEST_F(WindowsTest, PlainLoopHostServesPendingMessagesAndLeavesTheQuit) {
    const HWND window = make("host");
    seen.clear();
    PostMessage(window, WM_USER + 1, 5, 0);
    PostQuitMessage(0);
    // processPending serves the posted message but leaves the queued quit, which run then takes at
    // once and returns its code 0.
    parlune::platform::loopHost().processPending();
    EXPECT_EQ(userParameters(window), std::vector<WPARAM>{5});
    EXPECT_EQ(parlune::platform::loopHost().run(), 0);  // the quit is still there for the loop
    DestroyWindow(window);
}

TEST_F(WindowsTest, UserDataSlotHoldsTheCallersValue) {
    const HWND window = make("data");
    // A new window's slot starts at 0, which SetWindowLongPtr returns as the previous value.
    EXPECT_EQ(SetWindowLongPtr(window, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 1234);
    DestroyWindow(window);
}

}  // namespace

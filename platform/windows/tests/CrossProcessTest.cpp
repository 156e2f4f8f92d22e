// Windows and messages between programs: a real second program (window_peer) serves a
// hidden window or posts to ours.
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "platform/windows/Windows.h"
#include "tests/support/TestEnvironment.h"

// Handed to posix_spawn so the peer starts with this test program's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Runs window_peer as a child process; the destructor kills and reaps a child still running, so a
// failed assertion leaves no stray peer behind.
class Child {
public:
    // argv points into `program` and into `arguments`, which is held by value, so its strings may
    // be handed out as char*; both outlive the posix_spawn call. When the spawn fails the pid
    // stays -1.
    explicit Child(std::vector<std::string> arguments) {
        // Built into the same folder as this test program.
        const auto program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "window_peer").string();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
    }
    // Only a child not yet reaped by wait or killHard is signalled.
    ~Child() {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return m_pid; }
    // Exit code, or -1 when it did not end within the time.
    int wait(std::chrono::milliseconds limit = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }
    // The blocking waitpid makes sure the process is gone before the test looks at the window
    // directory.
    void killHard() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_reaped = true;
    }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// The peer's window appears only some time after the spawn, so FindWindow is retried for up to ten
// seconds; 0 means it never showed up.
HWND waitForWindow(const char* className, const char* title) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const HWND found = FindWindow(className, title)) return found;
        std::this_thread::sleep_for(5ms);
    }
    return 0;
}

// Reads whitespace-separated numbers until the first one that does not parse; a missing file gives
// an empty list.
std::vector<unsigned long> readLog(const std::filesystem::path& path) {
    std::vector<unsigned long> values;
    std::ifstream in(path);
    for (unsigned long v; in >> v;) values.push_back(v);
    return values;
}

// The peer logs each WM_USER+1 parameter as it is served, so the log holding 0 to 299 in order,
// with WM_CLOSE coming last, shows that posts from one sender keep their order.
TEST(CrossProcess, PostsReachAnotherProgramsWindowInOrder) {
    const auto log = parlune::test::freshFolder("order") / "log";
    Child peer({"serve", "Parlune Player", "Parlune Player", log.string()});
    const HWND window = waitForWindow("Parlune Player", "Parlune Player");
    ASSERT_NE(window, 0u);
    for (WPARAM i = 0; i < 300; ++i) ASSERT_TRUE(PostMessage(window, WM_USER + 1, i, 0)) << i;
    ASSERT_TRUE(PostMessage(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(peer.wait(), 7);  // the peer's WM_DESTROY quits with 7
    const auto got = readLog(log);
    ASSERT_EQ(got.size(), 300u);
    for (unsigned long i = 0; i < 300; ++i) EXPECT_EQ(got[i], i);
    // The peer has exited, so its window no longer shows up in the look-up.
    EXPECT_EQ(FindWindow("Parlune Player", nullptr), 0u);  // destroyed with the window
}

TEST(CrossProcess, SendMessageGetsTheOtherProgramsAnswer) {
    const auto log = parlune::test::freshFolder("send") / "log";
    Child peer({"serve", "SendPeer", "", log.string()});
    const HWND window = waitForWindow("SendPeer", nullptr);
    ASSERT_NE(window, 0u);
    EXPECT_EQ(SendMessage(window, WM_USER + 50, 21, 0), 42);
    char title[16] = "x";
    // The peer was started with an empty title, so nothing is copied and only the terminating zero
    // overwrites "x".
    EXPECT_EQ(GetWindowText(window, title, sizeof title), 0);
    EXPECT_STREQ(title, "");

    // A handler that raises: the sender gets 0 at once, the other program logs it and
    // goes on serving.
    const auto before = std::chrono::steady_clock::now();
    // The peer's handler throws; the call must return 0 well before the five-second reply limit,
    // and the next send shows the peer still serves.
    EXPECT_EQ(SendMessage(window, WM_USER + 51, 0, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(4));
    EXPECT_EQ(SendMessage(window, WM_USER + 50, 4, 0), 8);
    EXPECT_EQ(parlune::test::logLinesWith("failed: the peer's handler fails").size(), 1u);

    PostMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(peer.wait(), 7);
    // After the peer has exited, a send to its old handle has no effect and gives 0.
    EXPECT_EQ(SendMessage(window, WM_USER + 50, 21, 0), 0);  // gone: no effect
}

TEST(CrossProcess, AKilledProgramsHiddenWindowVanishesAndPostsToItAreDropped) {
    const auto log = parlune::test::freshFolder("killed") / "log";
    Child peer({"serve", "Hidden", "Parlune Image Manipulator", log.string()});
    const HWND window = waitForWindow(nullptr, "Parlune Image Manipulator");
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(IsWindow(window));
    peer.killHard();
    // Checked right after the kill: the killed program's window must be gone from both look-ups at
    // once.
    EXPECT_EQ(FindWindow(nullptr, "Parlune Image Manipulator"), 0u);
    EXPECT_FALSE(IsWindow(window));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PostMessage(window, WM_KEYDOWN, 40, 0));
    EXPECT_EQ(SendMessage(window, WM_KEYDOWN, 40, 0), 0);
    // Neither call may wait on the dead program's socket.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(CrossProcess, APostToAProgramThatDiedBeforeTheSweepIsDropped) {
    // Here a post is the first call after the death: the entry is still on disk, the
    // owner's lock is free, so the post is dropped and the entry swept away.
    const auto log = parlune::test::freshFolder("stale") / "log";
    Child peer({"serve", "Stale", "", log.string()});
    const HWND window = waitForWindow("Stale", nullptr);
    ASSERT_NE(window, 0u);
    peer.killHard();
    const auto start = std::chrono::steady_clock::now();
    // Each of the twenty posts fails, and all of them together take under a second.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(PostMessage(window, WM_USER + 1, 1, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// Our own window, fed by another program while this one runs its loop.
std::vector<WPARAM> received;
// Globals because a window procedure is a plain function pointer and carries no state of its own.
bool peerDone = false;
LRESULT receiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) received.push_back(wParam);
    else if (message == WM_USER + 2) peerDone = true;
    return DefWindowProc(window, message, wParam, lParam);
}

// Each test passes its own class name, since registering a name that already exists fails.
HWND makeReceiver(const char* className) {
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = receiverProc;
    windowClass.lpszClassName = className;
    RegisterClass(&windowClass);
    return CreateWindow(className, "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

// Polls with PeekMessage, sleeping 1 ms when the queue is empty. The peer's WM_USER+2 comes last,
// so once it is dispatched every delivered WM_USER+1 has been as well.
bool runLoopUntilPeerDone(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    MSG message;
    while (!peerDone && std::chrono::steady_clock::now() < deadline) {
        if (PeekMessage(&message, 0, 0, 0, PM_REMOVE)) DispatchMessage(&message);
        else std::this_thread::sleep_for(1ms);
    }
    return peerDone;
}

TEST(CrossProcess, AnotherProgramsPostsReachOurLoopInOrder) {
    received.clear();
    peerDone = false;
    const HWND window = makeReceiver("Receiver");
    // The handle travels as decimal text; the peer reads it back with strtoul.
    Child peer({"post", std::to_string(window), "500"});
    EXPECT_TRUE(runLoopUntilPeerDone(10s));
    EXPECT_EQ(peer.wait(), 0);
    ASSERT_EQ(received.size(), 500u);
    for (WPARAM i = 0; i < 500; ++i) EXPECT_EQ(received[i], i);
    DestroyWindow(window);
}

TEST(CrossProcess, ABusyReceiverMakesPostsFailButNeverBlockForLong) {
    // Nobody runs this program's loop while the peer posts: once its socket queue is
    // full a post waits a moment for room and then is dropped with FALSE.
    received.clear();
    peerDone = false;
    const HWND window = makeReceiver("Busy");
    const auto start = std::chrono::steady_clock::now();
    Child peer({"post", std::to_string(window), "40"});
    const int code = peer.wait(30s);
    // The peer exits with 1 when fewer posts were delivered than it made.
    EXPECT_EQ(code, 1);  // some posts were refused
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    // The peer's final WM_USER+2 may itself have been refused, so either the flag or some received
    // posts count.
    EXPECT_TRUE(runLoopUntilPeerDone(100ms) || !received.empty());
    // Refused posts leave gaps, but what did arrive must still be strictly increasing.
    for (std::size_t i = 1; i < received.size(); ++i) EXPECT_LT(received[i - 1], received[i]);
    DestroyWindow(window);
}

TEST(CrossProcess, AFailedSendDropsThatPostOnly) {
    const auto log = parlune::test::freshFolder("seam") / "log";
    Child peer({"serve", "SeamPeer", "", log.string()});
    const HWND window = waitForWindow("SeamPeer", nullptr);
    ASSERT_NE(window, 0u);
    // Static because the lambda below must convert to a plain function pointer and so cannot
    // capture.
    static int calls = 0;
    calls = 0;
    auto& seams = parlune::platform::windowsSeams();
    const auto original = seams.sendDatagram;
    // The third send fails as if the socket were closed; every other call does a real non-blocking
    // send.
    seams.sendDatagram = [](int socket, const void* data, unsigned long size) -> long {
        if (++calls == 3) {
            errno = EPIPE;
            return -1;
        }
        return ::send(socket, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    };
    // Only post number 2, the third send, may report FALSE.
    for (WPARAM i = 0; i < 5; ++i) EXPECT_EQ(PostMessage(window, WM_USER + 1, i, 0), i == 2 ? FALSE : TRUE) << i;
    // Restored before WM_CLOSE so that the close is delivered and the peer ends.
    seams.sendDatagram = original;
    PostMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(peer.wait(), 7);
    // Only the post whose send failed is missing; the ones after it still arrive.
    EXPECT_EQ(readLog(log), (std::vector<unsigned long>{0, 1, 3, 4}));
}

}  // namespace

// The state one program keeps for its windows and messages: its identity under the data
// root (a token, the lock that proves it alive, its message socket), its window classes
// and windows, the message queue, the timers and the quit request.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/un.h>

#include "platform/descriptors/FileDescriptor.h"
#include "platform/windows/WindowDirectory.h"
#include "platform/windows/Windows.h"
#include "platform/windows/Wire.h"

namespace parlune::platform::detail {

using Clock = std::chrono::steady_clock;

struct WindowRecord {
    HWND handle = 0;
    HWND parent = 0;
    std::string className;
    std::string title;
    WNDPROC procedure = nullptr;
    LPARAM userData = 0;
    bool visible = false;
    bool destroying = false;
};

struct TimerRecord {
    HWND window = 0;
    UINT_PTR id = 0;
    std::chrono::milliseconds interval{0};
    Clock::time_point due;
    TIMERPROC procedure = nullptr;
    std::shared_ptr<std::function<void()>> callback;  // shared: a tick may stop its own timer
};

class Session {
public:
    // The program's session, made on first use. Null once the program is shutting down
    // (static destruction), so late calls from other objects fail quietly.
    static Session* current();

    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& token() const { return m_token; }
    WindowDirectory& directory() { return m_directory; }

    // Classes and windows of this program.
    bool registerClass(const std::string& name, WNDPROC procedure);
    bool unregisterClass(const std::string& name);
    const std::pair<const std::string, WNDPROC>* findClass(const std::string& name) const;
    WindowRecord* window(HWND handle);
    HWND addWindow(WindowRecord record);
    void publishWindow(const WindowRecord& record);
    void forgetWindow(HWND handle);
    std::vector<HWND> childrenOf(HWND parent) const;

    // The queue.
    void postLocal(const MSG& message);
    void postQuit(int exitCode);
    bool peek(MSG* message, HWND filter, UINT filterMin, UINT filterMax, bool remove);
    // Waits until something may have arrived, at most until the next timer is due.
    void waitForWork();
    std::optional<std::chrono::milliseconds> nextTimerDue() const;
    LRESULT dispatch(const MSG& message);

    // Timers.
    UINT_PTR setTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC procedure,
                      std::shared_ptr<std::function<void()>> callback);
    bool killTimer(HWND window, UINT_PTR id);

    // Other programs.
    bool postRemote(const WindowEntry& target, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT sendRemote(const WindowEntry& target, UINT message, WPARAM wParam, LPARAM lParam);
    // Takes everything waiting on the socket: posts are queued, sent messages served.
    void drainSocket();
    void clearWake();
    // Makes the wake descriptor readable: the loop comes back for what is still queued.
    void wake();

    int socketDescriptor() const { return m_socket.get(); }
    int wakeDescriptor() const { return m_wake.get(); }

private:
    void servePacket(const Packet& packet);
    bool sendPacket(const std::string& socketName, const Packet& packet);
    bool socketAddress(const std::string& socketName, sockaddr_un& address, unsigned& length) const;

    std::string m_token;
    WindowDirectory m_directory;
    FileDescriptor m_lock;
    FileDescriptor m_socketFolder;
    FileDescriptor m_socket;
    FileDescriptor m_wake;
    std::map<std::string, WNDPROC> m_classes;  // keys upper-cased
    std::map<HWND, WindowRecord> m_windows;
    std::deque<MSG> m_queue;
    std::optional<int> m_quit;
    std::vector<TimerRecord> m_timers;
    UINT_PTR m_nextFreeTimerId = 1;
    std::uint64_t m_nextSerial = 1;
};

}  // namespace parlune::platform::detail

// One program's windows, queue, timers and socket. Posts between programs are datagrams
// on a Unix socket in the private run folder; posts within the program go straight onto
// the queue and wake the loop through an eventfd.
#include "platform/windows/Session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/log/Log.h"
#include "platform/root/DataRoot.h"
#include "platform/text/AsciiCase.h"

namespace parlune::platform::detail {
namespace {

// A post to a program whose queue is full waits this long for room, then is dropped:
// a post never blocks its sender for longer.
constexpr int kPostRoomWaitMs = 100;
// A sent message whose program does not answer in this time gives 0.
constexpr auto kSendReplyTimeout = std::chrono::seconds(5);
// Shortest timer interval: setTimer raises any smaller elapse, 0 included, to this.
constexpr UINT kMinTimerMs = 10;

// Set first thing in the destructor, so Session::current gives null to any caller that runs after
// the static session has started to go.
bool sessionGone = false;

// Names this program's socket and lock file as pid, a dash and 16 hex digits; if getrandom does
// not fill all 8 bytes, two 32-bit random_device draws are joined instead.
std::string makeToken() {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        random = std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(random));
    return std::to_string(::getpid()) + "-" + hex;
}

// Milliseconds since Clock's epoch cut to 32 bits, so the value wraps round like a tick count.
DWORD tickNow() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Both bounds 0 means no filter; otherwise the range is inclusive, so (WM_TIMER, WM_TIMER,
// WM_TIMER) matches and (WM_TIMER, 0, 0) matches too.
bool inRange(UINT message, UINT low, UINT high) {
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

}  // namespace

// The session is a function-local static built on first call; after its destruction callers get
// null instead of a destroyed object.
Session* Session::current() {
    if (sessionGone) return nullptr;
    static Session session;
    return sessionGone ? nullptr : &session;
}

// Failures here throw nothing: a descriptor that could not be opened stays invalid and each user
// checks valid() before touching it, and a failed bind is ignored.
Session::Session() : m_token(makeToken()), m_directory(runtimeFolder()) {
    const auto run = m_directory.runFolder();
    std::error_code ec;
    std::filesystem::create_directories(run / "sockets", ec);
    // The lock proves this program alive to every reader of the directory; the kernel
    // releases it when the process ends, also by SIGKILL.
    m_lock.reset(::open((run / "procs" / (m_token + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (m_lock.valid()) ::flock(m_lock.get(), LOCK_EX);
    // Kept open only so socketAddress can name the sockets folder by its descriptor when the full
    // path is too long.
    m_socketFolder.reset(::open((run / "sockets").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    m_socket.reset(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    unsigned length = 0;
    if (m_socket.valid() && socketAddress(m_token, address, length))
        ::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&address), length);
    m_wake.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
}

// Every window this program still holds is withdrawn from the shared directory, then the socket
// and lock files named by the token are unlinked.
Session::~Session() {
    sessionGone = true;
    for (const auto& [handle, record] : m_windows) m_directory.remove(handle);
    const auto run = m_directory.runFolder();
    ::unlink((run / "sockets" / m_token).c_str());
    ::unlink((run / "procs" / (m_token + ".lock")).c_str());
}

// Returns false when even the short /proc/self/fd form does not fit sun_path; the length counts
// the terminating NUL, so a 22-character path gives offsetof(sun_path) + 23.
bool Session::socketAddress(const std::string& socketName, sockaddr_un& address, unsigned& length) const {
    address = {};
    address.sun_family = AF_UNIX;
    std::string path = (m_directory.runFolder() / "sockets" / socketName).string();
    // A deep data root can make the path longer than a socket address holds; the open
    // folder descriptor names the same folder in a few bytes.
    if (path.size() >= sizeof address.sun_path && m_socketFolder.valid())
        path = "/proc/self/fd/" + std::to_string(m_socketFolder.get()) + "/" + socketName;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    length = static_cast<unsigned>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return true;
}

// Class names are keyed in ASCII upper case, so "MenuOwner" and "MENUOWNER" are one class; an
// empty name, a null procedure or a name already taken is refused.
bool Session::registerClass(const std::string& name, WNDPROC procedure) {
    const auto key = asciiUpper(name);
    if (name.empty() || procedure == nullptr || m_classes.contains(key)) return false;
    m_classes.emplace(key, procedure);
    return true;
}

bool Session::unregisterClass(const std::string& name) { return m_classes.erase(asciiUpper(name)) > 0; }

// The pointer goes into the class map and stays valid until that class is unregistered.
const std::pair<const std::string, WNDPROC>* Session::findClass(const std::string& name) const {
    const auto it = m_classes.find(asciiUpper(name));
    return it == m_classes.end() ? nullptr : &*it;
}

// The pointer goes into the window map and stays valid until that window is forgotten.
WindowRecord* Session::window(HWND handle) {
    const auto it = m_windows.find(handle);
    return it == m_windows.end() ? nullptr : &it->second;
}

// The handle comes from the shared directory, so no two programs hand out the same one; 0 means
// none was free and nothing is added.
HWND Session::addWindow(WindowRecord record) {
    record.handle = m_directory.allocateHandle();
    if (record.handle == 0) return 0;
    const HWND handle = record.handle;
    m_windows.emplace(handle, std::move(record));
    // Published only after insertion, so the directory never lists a window this session cannot
    // find.
    publishWindow(m_windows.at(handle));
    return handle;
}

void Session::publishWindow(const WindowRecord& record) {
    WindowEntry entry;
    entry.handle = record.handle;
    entry.parent = record.parent;
    entry.pid = ::getpid();
    entry.ownerToken = m_token;
    entry.className = record.className;
    entry.title = record.title;
    m_directory.publish(entry);
}

// Removes the window's timers as well; messages already queued for it stay and are dropped by
// dispatch when no record is found.
void Session::forgetWindow(HWND handle) {
    m_windows.erase(handle);
    m_directory.remove(handle);
    std::erase_if(m_timers, [handle](const TimerRecord& t) { return t.window == handle; });
}

// A linear scan over every window, giving direct children only.
std::vector<HWND> Session::childrenOf(HWND parent) const {
    std::vector<HWND> children;
    for (const auto& [handle, record] : m_windows)
        if (record.parent == parent) children.push_back(handle);
    return children;
}

// Adds 1 to the eventfd counter, which makes it readable and returns waitForWork from poll.
void Session::wake() {
    const std::uint64_t one = 1;
    if (m_wake.valid()) [[maybe_unused]] auto n = ::write(m_wake.get(), &one, sizeof one);
}

// One read sets the counter back to zero however many wakes came before it.
void Session::clearWake() {
    std::uint64_t count = 0;
    if (m_wake.valid()) [[maybe_unused]] auto n = ::read(m_wake.get(), &count, sizeof count);
}

void Session::postLocal(const MSG& message) {
    m_queue.push_back(message);
    wake();
}

// The quit code is kept apart from the queue and given out only when no queued message matches; a
// second postQuit before it is taken replaces the code.
void Session::postQuit(int exitCode) {
    m_quit = exitCode;
    wake();
}

// Order of delivery: the socket is drained first so remote posts join the queue, then the first
// matching queued message, then WM_QUIT, then the earliest due timer. Timer ticks are never queued
// but made here on each peek.
bool Session::peek(MSG* message, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
    drainSocket();
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [&](const MSG& m) {
        return (filter == 0 || m.hwnd == filter) && inRange(m.message, filterMin, filterMax);
    });
    if (it != m_queue.end()) {
        *message = *it;
        if (remove) m_queue.erase(it);
        return true;
    }
    if (m_quit) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(*m_quit);
        message->time = tickNow();
        // A peek without remove leaves the quit pending for the next call.
        if (remove) m_quit.reset();
        return true;
    }
    // Timers come last, when nothing else waits, as the original platform does.
    if (!inRange(WM_TIMER, filterMin, filterMax)) return false;
    const auto now = Clock::now();
    TimerRecord* due = nullptr;
    for (auto& timer : m_timers)
        if (timer.due <= now && (filter == 0 || timer.window == filter) && (!due || timer.due < due->due)) due = &timer;
    if (!due) return false;
    *message = MSG{};
    message->hwnd = due->window;
    message->message = WM_TIMER;
    message->wParam = due->id;
    // lParam carries the timer's procedure, and dispatch checks it for nonzero to send a window's
    // tick to that procedure rather than the window's.
    message->lParam = static_cast<LPARAM>(reinterpret_cast<std::uintptr_t>(due->procedure));
    message->time = tickNow();
    // The next due counts from now, not from the old due: a 100 ms timer peeked 350 ms late ticks
    // once and is next due 100 ms later.
    if (remove) due->due = now + due->interval;  // ticks missed while busy fold into one
    return true;
}

std::optional<std::chrono::milliseconds> Session::nextTimerDue() const {
    if (m_timers.empty()) return std::nullopt;
    auto earliest = m_timers.front().due;
    for (const auto& timer : m_timers) earliest = std::min(earliest, timer.due);
    // Rounded up, so a timer due in 0.2 ms gives 1 ms instead of a zero timeout that would spin;
    // one already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(earliest - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

void Session::waitForWork() {
    pollfd fds[2] = {{m_socket.get(), POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
    const auto due = nextTimerDue();
    // Capped at 2^30 ms so the value fits an int; with no timers -1 waits for the socket or a
    // wake.
    const int timeout = due ? static_cast<int>(std::min<long long>(due->count(), 1 << 30)) : -1;
    // Only the eventfd is cleared here; datagrams stay on the socket for drainSocket at the next
    // peek.
    if (::poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) clearWake();
}

// A windowless tick goes to its callback if it has one, else to its TIMERPROC; a window's tick
// with a procedure goes there; everything else goes to the window's own procedure.
LRESULT Session::dispatch(const MSG& message) {
    if (message.message == WM_TIMER) {
        if (message.hwnd == 0) {
            const auto it = std::find_if(m_timers.begin(), m_timers.end(),
                                         [&](const TimerRecord& t) { return t.window == 0 && t.id == message.wParam; });
            if (it == m_timers.end()) return 0;  // stopped after the tick was taken
            if (it->callback) {
                const auto callback = it->callback;  // keeps it alive if the tick stops the timer
                (*callback)();
                return 0;
            }
            if (it->procedure) it->procedure(0, WM_TIMER, message.wParam, message.time);
            return 0;
        }
        if (message.lParam != 0) {
            const auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const TimerRecord& t) {
                return t.window == message.hwnd && t.id == message.wParam;
            });
            if (it != m_timers.end() && it->procedure) {
                it->procedure(message.hwnd, WM_TIMER, message.wParam, message.time);
                return 0;
            }
        }
    }
    WindowRecord* record = window(message.hwnd);
    if (!record || !record->procedure) return 0;  // the window went while the message waited
    return record->procedure(message.hwnd, message.message, message.wParam, message.lParam);
}

// A timer is keyed by window and id, so setting the same pair again replaces it and restarts its
// interval; a windowless timer with id 0 or an unknown id gets a fresh id.
UINT_PTR Session::setTimer(HWND windowHandle, UINT_PTR id, UINT elapseMs, TIMERPROC procedure,
                           std::shared_ptr<std::function<void()>> callback) {
    if (windowHandle != 0 && !window(windowHandle)) return 0;
    const auto interval = std::chrono::milliseconds(std::max(elapseMs, kMinTimerMs));
    auto existing = std::find_if(m_timers.begin(), m_timers.end(),
                                 [&](const TimerRecord& t) { return t.window == windowHandle && t.id == id; });
    if (windowHandle == 0 && (id == 0 || existing == m_timers.end())) {
        // A fresh id for a timer without a window, never one still running.
        do {
            id = m_nextFreeTimerId++;
            // On wrap-around the counter skips 0, which is never a valid windowless id.
            if (m_nextFreeTimerId == 0) m_nextFreeTimerId = 1;
        } while (id == 0 || std::any_of(m_timers.begin(), m_timers.end(),
                                        [&](const TimerRecord& t) { return t.window == 0 && t.id == id; }));
        existing = m_timers.end();
    }
    TimerRecord record{windowHandle, id, interval, Clock::now() + interval, procedure, std::move(callback)};
    if (existing != m_timers.end()) *existing = std::move(record);
    else m_timers.push_back(std::move(record));
    wake();
    // A window's timer with id 0 reports 1, so the caller always sees a nonzero result on success.
    return windowHandle == 0 ? id : (id == 0 ? 1 : id);
}

bool Session::killTimer(HWND windowHandle, UINT_PTR id) {
    const auto removed = std::erase_if(m_timers, [&](const TimerRecord& t) { return t.window == windowHandle && t.id == id; });
    // A tick already taken from the queue for this timer is not delivered any more.
    std::erase_if(m_queue, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == windowHandle && m.wParam == id; });
    return removed > 0;
}

// Each packet goes out on a fresh socket; connect fails when the target's socket file is gone, and
// a partial send counts as failure.
bool Session::sendPacket(const std::string& socketName, const Packet& packet) {
    sockaddr_un address{};
    unsigned length = 0;
    if (!socketAddress(socketName, address, length)) return false;
    FileDescriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return false;
    // Connected, so that poll tells when a full queue at the other end has room again.
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) return false;
    const auto bytes = encodePacket(packet);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kPostRoomWaitMs);
    for (;;) {
        const long sent = windowsSeams().sendDatagram(fd.get(), bytes.data(), bytes.size());
        if (sent == static_cast<long>(bytes.size())) return true;
        // Only a full queue (EAGAIN) or an interrupt is retried, and only until the 100 ms
        // deadline.
        if (sent >= 0 || (errno != EAGAIN && errno != EINTR)) return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd pfd{fd.get(), POLLOUT, 0};
        ::poll(&pfd, 1, static_cast<int>(left));
    }
}

// A post does not wait for the target: true means the datagram was taken by the kernel.
bool Session::postRemote(const WindowEntry& target, UINT message, WPARAM wParam, LPARAM lParam) {
    Packet packet;
    packet.kind = PacketKind::post;
    packet.window = target.handle;
    packet.message = message;
    packet.wParam = wParam;
    packet.lParam = lParam;
    return sendPacket(target.ownerToken, packet);
}

// Each call binds its own reply socket, named by token and serial, so replies to different sends
// cannot mix; 0 comes back on any failure, after 5 s, or when the target's owner is gone.
LRESULT Session::sendRemote(const WindowEntry& target, UINT message, WPARAM wParam, LPARAM lParam) {
    Packet packet;
    packet.kind = PacketKind::send;
    packet.window = target.handle;
    packet.message = message;
    packet.wParam = wParam;
    packet.lParam = lParam;
    packet.serial = m_nextSerial++;
    packet.replyName = m_token + "-r" + std::to_string(packet.serial);

    sockaddr_un address{};
    unsigned length = 0;
    FileDescriptor reply(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!reply.valid() || !socketAddress(packet.replyName, address, length) ||
        ::bind(reply.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return 0;
    // Unlinks the reply socket's file on every return path below.
    struct Unlink {
        std::filesystem::path path;
        ~Unlink() { ::unlink(path.c_str()); }
    } unlinkReply{m_directory.runFolder() / "sockets" / packet.replyName};
    if (!sendPacket(target.ownerToken, packet)) return 0;

    const auto deadline = Clock::now() + kSendReplyTimeout;
    // One byte beyond the largest packet, so a datagram longer than any valid packet shows up
    // longer instead of being cut to fit.
    std::uint8_t buffer[kMaxPacketBytes + 1];
    while (Clock::now() < deadline) {
        const ssize_t n = ::recv(reply.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            const auto answer = decodePacket(buffer, static_cast<std::size_t>(n));
            // Packets of another kind or serial are dropped and the wait goes on.
            if (answer && answer->kind == PacketKind::reply && answer->serial == packet.serial) return answer->lParam;
            continue;
        }
        // Serve what reaches us meanwhile, so two programs sending to each other do not
        // wait on each other; posted messages stay queued for the loop.
        drainSocket();
        // Gives up early once the directory no longer counts the target's owner alive.
        if (!m_directory.ownerAlive(target.ownerToken)) return 0;
        pollfd fds[2] = {{reply.get(), POLLIN, 0}, {m_socket.get(), POLLIN, 0}};
        ::poll(fds, 2, 50);
    }
    return 0;
}

// Reads until nothing is left, retrying after EINTR; a datagram that does not decode is skipped.
void Session::drainSocket() {
    if (!m_socket.valid()) return;
    std::uint8_t buffer[kMaxPacketBytes + 1];
    for (;;) {
        const ssize_t n = ::recv(m_socket.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        if (const auto packet = decodePacket(buffer, static_cast<std::size_t>(n))) servePacket(*packet);
    }
}

// Handles run inside whichever call drained the socket, peek or a waiting sendRemote: a post joins
// the queue, a send runs its handler at once.
void Session::servePacket(const Packet& packet) {
    if (packet.kind == PacketKind::post) {
        if (!window(packet.window)) return;  // destroyed since the sender looked it up
        MSG message{};
        message.hwnd = packet.window;
        message.message = packet.message;
        message.wParam = static_cast<WPARAM>(packet.wParam);
        message.lParam = static_cast<LPARAM>(packet.lParam);
        message.time = tickNow();
        m_queue.push_back(message);
        return;
    }
    if (packet.kind != PacketKind::send) return;
    Packet reply;
    reply.kind = PacketKind::reply;
    reply.serial = packet.serial;
    reply.window = packet.window;
    // The sender gets its reply (0) even when the handler fails.
    if (WindowRecord* record = window(packet.window); record && record->procedure) {
        parlune::log::guarded("A window's handler of a message sent by another program", [&] {
            reply.lParam = record->procedure(packet.window, packet.message, static_cast<WPARAM>(packet.wParam),
                                             static_cast<LPARAM>(packet.lParam));
        });
    }
    // A send to a window that is gone or has no procedure still gets a reply, so its sender does
    // not wait out the full timeout.
    sendPacket(packet.replyName, reply);
}

}  // namespace parlune::platform::detail

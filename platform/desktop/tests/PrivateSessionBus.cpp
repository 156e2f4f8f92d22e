// A private session bus and small tool runs for the desktop tests.
#include "platform/desktop/tests/PrivateSessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace parlune::test {
namespace {

// Spawns argv with its standard output on a pipe; the read end in *out.
pid_t spawnWithOutput(const std::vector<std::string>& argv, int* out) {
    // O_CLOEXEC keeps the pipe out of every child except through the fd 1 copy made by dup2.
    // Without it, a later child holding the write end would delay end-of-file.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (auto& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0], which is how scripts placed first on PATH are found.
    const int failed = ::posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed != 0) {
        ::close(fds[0]);
        return 0;
    }
    *out = fds[0];
    return pid;
}

// With firstLineOnly, reading stops after the first chunk that contains a newline. That chunk can
// hold more than one line, which the caller trims. Errors end reading just like end-of-file.
std::string readAll(int fd, bool firstLineOnly) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (firstLineOnly && text.find('\n') != std::string::npos) break;
    }
    return text;
}

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    int out = -1;
    // --print-address=1 writes the address to fd 1, which is the pipe. --nofork keeps the daemon
    // as the spawned pid, so kill reaches it.
    m_daemon = spawnWithOutput({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}, &out);
    if (m_daemon == 0) return;
    // Blocks until the daemon prints its address line.
    std::string line = readAll(out, true);
    ::close(out);
    if (const auto end = line.find('\n'); end != std::string::npos) line.resize(end);
    m_address = line;
    // An empty address leaves DBUS_SESSION_BUS_ADDRESS as it was.
    if (!m_address.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

// The address variable is removed even when no daemon was started.
PrivateSessionBus::~PrivateSessionBus() {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (m_daemon == 0) return;
    ::kill(m_daemon, SIGTERM);
    int status = 0;
    ::waitpid(m_daemon, &status, 0);
}

// All output is read until end-of-file before waiting, so a child that fills the pipe cannot
// stall. *status is -1 when spawning fails or the child did not exit normally, e.g. it was killed
// by a signal.
std::string runTool(const std::vector<std::string>& argv, int* status) {
    int out = -1;
    const pid_t pid = spawnWithOutput(argv, &out);
    if (pid == 0) {
        if (status) *status = -1;
        return {};
    }
    std::string text = readAll(out, false);
    ::close(out);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

}  // namespace parlune::test

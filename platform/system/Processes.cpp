// Process start over posix_spawn, and children's end states.
#include "platform/system/Processes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/registry/Registry.h"

// The caller's own environment, handed to the child when CreateProcess gets no environment block.
extern char** environ;

namespace parlune::platform {
namespace {

// Every child this program started and has not yet reaped. A child whose owner let go
// while it ran stays here until it ends, so it never lingers as a zombie: each start
// sweeps the ended ones away.
struct ChildEntry {
    // Set once the child is reaped and never changed after; 255 when another waitpid took the
    // child first.
    std::optional<int> exit;
    // Set by the destructor of a ChildProcess whose child still ran; sweepEnded then erases the
    // entry once exit is set.
    bool dropped = false;
};

struct Children {
    std::mutex lock;
    std::map<pid_t, ChildEntry> entries;
};

Children& children() {
    static Children instance;
    return instance;
}

// Shell style: exit(3) gives 3 and death by signal 9 gives 137; any other status gives 255.
int decodeStatus(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 255;
}

// Reaps the child when it has ended; caller holds the lock.
void reapLocked(pid_t pid, ChildEntry& entry) {
    // Once reaped, the pid may already belong to another process, so waitpid is never called for
    // it again.
    if (entry.exit)
        return;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, which leaves exit empty for the next
    // call.
    pid_t result = ::waitpid(pid, &status, WNOHANG);
    if (result == pid)
        entry.exit = decodeStatus(status);
    else if (result < 0 && errno == ECHILD)
        entry.exit = 255;  // reaped elsewhere: its state is lost, but it has ended
}

// Runs at every start, so a dropped child's entry is erased at the latest when the first program
// after its end is started.
void sweepEnded() {
    auto& c = children();
    std::lock_guard guard(c.lock);
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        reapLocked(it->first, it->second);
        if (it->second.exit && it->second.dropped)
            it = c.entries.erase(it);
        else
            ++it;
    }
}

// A pidfd lets waitFor sleep in poll until the child ends; -1 when the kernel or headers lack it,
// and waitFor then checks every 5 ms instead.
int openPidDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    long fd = ::syscall(SYS_pidfd_open, pid, 0);
    return fd < 0 ? -1 : static_cast<int>(fd);
#else
    return -1;
#endif
}

// RAII holders for the spawn records.
struct FileActions {
    posix_spawn_file_actions_t value;
    FileActions() { posix_spawn_file_actions_init(&value); }
    ~FileActions() { posix_spawn_file_actions_destroy(&value); }
};

struct SpawnAttributes {
    posix_spawnattr_t value;
    SpawnAttributes() { posix_spawnattr_init(&value); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

// The pointers point into the strings, so texts must stay alive and unchanged until the spawn has
// used them; the trailing nullptr ends the array as exec requires.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    result.reserve(texts.size() + 1);
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& argv,
                                                  const std::filesystem::path& folder,
                                                  const std::optional<std::vector<std::string>>& environment,
                                                  int* error) {
    // Sweeping first reaps ended children before another is added, so dropped ones do not pile up
    // in the table.
    sweepEnded();
    int ignored = 0;
    // code refers to *error or to a local, so each path below can set it without checking error
    // for nullptr.
    int& code = error != nullptr ? *error : ignored;
    code = 0;
    if (program.empty() || argv.empty()) {
        code = EINVAL;
        return nullptr;
    }

    FileActions actions;
    // Nothing of ours leaks into the child: not the message socket, not an instance lock
    // (which would then outlive us).
    posix_spawn_file_actions_addclosefrom_np(&actions.value, 3);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions.value, folder.c_str());

    // The child starts with no signal blocked and every signal at its default action, whatever
    // mask or handlers this process has set.
    SpawnAttributes attributes;
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes.value, &none);
    posix_spawnattr_setsigdefault(&attributes.value, &all);
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // Copied because pointers needs strings it can point into mutably, and argv is const.
    std::vector<std::string> args = argv;
    auto argPointers = pointers(args);
    std::vector<std::string> env;
    std::vector<char*> envPointers;
    char** envp = environ;
    if (environment) {
        env = *environment;
        envPointers = pointers(env);
        envp = envPointers.data();
    }

    // The child changes folder before it runs the program, but a relative program is
    // meant from the caller's folder.
    std::error_code pathError;
    // The path is made absolute against this process's folder, since the child has already changed
    // folder when posix_spawn looks the program up.
    const std::filesystem::path target =
        (program.is_relative() && !folder.empty()) ? std::filesystem::absolute(program, pathError) : program;

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno, so result itself becomes the
    // code.
    int result = ::posix_spawn(&pid, target.c_str(), &actions.value, &attributes.value, argPointers.data(), envp);
    if (result != 0) {
        code = result;
        return nullptr;
    }
    {
        auto& c = children();
        std::lock_guard guard(c.lock);
        // Registered only after a successful spawn, with no exit yet and not dropped.
        c.entries[pid] = ChildEntry{};
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, openPidDescriptor(pid)));
}

// An ended child's entry is erased now; a running one is only marked dropped, so a later
// sweepEnded reaps it instead of leaving a zombie.
ChildProcess::~ChildProcess() {
    auto& c = children();
    std::lock_guard guard(c.lock);
    auto found = c.entries.find(m_pid);
    if (found == c.entries.end())
        return;
    reapLocked(m_pid, found->second);
    if (found->second.exit)
        c.entries.erase(found);
    else
        found->second.dropped = true;
}

// The cached m_exit spares the table's lock once the end is known.
std::optional<int> ChildProcess::exitCode() {
    if (m_exit)
        return m_exit;
    auto& c = children();
    std::lock_guard guard(c.lock);
    auto found = c.entries.find(m_pid);
    if (found == c.entries.end())
        return std::nullopt;
    reapLocked(m_pid, found->second);
    m_exit = found->second.exit;
    return m_exit;
}

std::optional<int> ChildProcess::waitFor(std::optional<std::chrono::milliseconds> timeout) {
    using Clock = std::chrono::steady_clock;
    // time_point::max stands for no deadline, so the loop then only returns when the child ends.
    const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    while (true) {
        if (auto code = exitCode())
            return code;
        auto now = Clock::now();
        if (now >= deadline)
            return std::nullopt;
        // The +1 rounds the time left up, so the loop does not wake a fraction of a millisecond
        // early and spin; with 2500 ms given the slices are 1000, 1000 and about 501.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        int slice = static_cast<int>(std::min<long long>(left, 1000));
        // poll returns when the child ends, when the slice runs out or on a signal; each case
        // loops back to exitCode, so its result is not looked at.
        if (m_pidfd.valid()) {
            pollfd end{m_pidfd.get(), POLLIN, 0};
            ::poll(&end, 1, slice);
        } else {
            // Without a pidfd, the end is checked at most every 5 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(slice, 5)));
        }
    }
}

std::optional<std::filesystem::path> findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return std::nullopt;
    std::string all(path);
    std::size_t from = 0;
    // The <= lets the segment after the last colon be read; from passes the size only after that
    // segment.
    while (from <= all.size()) {
        std::size_t to = all.find(':', from);
        if (to == std::string::npos)
            to = all.size();
        std::filesystem::path candidate = std::filesystem::path(all.substr(from, to - from)) / name;
        // to > from skips empty segments, as in "/bin::/usr/bin" or after a trailing colon, so an
        // empty entry never stands for the current folder.
        if (to > from && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return std::nullopt;
}

// As an example, a "b c" \"d gives the words a, b c and "d; "" alone gives one empty word, since a
// quote marks a word; a backslash before anything but a quote is kept as it is.
std::vector<std::string> splitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char ch = line[i];
        if (ch == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (ch == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string startFailureReason(DWORD lastError) {
    switch (lastError) {
        case ERROR_FILE_NOT_FOUND: return "there is no such file";
        case ERROR_ACCESS_DENIED: return "it is not a program this user may run";
        default: return "the system refused to start it";
    }
}

std::string describeExitCode(DWORD exitCode) {
    // 128 itself reads as a plain status, since no signal 0 ends a process; only the values above
    // it that name a signal number are decoded.
    if (exitCode > 128 && exitCode < 128 + static_cast<DWORD>(NSIG)) {
        const int signal = static_cast<int>(exitCode - 128);
        // sigdescr_np gives nullptr for a number without a description, hence the "unknown".
        const char* name = ::sigdescr_np(signal);
        return "ended by signal " + std::to_string(signal) + " (" + (name ? name : "unknown") + ")";
    }
    return "ended with status " + std::to_string(exitCode);
}

}  // namespace parlune::platform

namespace {

using parlune::platform::ChildProcess;

// Both handles of a started child name the one object.
class ProcessObject : public parlune::platform::KernelObject {
public:
    // Both handles of one start hold the same shared ChildProcess, so it and its pidfd live until
    // both handles are closed.
    explicit ProcessObject(std::shared_ptr<ChildProcess> child) : m_child(std::move(child)) {}
    ChildProcess& child() { return *m_child; }

private:
    std::shared_ptr<ChildProcess> m_child;
};

// nullptr for a closed handle or one naming another kind of object, such as a semaphore or a
// picture; the pointer stays usable only while the handle stays open.
ChildProcess* childOf(HANDLE handle) {
    auto object = parlune::platform::handleObject(handle);
    auto* process = dynamic_cast<ProcessObject*>(object.get());
    return process == nullptr ? nullptr : &process->child();
}

// Reads "A=1\0B=2\0\0" as A=1 and B=2, stopping at the first empty string, so the block must end
// in a second zero.
std::vector<std::string> environmentBlock(const char* block) {
    std::vector<std::string> result;
    while (*block != '\0') {
        std::string entry(block);
        block += entry.size() + 1;
        result.push_back(std::move(entry));
    }
    return result;
}

// ENOEXEC joins the access-denied group as a file that exists but cannot be run; anything else,
// EINVAL included, becomes ERROR_INVALID_PARAMETER.
DWORD startError(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return static_cast<DWORD>(ERROR_FILE_NOT_FOUND);
    case EACCES:
    case EPERM:
    case ENOEXEC:
        return static_cast<DWORD>(ERROR_ACCESS_DENIED);
    default:
        return static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    }
}

}  // namespace

int parlune::platform::processEndDescriptor(HANDLE process) {
    ChildProcess* child = childOf(process);
    return child == nullptr ? -1 : child->endDescriptor();
}

// The security attributes, inheritance flag, creation flags and start-up record are taken but not
// used.
BOOL CreateProcess(const char* applicationName, char* commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*,
                   BOOL, DWORD, void* environment, const char* currentDirectory, STARTUPINFO*,
                   PROCESS_INFORMATION* processInformation) {
    std::vector<std::string> argv;
    if (commandLine != nullptr)
        argv = parlune::platform::splitCommandLine(commandLine);
    std::string program;
    // A non-empty applicationName wins; otherwise the command line's first word is both the
    // program and argv[0].
    if (applicationName != nullptr && *applicationName != '\0')
        program = applicationName;
    else if (!argv.empty())
        program = argv.front();
    if (program.empty()) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    // Without a command line, argv holds just the program.
    if (argv.empty())
        argv.push_back(program);

    std::optional<std::vector<std::string>> env;
    if (environment != nullptr)
        env = environmentBlock(static_cast<const char*>(environment));
    std::filesystem::path folder = currentDirectory != nullptr ? currentDirectory : "";

    // Directories are refused before the start: exec would say "access denied", which
    // hides that there is no program.
    std::error_code ignored;
    if (std::filesystem::is_directory(program, ignored)) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return FALSE;
    }
    int error = 0;
    auto child = ChildProcess::start(program, argv, folder, env, &error);
    if (!child) {
        SetLastError(startError(error));
        return FALSE;
    }
    std::shared_ptr<ChildProcess> shared(std::move(child));
    PROCESS_INFORMATION info;
    info.dwProcessId = static_cast<DWORD>(shared->pid());
    // No threads are modelled: the thread id repeats the process id, and the thread handle is a
    // second handle to the same child.
    info.dwThreadId = info.dwProcessId;
    info.hProcess = parlune::platform::openHandle(std::make_shared<ProcessObject>(shared));
    info.hThread = parlune::platform::openHandle(std::make_shared<ProcessObject>(shared));
    if (processInformation != nullptr)
        *processInformation = info;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    ChildProcess* child = childOf(handle);
    if (child == nullptr) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return WAIT_FAILED;
    }
    std::optional<std::chrono::milliseconds> timeout;
    // INFINITE maps to no timeout; any other value is that many milliseconds, and 0 only checks
    // once whether the child has ended.
    if (milliseconds != INFINITE)
        timeout = std::chrono::milliseconds(milliseconds);
    return child->waitFor(timeout) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    ChildProcess* child = childOf(process);
    if (child == nullptr || exitCode == nullptr) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
        return FALSE;
    }
    // exitCode does not wait, so a child that still runs reads as STILL_ACTIVE.
    auto code = child->exitCode();
    *exitCode = code ? static_cast<DWORD>(*code) : STILL_ACTIVE;
    return TRUE;
}

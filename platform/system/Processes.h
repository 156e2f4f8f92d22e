// Starting programs: CreateProcess as the programs call it, over posix_spawn with an
// argument vector (never a shell), with a handle that tells whether the child has ended.
// The shell's open action (ShellExecute) is in platform/shell.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/descriptors/FileDescriptor.h"
#include "platform/system/Handles.h"

// Creation flags. Priority classes are accepted; one above normal is not raised (an
// unprivileged process cannot raise it), so the child runs at the caller's priority.
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr DWORD IDLE_PRIORITY_CLASS = 0x00000040;
inline constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;

// WaitForSingleObject.
inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
// GetExitCodeProcess of a process that still runs.
inline constexpr DWORD STILL_ACTIVE = 259;

struct SECURITY_ATTRIBUTES {
    DWORD nLength = 0;
    void* lpSecurityDescriptor = nullptr;
    BOOL bInheritHandle = FALSE;
};

// The start-up record; the child decides its own window state, so nothing in it is used.
struct STARTUPINFO {
    DWORD cb = 68;
    const char* lpReserved = nullptr;
    const char* lpDesktop = nullptr;
    const char* lpTitle = nullptr;
    DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0;
    DWORD dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
    DWORD dwFlags = 0;
    std::uint16_t wShowWindow = 0;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess = 0;
    HANDLE hThread = 0;
    DWORD dwProcessId = 0;
    DWORD dwThreadId = 0;
};

// Starts applicationName (a path; no search of PATH) with the arguments of commandLine
// (split by the usual quoting rules; its first word is the child's argv[0]; without a
// command line argv[0] is the application name). environment: nullptr for the caller's,
// else "NAME=value" texts each ending in a zero and the whole block in a second zero.
// currentDirectory: nullptr for the caller's. No descriptor of the caller is inherited.
// TRUE when the child runs: the process and thread handles are open (close both). FALSE
// when it never started, with the last error ERROR_FILE_NOT_FOUND (2) for a missing
// program, ERROR_ACCESS_DENIED (5) for one that may not be run, else
// ERROR_INVALID_PARAMETER.
BOOL CreateProcess(const char* applicationName, char* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                   SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                   void* environment, const char* currentDirectory, STARTUPINFO* startupInfo,
                   PROCESS_INFORMATION* processInformation);

// For a process (or its thread) handle: WAIT_OBJECT_0 once the child has ended,
// WAIT_TIMEOUT when it still runs after the time given, WAIT_FAILED for another handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The child's exit code (128 + the signal when a signal ended it), or STILL_ACTIVE.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);

namespace parlune::platform {

// A started child. Whoever holds it can ask whether it has ended; when it is dropped
// while the child runs, the child goes on and is reaped later without a zombie staying.
class ChildProcess {
public:
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts program with argv (argv[0] included) in folder (empty: the caller's),
    // with environment (nothing: the caller's). Nothing when it never started; errno-style
    // code in *error then.
    static std::unique_ptr<ChildProcess> start(const std::filesystem::path& program,
                                               const std::vector<std::string>& argv,
                                               const std::filesystem::path& folder,
                                               const std::optional<std::vector<std::string>>& environment,
                                               int* error);

    pid_t pid() const { return m_pid; }
    // The exit code once the child has ended (without waiting); nothing while it runs.
    std::optional<int> exitCode();
    // Waits at most timeout (nothing: for ever) for the end; the exit code when it ended.
    std::optional<int> waitFor(std::optional<std::chrono::milliseconds> timeout);
    // A descriptor that becomes readable when the child ends (-1 when the kernel has
    // none); owned by this object.
    int endDescriptor() const { return m_pidfd.get(); }

private:
    ChildProcess(pid_t pid, int pidfd) : m_pid(pid), m_pidfd(pidfd) {}

    pid_t m_pid;
    FileDescriptor m_pidfd;
    std::optional<int> m_exit;
};

// The descriptor that becomes readable when the child behind a process (or thread)
// handle ends, for waiting on it together with other descriptors; -1 for any other
// handle or when the kernel offers none. It stays the handle's: never close it.
int processEndDescriptor(HANDLE process);

// Why CreateProcess could not start a program, from its last error, in words a user can
// act on ("there is no such file", ...).
std::string startFailureReason(DWORD lastError);

// How a child ended, from its exit code (GetExitCodeProcess): "ended with status 3", or
// for 128 + a signal's number "ended by signal 9 (Killed)". A child that exits with such
// a status itself reads as ended by that signal, as a shell reports it.
std::string describeExitCode(DWORD exitCode);

// The first executable file of that name in a folder of PATH; nothing when there is none.
std::optional<std::filesystem::path> findOnPath(const std::string& name);

// Splits a command line into words: blanks separate, double quotes group, a backslash
// before a quote makes it literal.
std::vector<std::string> splitCommandLine(const std::string& line);

}  // namespace parlune::platform

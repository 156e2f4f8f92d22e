// Starting the second program of the cross-process registry tests (registry_writer, next
// to the test program) and waiting for it, with or without a time limit.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace parlune::test {

inline std::filesystem::path writerProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "registry_writer";
}

inline pid_t startWriter(const std::vector<std::string>& words) {
    std::vector<std::string> args{"registry_writer"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string program = writerProgram().string();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

inline int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

inline int waitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return exitCodeOf(status);
}

// The writer's exit code, or nothing when it is still running after limit (it is then
// killed, so that no test leaves it behind).
inline std::optional<int> waitExitWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return exitCodeOf(status);
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    waitExit(pid);
    return std::nullopt;
}

// Runs the writer to its end and answers its exit code.
inline int runWriter(const std::vector<std::string>& words) {
    const pid_t pid = startWriter(words);
    return pid > 0 ? waitExit(pid) : -1;
}

}  // namespace parlune::test

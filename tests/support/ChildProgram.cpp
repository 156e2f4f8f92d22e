// Child programs of a test: posix_spawn with an argument vector, never a shell.
#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

extern char** environ;

namespace parlune::test {

std::vector<std::string> childEnvironment(std::vector<std::string> first, const std::vector<std::string>& removed) {
    std::vector<std::string> environment = std::move(first);
    // Entries from first come ahead of the inherited ones and are never filtered; only inherited
    // names listed in removed are dropped.
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (std::find(removed.begin(), removed.end(), name) == removed.end()) environment.push_back(text);
    }
    return environment;
}

std::vector<std::string> environmentWithoutDisplay(std::vector<std::string> first) {
    return childEnvironment(std::move(first), {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
}

pid_t startProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, const std::filesystem::path& errors) {
    // posix_spawn, unlike posix_spawnp, does no PATH search, so program must be a usable path.
    std::vector<std::string> words {program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // argv and envp point into words and entries, which must outlive the spawn call.
    std::vector<std::string> entries = environment;
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's descriptor 2 is redirected; the file is truncated on each start.
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Any spawn failure becomes 0, the header's sign of a program that did not start.
    return spawned == 0 ? pid : 0;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline, so a condition met during the final sleep still counts.
    return condition();
}

int exitStatus(pid_t child, std::chrono::milliseconds limit) {
    int status = -1;
    // WNOHANG keeps each poll from blocking; a return of child means it was reaped and status
    // filled.
    if (!waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, limit)) return -1;
    return status;
}

}  // namespace parlune::test

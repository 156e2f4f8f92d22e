// Xvfb for one test, its display number chosen by the server itself (-displayfd).
#include "platform/system/tests/PrivateXServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace parlune::test {
namespace {

// Starts argv[0], searched on PATH, with the caller's environment. When outputTo is given, it
// becomes descriptor 3 of the child, which is where "-displayfd 3" makes Xvfb write its display
// number. A failed start returns 0, so every caller reads 0 as "no process".
pid_t spawn(std::vector<std::string> argv, int outputTo = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputTo >= 0) posix_spawn_file_actions_adddup2(&actions, outputTo, 3);
    std::vector<char*> pointers;
    for (auto& word : argv) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : pid;
}

}  // namespace

PrivateXServer::PrivateXServer(int width, int height) {
    int fds[2];
    // Both ends are close-on-exec. The child's dup2 onto descriptor 3 makes a copy that lacks that
    // flag, so that copy is the only end Xvfb keeps.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_server = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-noreset", "-nolisten", "tcp"}, fds[1]);
    // The parent's write end must close here. Otherwise the read loop would never see end of file
    // if Xvfb exited without writing a number.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (m_server != 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Xvfb writes the number it picked and a newline, so "5\n" gives ":5". An empty number leaves
    // m_display empty, which available() reports as false even when m_server is set.
    if (!number.empty()) m_display = ":" + number;
}

PrivateXServer::~PrivateXServer() {
    if (m_server == 0) return;
    // SIGTERM, then a blocking wait, so the server is reaped before the destructor returns.
    kill(m_server, SIGTERM);
    waitpid(m_server, nullptr, 0);
}

bool PrivateXServer::addMonitor(const std::string& name, int width, int height, int x, int y,
                                const std::string& output) {
    // xrandr wants the physical size too; 96 dots per inch, as the screens report.
    const auto mm = [](int pixels) { return std::to_string(pixels * 254 / 960); };
    // mm converts pixels to millimetres at 96 dpi in integers. For example, 1280 * 254 / 960 = 338
    // and 1024 * 254 / 960 = 270, so a 1280 x 1024 monitor at 0,0 reads 1280/338x1024/270+0+0.
    const std::string geometry = std::to_string(width) + "/" + mm(width) + "x" + std::to_string(height) + "/" +
                                 mm(height) + "+" + std::to_string(x) + "+" + std::to_string(y);
    return runXrandr({"--setmonitor", name, geometry, output});
}

bool PrivateXServer::removeMonitor(const std::string& name) { return runXrandr({"--delmonitor", name}); }

bool PrivateXServer::runXrandr(const std::vector<std::string>& arguments) {
    // "-display" points xrandr at this server rather than at the DISPLAY of the test process.
    std::vector<std::string> argv = {"xrandr", "-display", m_display};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const pid_t tool = spawn(argv);
    if (tool == 0) return false;
    int status = 0;
    waitpid(tool, &status, 0);
    // Success only when xrandr ran to its end and exited with 0; an end by signal counts as
    // failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace parlune::test

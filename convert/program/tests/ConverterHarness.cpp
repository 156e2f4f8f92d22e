// The converter harness: registry values, the child process, the receiving window.
#include "convert/program/tests/ConverterHarness.h"

#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "catalogue/SettingsNames.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/registry/TRegistry.h"

// The parent's environment, which start copies into the child after filtering it.
extern char** environ;

namespace convert_test {

namespace {

std::string sectionKey(const std::string& section) {
    return std::string("\\") + parlune::names::kSettingsRoot + "\\" + section;
}

}  // namespace

// Unlike the test file's own helper, a section that cannot be opened throws std::runtime_error
// naming the section.
void writeSection(const std::string& section, const Values& values) {
    TRegistry registry;
    if (!registry.OpenKey(sectionKey(section), true)) throw std::runtime_error("cannot open " + section);
    for (const auto& [name, text] : values) registry.WriteString(name, text);
}

// A missing section is not an error; nothing is deleted then.
void deleteValue(const std::string& section, const std::string& name) {
    TRegistry registry;
    if (registry.OpenKey(sectionKey(section), false)) registry.DeleteValue(name);
}

// An absent value gives nullopt rather than an empty string, so a test can tell "never answered"
// from any written text.
std::optional<std::string> readComplete() {
    TRegistry registry;
    if (!registry.OpenKey(sectionKey("Data"), false) || !registry.ValueExists("Complete")) return std::nullopt;
    return registry.ReadString("Complete");
}

Converter::Converter() = default;

// A child still running, or exited but not yet waited for, is killed and reaped, so no process
// outlives the object. m_reaped keeps waitpid from being called a second time on a pid already
// collected.
Converter::~Converter() {
    if (m_pid > 0 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool Converter::start() {
    const std::string program = (parlune::test::binaryDir() / "parlune-convert").string();
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        // Any existing DISPLAY and PARLUNE_SCREEN entries are dropped, so the child has no X
        // display and sees only the single PARLUNE_SCREEN added below.
        if (std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "PARLUNE_SCREEN=", 15) == 0) continue;
        environment.emplace_back(*e);
    }
    environment.emplace_back("PARLUNE_SCREEN=1024x768");
    std::vector<char*> envp;
    // envp points into the strings held by environment, so environment must stay untouched until
    // posix_spawn has returned.
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number rather than -1; on any non-zero result m_pid keeps its
    // previous value.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;
    m_pid = pid;
    m_reaped = false;
    return true;
}

bool Converter::running() {
    if (m_pid <= 0 || m_reaped) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and -1 on error. Only a return equal to
    // the pid marks the child reaped; anything else counts as still running.
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_reaped = true;
        return false;
    }
    return true;
}

// Polls every 5 ms until the deadline. A normal exit gives its status, and a death by signal gives
// 128 plus the signal number, so SIGKILL (9) reads as 137. On timeout the child is killed and
// reaped, and nullopt is returned.
std::optional<int> Converter::wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_reaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_reaped = true;
    return std::nullopt;
}

// Uses the default 120-second limit; a failed start also gives nullopt, the same as a timeout.
std::optional<int> Converter::run() {
    if (!start()) return std::nullopt;
    return wait();
}

Receiver::Receiver() : m_window("ConvertTestReceiver", "converter test receiver", 0, 0, 1, 1) {}

// Drains every pending message for the window without blocking. Only WM_KEYDOWN with wParam 40 and
// lParam 0 is counted; other messages are removed and dropped.
int Receiver::takeApplyCommands() {
    int count = 0;
    MSG message;
    while (PeekMessage(&message, Handle(), 0, 0, PM_REMOVE))
        if (message.message == WM_KEYDOWN && message.wParam == 40 && message.lParam == 0) ++count;
    return count;
}

// Each channel wraps modulo 256 through the cast. For example, (0,0) gives bytes 0, 0, 255 and
// (1,0) gives 7, 5, 253.
TBitmap pattern(int width, int height) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 7 + y * 3);
            row[3 * x + 1] = static_cast<std::uint8_t>((x ^ y) * 5);
            row[3 * x + 2] = static_cast<std::uint8_t>(255 - x * 2 - y * 11);
        }
    }
    return bitmap;
}

void saveBitmap(const TBitmap& bitmap, const std::filesystem::path& path) {
    // Saves from a local copy, which lets the argument be taken const.
    TBitmap copy(bitmap);
    copy.SaveToFile(path.string());
}

// Only existence is checked here; reading the file is left to LoadFromFile.
std::optional<TBitmap> loadBitmap(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) return std::nullopt;
    TBitmap bitmap;
    bitmap.LoadFromFile(path.string());
    return bitmap;
}

std::filesystem::path copyFixture(const std::string& fixture, const std::filesystem::path& folder,
                                  const std::string& name) {
    const auto target = folder / name;
    // Overwriting lets a loop copy the same fixture to the same name again.
    std::filesystem::copy_file(parlune::test::fixture("convert/" + fixture), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

bool samePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.Width()) * 3) != 0) return false;
    return true;
}

}  // namespace convert_test

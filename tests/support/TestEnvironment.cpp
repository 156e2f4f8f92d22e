// A private root per test process: no test touches the real home, and tests run in
// parallel without seeing each other's registry, windows or files.
#include "tests/support/TestEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace parlune::test {
namespace {

std::filesystem::path makeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "parlune-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create the test root");
    std::filesystem::path root(pattern);
    for (const char* sub : {"root", "home", "data", "config", "cache", "runtime"})
        std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    setenv("PARLUNE_ROOT", (root / "root").c_str(), 1);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
    // The session's desktop and bus stay out of reach: a test that wants a desktop names
    // it and starts its own bus; settings are kept in memory unless a test asks for more.
    unsetenv("XDG_CURRENT_DESKTOP");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("GSETTINGS_BACKEND", "memory", 1);
    return root;
}

std::filesystem::path currentLogFile() {
    const char* root = std::getenv("PARLUNE_ROOT");
    return std::filesystem::path(root ? root : "") / "parlune.log";
}

// The log file as the current test found it: which file it was and how long.
struct LogStart {
    std::filesystem::path file;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
};

LogStart& logStart() {
    static LogStart start;
    return start;
}

}  // namespace

const std::filesystem::path& testRoot() {
    static const std::filesystem::path root = makeRoot();
    return root;
}

std::filesystem::path fixture(const std::string& relative) {
    const char* src = std::getenv("PARLUNE_SOURCE_DIR");
    return std::filesystem::path(src ? src : PARLUNE_TEST_SOURCE_DIR) / "testdata" / relative;
}

std::filesystem::path binaryDir() {
    const char* bin = std::getenv("PARLUNE_BIN_DIR");
    return std::filesystem::path(bin ? bin : PARLUNE_TEST_BIN_DIR);
}

std::filesystem::path freshFolder(const std::string& name) {
    auto dir = testRoot() / "scratch" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void markLogStart() {
    LogStart& start = logStart();
    start = LogStart{currentLogFile()};
    struct stat file {};
    if (::stat(start.file.c_str(), &file) != 0) return;
    start.device = file.st_dev;
    start.inode = file.st_ino;
    start.size = file.st_size;
}

std::vector<std::string> logLinesWith(const std::string& text) {
    const std::filesystem::path path = currentLogFile();
    std::ifstream log(path);
    // The same file as at the test's start (not another root's, nor the next file after
    // the log grew too long and moved aside): what it held then is not this test's.
    const LogStart& start = logStart();
    struct stat file {};
    if (path == start.file && start.size > 0 && ::stat(path.c_str(), &file) == 0 && file.st_dev == start.device &&
        file.st_ino == start.inode && file.st_size >= start.size)
        log.seekg(start.size);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace parlune::test

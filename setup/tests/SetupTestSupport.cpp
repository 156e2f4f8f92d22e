/*
 * Support code for the installer tests. It builds a distribution folder of small scripts and
 * documents, lists folder trees so tests can compare them before and after, reads desktop entries
 * and Exec values, and asks the registry for the install folder. FullDiskFor swaps the write
 * function in fileSeams() for writeUnlessFull. That function checks a function-local static list
 * of target files that both of them share. The destructor puts back the saved function and empties
 * the list, so a second live instance replaces the first one's targets.
 */
#include "setup/tests/SetupTestSupport.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "catalogue/SettingsNames.h"
#include "platform/registry/Registry.h"
#include "platform/root/DataRoot.h"
#include "platform/system/FileStamp.h"
#include "platform/system/ProgramNames.h"
#include "setup/FileUtils.h"
#include "setup/SetupNames.h"
#include "tests/support/BirthTimes.h"
#include "tests/support/TestEnvironment.h"

namespace parlune::setup::test {
namespace {

namespace fs = std::filesystem;

// The permissions are set after writing, so the scripts can be given execute bits. The default of
// owner read and write is what the documents get.
void writeText(const fs::path& path, const std::string& text, fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, perms);
}

// The files whose copies FullDiskFor makes fail.
std::vector<fs::path>& fullDiskTargets() {
    // Empty whenever no FullDiskFor is alive.
    static std::vector<fs::path> files;
    return files;
}

ssize_t writeUnlessFull(int fd, const void* data, std::size_t size) {
    std::error_code error;
    // The descriptor is resolved to its path through /proc. If that fails, error is set and every
    // write passes through unchanged.
    const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    for (const auto& target : fullDiskTargets()) {
        // For target /d/app.desktop, the file /d/.app.desktop.Ab12Cd matches, but /d/app.desktop
        // itself does not.
        const std::string prefix = "." + target.filename().string() + ".";
        if (!error && file.parent_path() == target.parent_path() && file.filename().string().rfind(prefix, 0) == 0) {
            // Fails the way write does on a full disk: it returns -1 with errno set to ENOSPC.
            errno = ENOSPC;
            return -1;
        }
    }
    return ::write(fd, data, size);
}

std::string unescapeValue(const std::string& value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        // Escapes other than s, n, t and r stand for the character itself, so a doubled backslash
        // gives one. For example, "a\sb" becomes "a b".
        const char next = value[++i];
        switch (next) {
            case 's': result += ' '; break;
            case 'n': result += '\n'; break;
            case 't': result += '\t'; break;
            case 'r': result += '\r'; break;
            default: result += next; break;
        }
    }
    return result;
}

}  // namespace

std::set<std::string> distNames() { return {std::begin(kInstallFiles), std::end(kInstallFiles)}; }

void makeDistFolder(const fs::path& folder) {
    fs::create_directories(folder);
    const auto executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
    // Each document gets the default owner read/write permissions.
    for (const auto& name : distNames()) writeText(folder / name, "stand-in " + name + "\n");
    for (const char* program : {parlune::names::kConfigurationProgram, parlune::names::kConverterProgram,
                                parlune::names::kSetupProgram, parlune::names::kScreenSaverFile})
        writeText(folder / program, "#!/bin/sh\nexit 0\n", executable);
    // Each run appends its working directory, so a test can tell both that the player started and
    // where.
    writeText(folder / parlune::names::kPlayerProgram, "#!/bin/sh\necho \"$PWD\" >> \"$PARLUNE_ROOT/player-started\"\n",
              executable);
}

std::set<std::string> treeOf(const fs::path& root) {
    std::set<std::string> tree;
    std::error_code error;
    // Iteration stops quietly at the first error and returns what it has gathered so far; a
    // missing root gives an empty set.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        tree.insert(it->path().lexically_relative(root).string());
    return tree;
}

std::set<std::string> testRootTreeButTheLogFile() {
    auto files = treeOf(parlune::test::testRoot());
    // Erasing is a no-op when the log file does not exist.
    files.erase((parlune::platform::dataRoot() / "parlune.log").lexically_relative(parlune::test::testRoot()).string());
    return files;
}

std::vector<std::string> linesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Only one trailing carriage return is removed, so CRLF and LF files give the same lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::optional<std::map<std::string, std::string>> readDesktopEntry(const fs::path& file) {
    const auto lines = linesOf(file);
    // An empty file, or one whose first line is not exactly the group header, gives nullopt.
    if (lines.empty() || lines.front() != "[Desktop Entry]") return std::nullopt;
    std::map<std::string, std::string> keys;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto equals = lines[i].find('=');
        if (equals == std::string::npos) continue;
        // The line is split at the first '=', so a value may contain '='. When a key repeats, the
        // later value overwrites the earlier one.
        keys[lines[i].substr(0, equals)] = unescapeValue(lines[i].substr(equals + 1));
    }
    return keys;
}

std::vector<std::string> execArguments(const std::string& exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) current += exec[++i];
            else if (c == '"') quoted = false;
            else current += c;
        } else if (c == '"') {
            // Setting inArgument here means a bare "" still yields one empty argument.
            quoted = inArgument = true;
        } else if (c == ' ') {
            // A run of spaces yields no empty arguments.
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
        // "%%" is a literal percent sign.
        if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
    }
    // For a "b c", the result is ["a", "b c"].
    if (inArgument) arguments.push_back(current);
    return arguments;
}

std::optional<std::string> validateDesktopEntry(const fs::path& file) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return std::nullopt;
    std::string quoted;
    // Each single quote becomes '\'' so the path survives inside the shell's single quotes.
    for (char c : file.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    // The 2>&1 merges the tool's error output into the captured text.
    const std::string command = "desktop-file-validate '" + quoted + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        ::pclose(pipe);
    }
    return output;
}

std::optional<std::string> installedDir() {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, parlune::names::kInstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::uint8_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG result = RegQueryValueEx(key, parlune::names::kInstalledDir, &type, buffer, &size);
    RegCloseKey(key);
    // Rejecting a size of zero keeps size - 1 below from wrapping around.
    if (result != ERROR_SUCCESS || type != REG_SZ || size == 0) return std::nullopt;
    // The stored size counts the terminating NUL, which is dropped here.
    return std::string(reinterpret_cast<const char*>(buffer), size - 1);
}

// Whatever write function was installed before is saved, so the destructor restores exactly that
// one.
FullDiskFor::FullDiskFor(std::vector<fs::path> files) : m_saved(fileSeams().write) {
    fullDiskTargets() = std::move(files);
    fileSeams().write = &writeUnlessFull;
}

FullDiskFor::~FullDiskFor() {
    fileSeams().write = m_saved;
    fullDiskTargets().clear();
}

std::string madeLine(const fs::path& folder, std::int64_t born) {
    return "Made=" + std::to_string(born) + " " + folder.string() + "/";
}

std::vector<std::string> installFolderLines(const fs::path& folder) {
    std::vector<std::string> lines{"Dir=" + folder.string() + "/"};
    // A Made= line is added only when the file system reports a birth time for the folder.
    if (const auto born = parlune::platform::birthTime(folder.string())) lines.push_back(madeLine(folder, *born));
    return lines;
}

bool birthTimesKept() { return parlune::test::testRootKeepsBirthTimes(); }

}  // namespace parlune::setup::test

// Resolution of the data root from the environment; the folders it makes are private to
// the user.
#include "platform/root/DataRoot.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace parlune::platform {
namespace {

// Makes dir (and its missing parents, with the usual mode) unless it exists. Only a
// folder made here is set to 0700: an existing one is the user's, and its mode stays.
void makePrivateFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
    // mkdir's mode passes through the umask; the folder must be usable by its owner.
    if (::mkdir(dir.c_str(), 0700) == 0) ::chmod(dir.c_str(), 0700);
}

}  // namespace

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path xdgFolder(const char* variable, const char* belowHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    const std::filesystem::path home = homeFolder();
    return home.empty() ? std::filesystem::path() : home / belowHome;
}

std::filesystem::path dataRoot() {
    std::filesystem::path root;
    if (const char* r = std::getenv("PARLUNE_ROOT"); r && *r) {
        root = r;
    } else {
        // Never a shared folder such as /tmp: what is kept here is the user's alone.
        const std::filesystem::path data = xdgFolder("XDG_DATA_HOME", ".local/share");
        if (data.empty())
            throw std::runtime_error("no data folder: HOME is not set and the password database has no home for this user");
        root = data / "parlune";
    }
    makePrivateFolder(root);
    return root;
}

std::filesystem::path runtimeFolder() {
    auto dir = dataRoot() / "run";
    makePrivateFolder(dir);
    return dir;
}

}  // namespace parlune::platform

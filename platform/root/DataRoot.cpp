// Resolution of the data root from the environment, created private to the user.
#include "platform/root/DataRoot.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parlune::platform {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

namespace {

void makePrivateFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
}

}  // namespace

std::filesystem::path dataRoot() {
    std::filesystem::path root;
    if (const char* r = std::getenv("PARLUNE_ROOT"); r && *r) root = r;
    else if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d) root = std::filesystem::path(d) / "parlune";
    else root = homeFolder() / ".local" / "share" / "parlune";
    makePrivateFolder(root);
    return root;
}

std::filesystem::path runtimeFolder() {
    auto dir = dataRoot() / "run";
    makePrivateFolder(dir);
    return dir;
}

}  // namespace parlune::platform

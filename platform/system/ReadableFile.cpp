// The check behind whyNotReadableFile: one stat for what the path names, then the
// program's effective rights, as open would use them.
#include "platform/system/ReadableFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace parlune::platform {

std::optional<std::string> whyNotReadableFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        const int error = path.empty() ? ENOENT : errno;
        if (error == ENOENT || error == ENOTDIR) return "there is no such file";
        return "it cannot be reached: " + std::generic_category().message(error);
    }
    if (!S_ISREG(info.st_mode)) return "it is not a file";
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        return "it cannot be read: " + std::generic_category().message(errno);
    return std::nullopt;
}

}  // namespace parlune::platform

#include "setup/CopyLeftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <iterator>

#include "platform/descriptors/FileDescriptor.h"
#include "platform/log/Log.h"
#include "setup/SetupNames.h"
#include "setup/ShellLink.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

// The letters mkstemp puts in place of "XXXXXX".
constexpr std::size_t kUniqueLength = 6;

// Whether the file at path is a leftover the user may take away: a regular file of the
// user's, not a link, that no copy holds. Opened without following a link or waiting on
// a pipe; the lock, once taken, keeps a copy that starts now from taking the same file.
bool isAbandonedCopy(const std::string& path, platform::FileDescriptor& held) {
    held.reset(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!held.valid() || ::fstat(held.get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return false;
    if (::flock(held.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // Still the file that was opened: the name was not given to another since.
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino;
}

template <typename Names>
std::vector<std::string> namesOf(const Names& names) {
    return {std::begin(names), std::end(names)};
}

}  // namespace

bool isCopyLeftoverName(const std::string& name, const std::vector<std::string>& names) {
    for (const auto& target : names) {
        const std::size_t length = 1 + target.size() + 1 + kUniqueLength;
        if (name.size() != length || name[0] != '.' || name.compare(1, target.size(), target) != 0 ||
            name[1 + target.size()] != '.')
            continue;
        bool unique = true;
        for (std::size_t i = length - kUniqueLength; i < length; ++i)
            unique = unique && std::isalnum(static_cast<unsigned char>(name[i])) != 0;
        if (unique) return true;
    }
    return false;
}

std::vector<std::string> removeCopyLeftovers(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> failed;
    if (folder.empty()) return failed;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isCopyLeftoverName(name, names)) continue;
        const std::string path = it->path().string();
        platform::FileDescriptor held;
        if (!isAbandonedCopy(path, held)) continue;
        if (::unlink(path.c_str()) == 0) {
            parlune::log::info("setup: removed {}, left by a copy that did not finish", path);
        } else {
            parlune::log::error("setup: cannot remove {}, left by a copy that did not finish", path);
            failed.push_back(path);
        }
    }
    return failed;
}

std::vector<std::string> removeInstallationLeftovers(const InstallationFolders& folders) {
    auto installNames = namesOf(kInstallFiles);
    installNames.push_back(kUninstallLog);
    const std::pair<const std::string*, std::vector<std::string>> places[] = {
        {&folders.install, installNames},
        {&folders.menu, linkFileNamesIn(kMenuFolder)},
        {&folders.startUp, linkFileNamesIn(kStartUpFolder)},
        {&folders.windows, namesOf(kWindowsFolderFiles)},
        {&folders.system, namesOf(kSystemFolderFiles)},
    };
    std::vector<std::string> failed;
    for (const auto& [folder, names] : places) {
        const auto notRemoved = removeCopyLeftovers(*folder, names);
        failed.insert(failed.end(), notRemoved.begin(), notRemoved.end());
    }
    return failed;
}

}  // namespace parlune::setup

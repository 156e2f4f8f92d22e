// The freedesktop.org Trash: home trash in $XDG_DATA_HOME/Trash, per-volume trash in
// <top>/.Trash-<uid>. The info record is created first with O_EXCL, which reserves the
// name against other programs trashing at the same time; the file is then renamed into
// files/ under that name, and the record is removed again when the rename fails.
#include "platform/shell/Trash.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptors/FileDescriptor.h"
#include "platform/root/DataRoot.h"
#include "platform/text/PercentEncoding.h"

namespace fs = std::filesystem;

namespace parlune::platform {
namespace {

// Enough for any real trash; it only bounds the search when something keeps failing.
constexpr int kMaxNameAttempts = 100000;

// A private folder, made when missing; an existing one must be a real folder of ours.
bool ensurePrivateFolder(const fs::path& folder) {
    if (mkdir(folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

bool ensureTrashFolders(const fs::path& trash) {
    return ensurePrivateFolder(trash) && ensurePrivateFolder(trash / "files") &&
           ensurePrivateFolder(trash / "info");
}

// The highest folder above start that is still on device.
fs::path topOfVolume(const fs::path& start, dev_t device) {
    fs::path top = start;
    while (top.has_relative_path()) {
        const fs::path up = top.parent_path();
        struct stat info {};
        if (stat(up.c_str(), &info) != 0 || info.st_dev != device) break;
        top = up;
    }
    return top;
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return std::string(text, length);
}

std::string candidateName(const fs::path& name, int attempt) {
    if (attempt == 1) return name.string();
    return name.stem().string() + "." + std::to_string(attempt) + name.extension().string();
}

}  // namespace

std::string trashInfoPathText(const std::string& path) { return percentEncode(path, "/"); }

bool moveToTrash(const fs::path& path) {
    if (path.empty()) return false;
    std::error_code error;
    fs::path target = fs::absolute(path, error).lexically_normal();
    if (error) return false;
    if (!target.has_filename()) target = target.parent_path();
    const fs::path name = target.filename();
    if (name.empty() || name == "." || name == "..") return false;
    // The entry lives in its folder; resolving the folder (not the entry, which may itself
    // be a link to trash) gives the volume and the path a restore puts it back to.
    const fs::path folder = fs::weakly_canonical(target.parent_path(), error);
    if (error) return false;
    target = folder / name;

    struct stat entry {}, folderInfo {};
    if (lstat(target.c_str(), &entry) != 0 || stat(folder.c_str(), &folderInfo) != 0) return false;

    fs::path trash;
    std::string recordedPath;
    const fs::path home = xdgFolder("XDG_DATA_HOME", ".local/share");
    bool onHomeVolume = false;
    if (!home.empty()) {
        fs::create_directories(home, error);
        struct stat homeInfo {};
        onHomeVolume = stat(home.c_str(), &homeInfo) == 0 && homeInfo.st_dev == folderInfo.st_dev;
    }
    if (onHomeVolume) {
        trash = home / "Trash";
        recordedPath = target.string();
    } else {
        const fs::path top = topOfVolume(folder, folderInfo.st_dev);
        trash = top / (".Trash-" + std::to_string(getuid()));
        recordedPath = target.lexically_relative(top).string();
    }
    if (!ensureTrashFolders(trash)) return false;

    const std::string record = "[Trash Info]\nPath=" + trashInfoPathText(recordedPath) +
                               "\nDeletionDate=" + deletionDate() + "\n";
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = candidateName(name, attempt);
        const fs::path info = trash / "info" / (candidate + ".trashinfo");
        const int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = writeAll(fd, record);
        const bool closed = close(fd) == 0;
        const fs::path stored = trash / "files" / candidate;
        struct stat existing {};
        if (written && closed && lstat(stored.c_str(), &existing) != 0 && errno == ENOENT) {
            if (rename(target.c_str(), stored.c_str()) == 0) return true;
            unlink(info.c_str());
            return false;
        }
        unlink(info.c_str());
        if (!written || !closed) return false;
    }
    return false;
}

}  // namespace parlune::platform

/*
 * Provides file operations for Setup. A file copy or text write lands in a hidden temporary file
 * beside its destination and is renamed over it only after every byte has been written. Capped
 * reads refuse anything but regular files. Folder creation makes each missing parent in turn and
 * returns exactly the folders it made. All writes go through the fileSeams() write pointer, which
 * by default calls ::write.
 */
#include "setup/FileUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/descriptors/FileDescriptor.h"

namespace parlune::setup {
namespace {

namespace fs = std::filesystem;

ssize_t writeToFile(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

// Keeps writing until every byte is out, retrying calls cut short by a signal. A zero-byte write
// counts as failure, so the loop cannot spin forever.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = fileSeams().write(fd, data, size);
        if (written <= 0) {
            if (written < 0 && errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A file written beside its destination and renamed over it: closed and removed unless
// it got there.
class ReplacingFile {
public:
    explicit ReplacingFile(const fs::path& target)
        : m_target(target), m_error("Cannot create file " + target.string()) {
        // The temporary file sits in the target's own folder, so the final rename stays on one
        // filesystem and replaces the target in a single step.
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) throw EFCreateError(m_error);
        m_path = pattern;
        // Held until the file is closed, or its program ends however it ends: a file of
        // this pattern that no one holds is a leftover (see CopyLeftovers.h). A fresh file
        // nobody else has opened yet takes the lock at once.
        ::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    // Until commit succeeds, m_path stays set, so any throw, including one from commit itself,
    // removes the half-written file.
    ~ReplacingFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }

    void write(const char* data, std::size_t size) {
        if (!writeAll(m_fd, data, size)) throw EFCreateError(m_error);
    }
    // Gives it its permission bits and puts it in place.
    void commit(unsigned mode) {
        // If fchmod fails, the descriptor stays open for the destructor to close. A failing close
        // is treated as a failed write, and the rename is not attempted.
        const bool closed = ::fchmod(m_fd, mode) == 0 && ::close(std::exchange(m_fd, -1)) == 0;
        if (!closed || ::rename(m_path.c_str(), m_target.c_str()) != 0) throw EFCreateError(m_error);
        m_path.clear();
    }

private:
    fs::path m_target;
    std::string m_error;
    std::string m_path;
    int m_fd = -1;
};

// Opens a file for reading without waiting: opening a pipe that no program writes to
// would otherwise block for good. Regular files read the same either way.
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); }

std::string withoutTrailingSeparators(const std::string& folder) {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    return trimmed;
}

}  // namespace

void copyFile(const std::string& source, const std::string& destination) {
    parlune::platform::FileDescriptor in(openForReading(source));
    struct stat from {};
    if (!in.valid() || ::fstat(in.get(), &from) != 0 || !S_ISREG(from.st_mode))
        throw EFOpenError("Cannot open file " + source);

    fs::path target = destination;
    std::error_code error;
    // A destination that is an existing folder receives the file under the source's name.
    if (fs::is_directory(target, error)) target /= fs::path(source).filename();

    // Copying a file onto itself would truncate it first.
    struct stat to {};
    if (::stat(target.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino) return;

    ReplacingFile copy(target);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw EFOpenError("Cannot open file " + source);
        }
        if (got == 0) break;
        copy.write(buffer, static_cast<std::size_t>(got));
    }
    // Only the permission bits are carried over. Setuid, setgid and sticky bits are dropped.
    copy.commit(from.st_mode & 0777);
}

void writeFile(const std::string& path, const std::string& text, unsigned mode) {
    ReplacingFile file{fs::path(path)};
    file.write(text.data(), text.size());
    file.commit(mode);
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    parlune::platform::FileDescriptor in(openForReading(path));
    struct stat info {};
    if (!in.valid() || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return text;
        // A file of exactly maxBytes is returned. One byte more gives nullopt, and no bytes past
        // the limit are kept.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> missingFolders(const std::string& folder) {
    const std::string trimmed = withoutTrailingSeparators(folder);
    if (trimmed.empty()) return {};
    std::vector<std::string> missing;
    std::error_code error;
    // Walks up from the deepest path and inserts each missing one at the front. For "/a/b/c" where
    // only "/a" exists, the result is ["/a/b", "/a/b/c"].
    for (fs::path at = fs::path(trimmed).lexically_normal(); !fs::exists(at, error); at = at.parent_path()) {
        missing.insert(missing.begin(), at.string());
        if (at == at.parent_path()) break;
    }
    return missing;
}

std::vector<std::string> forceDirectories(const std::string& folder) {
    const std::string failure = "Unable to create directory " + folder;
    const std::string trimmed = withoutTrailingSeparators(folder);
    if (trimmed.empty()) throw EFCreateError(failure);
    std::vector<std::string> made;
    const auto undo = [&] {
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
    };
    for (const auto& missing : missingFolders(trimmed)) {
        if (::mkdir(missing.c_str(), 0755) == 0) {
            made.push_back(missing);
        } else if (errno != EEXIST) {
            undo();
            throw EFCreateError(failure);
        }
    }
    std::error_code error;
    // This catches a path whose last part already exists but is not a folder, since mkdir's EEXIST
    // passed for it.
    if (!fs::is_directory(fs::path(trimmed).lexically_normal(), error)) {
        undo();
        throw EFCreateError(failure);
    }
    return made;
}

FileSeams& fileSeams() {
    // A single instance is shared for the life of the program. Anyone who replaces write changes
    // every later writeAll.
    static FileSeams seams{&writeToFile};
    return seams;
}

}  // namespace parlune::setup

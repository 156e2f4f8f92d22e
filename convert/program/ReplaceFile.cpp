// The temporary file sits in the target's own folder so the rename stays on one file
// system and replaces the target in one step. It is locked (flock) while it lives, which
// is how a later converter tells a file being written from one left by a converter that
// was killed.
#include "convert/program/ReplaceFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/graphics/Streams.h"

namespace {

namespace fs = std::filesystem;

// mkstemp's suffix: six letters or digits.
bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// Removes the temporary files of this naming that no converter is writing any more.
void removeStaleTemporaries(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    const auto now = std::chrono::system_clock::now();
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!isTemporaryName(name, prefix)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        const bool old = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                         now - std::chrono::system_clock::from_time_t(info.st_mtime) >=
                             std::chrono::seconds(kStaleTemporarySeconds);
        // Held by its writer: not stale, whatever its age.
        if (old && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        if (target.empty()) throw EFOpenError("Cannot create file \"\". No file name");
        const fs::path t(target);
        m_folder = t.has_parent_path() ? t.parent_path() : fs::path(".");
        std::string prefix = ".";
        prefix += t.filename().string();
        prefix += '.';
        removeStaleTemporaries(m_folder, prefix);
        std::string pattern = (m_folder / (prefix + "XXXXXX")).string();
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) throw EFOpenError("Cannot create file \"" + target + "\". " + std::strerror(errno));
        m_path = pattern;
        ::flock(m_fd, LOCK_EX);
        // mkstemp makes the file private; a converted picture is an ordinary file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(m_fd, 0666 & ~mask);
    }
    ~TemporaryFile() {
        if (!m_path.empty()) ::unlink(m_path.c_str());
        ::close(m_fd);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return m_path; }
    const fs::path& folder() const { return m_folder; }
    void release() { m_path.clear(); }

private:
    fs::path m_folder;
    std::string m_path;
    int m_fd = -1;   // locked while the file is ours
};

// Flushes what was written under path (whoever opened it) to the disk.
void flushFile(const std::string& path, const std::string& target) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && replaceFileCalls().fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!flushed) throw EWriteError("Cannot write \"" + target + "\". " + std::strerror(error));
}

// The new name of the file is durable only once its folder is flushed; a failure here
// leaves the new picture in place, so it is not reported.
void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    replaceFileCalls().fsync(fd);
    ::close(fd);
}

}  // namespace

ReplaceFileCalls& replaceFileCalls() {
    static ReplaceFileCalls calls{[](int fd) { return ::fsync(fd); },
                                  [](const char* from, const char* to) { return ::rename(from, to); }};
    return calls;
}

void WriteReplacing(const std::string& target, const std::function<void(const std::string& path)>& write) {
    TemporaryFile temporary(target);
    write(temporary.path());
    flushFile(temporary.path(), target);
    if (replaceFileCalls().rename(temporary.path().c_str(), target.c_str()) != 0)
        throw EWriteError("Cannot write \"" + target + "\". " + std::strerror(errno));
    temporary.release();
    flushFolder(temporary.folder());
}

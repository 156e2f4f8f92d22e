// The log file is opened for appending, so each line lands at the end whoever else
// writes; a lock on the open file makes the size check, the rotation and the write one
// step. A program that finds the name now naming another file (someone rotated it)
// opens the new one before writing.
#include "platform/log/SharedLogFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptors/FileDescriptor.h"

namespace parlune::log {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

SharedLogFile::~SharedLogFile() { close(); }

void SharedLogFile::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// Leaves m_fd open on the file that path names now, locked; false when it cannot be had.
bool SharedLogFile::openLocked(const std::filesystem::path& path) {
    if (m_fd >= 0 && path != m_path) close();
    // A few rounds: each one that finds the name moved on follows it to the newer file.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (m_fd < 0) {
            m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd < 0) return false;
            m_path = path;
        }
        if (::flock(m_fd, LOCK_EX) != 0) {
            close();
            return false;
        }
        struct stat named {};
        struct stat held {};
        if (::stat(path.c_str(), &named) == 0 && ::fstat(m_fd, &held) == 0 && sameFile(named, held)) return true;
        close();
    }
    return false;
}

bool SharedLogFile::append(const std::filesystem::path& path, std::string_view text) {
    if (!openLocked(path)) return false;
    struct stat held {};
    if (::fstat(m_fd, &held) == 0 && held.st_size > 0 &&
        static_cast<std::uintmax_t>(held.st_size) + text.size() > m_limit) {
        // Programs waiting for the lock on the old file find the name moved on and follow.
        const std::filesystem::path older = path.string() + ".1";
        if (::rename(path.c_str(), older.c_str()) == 0) {
            close();
            if (!openLocked(path)) return false;
        }
    }
    const bool written = parlune::platform::writeAll(m_fd, text);
    ::flock(m_fd, LOCK_UN);
    return written;
}

}  // namespace parlune::log

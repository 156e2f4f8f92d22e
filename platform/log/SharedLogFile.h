// Appending whole lines to one log file that several programs write at once, with the
// file's size capped by rotation. Used by the log (Log.h); nothing else calls it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace parlune::log {

class SharedLogFile {
public:
    // Lines go to path; a file that would grow past limit bytes is renamed to
    // "<path>.1" (replacing the older one) and a new file is begun.
    explicit SharedLogFile(std::uintmax_t limit) : m_limit(limit) {}
    ~SharedLogFile();
    SharedLogFile(const SharedLogFile&) = delete;
    SharedLogFile& operator=(const SharedLogFile&) = delete;

    // Appends text (whole lines) under an exclusive lock on the file, so lines of
    // different programs never interleave and only one of them rotates the file.
    // Returns false when the file cannot be opened or written.
    bool append(const std::filesystem::path& path, std::string_view text);

private:
    bool openLocked(const std::filesystem::path& path);
    void close();

    std::uintmax_t m_limit;
    std::filesystem::path m_path;
    int m_fd = -1;
};

}  // namespace parlune::log

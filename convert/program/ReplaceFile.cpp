// The temporary file sits in the target's own folder so the rename stays on one file
// system and replaces the target in one step.
#include "convert/program/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/graphics/Streams.h"

namespace {

class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        if (target.empty()) throw EFOpenError("Cannot create file \"\". No file name");
        const std::filesystem::path t(target);
        const auto folder = t.has_parent_path() ? t.parent_path() : std::filesystem::path(".");
        std::string pattern = (folder / ("." + t.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw EFOpenError("Cannot create file \"" + target + "\". " + std::strerror(errno));
        // mkstemp makes the file private; a converted picture is an ordinary file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        ::close(fd);
        m_path = pattern;
    }
    ~TemporaryFile() {
        if (!m_path.empty()) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& path() const { return m_path; }
    void release() { m_path.clear(); }

private:
    std::string m_path;
};

}  // namespace

void WriteReplacing(const std::string& target, const std::function<void(const std::string& path)>& write) {
    TemporaryFile temporary(target);
    write(temporary.path());
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        throw EWriteError("Cannot write \"" + target + "\". " + std::strerror(errno));
    temporary.release();
}

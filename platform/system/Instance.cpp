// Instance markers as flock(2) locks on files named after the semaphore. The lock goes
// with the open file, which the kernel closes when the process dies, so no stale marker
// survives a crash.
#include "platform/system/Instance.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/descriptors/FileDescriptor.h"
#include "platform/registry/Registry.h"
#include "platform/root/DataRoot.h"
#include "platform/text/PercentEncoding.h"

namespace {

// Names may hold any character: every byte outside the unreserved set is written as
// %XX, so two names never share a file.
std::string fileNameFor(const std::string& name) {
    return "semaphore-" + parlune::platform::percentEncode(name) + ".lock";
}

class SemaphoreObject : public parlune::platform::KernelObject {
public:
    explicit SemaphoreObject(parlune::platform::FileDescriptor file) : m_file(std::move(file)) {}

private:
    parlune::platform::FileDescriptor m_file;  // holds the lock while it is open, if it got it
};

// Long names would pass the file system's limit on a file name.
constexpr std::size_t kMaxNameLength = 200;

// Unnamed semaphores are private to a program; the programs name all of theirs.
bool validName(const std::string& name) { return !name.empty() && name.size() <= kMaxNameLength; }

std::string systemMessage(int error) { return std::generic_category().message(error); }

// Why the lock file could not be opened (open's errno in openError). The run-time folder
// is made quietly by the data root; when it is missing, making it again tells why it
// cannot be (a data folder that cannot be written, a file where a folder should be).
std::string openFailure(const std::filesystem::path& file, int openError) {
    const std::filesystem::path folder = file.parent_path();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        const int made = ::mkdir(folder.c_str(), 0700) == 0 ? 0 : errno;
        if (made != 0 && made != EEXIST)
            return "the folder \"" + folder.string() + "\" cannot be made: " + systemMessage(made);
        if (made == EEXIST && (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
            return "\"" + folder.string() + "\" is not a folder";
    }
    return "the file \"" + file.string() + "\" cannot be opened: " + systemMessage(openError);
}

}  // namespace

namespace parlune::platform {

InstanceMarker openInstanceMarker(const std::string& name) {
    InstanceMarker marker;
    if (!validName(name)) {
        marker.failure = "the marker's name is empty or longer than " + std::to_string(kMaxNameLength) + " bytes";
        return marker;
    }
    std::filesystem::path path;
    try {
        path = runtimeFolder() / fileNameFor(name);
    } catch (const std::exception& error) {
        marker.failure = error.what();
        return marker;
    }
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file.valid()) {
        marker.failure = openFailure(path, errno);
        return marker;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held by another open file means another instance; anything else is
        // a lock that cannot be had at all.
        if (errno != EWOULDBLOCK) {
            marker.failure = "the file \"" + path.string() + "\" cannot be locked: " + systemMessage(errno);
            return marker;
        }
        marker.heldElsewhere = true;
        file = FileDescriptor();  // a handle to the held marker owns nothing
    }
    marker.handle = openHandle(std::make_shared<SemaphoreObject>(std::move(file)));
    return marker;
}

}  // namespace parlune::platform

HANDLE CreateSemaphore(void*, long, long, const char* name) {
    const std::string text = name == nullptr ? std::string() : std::string(name);
    if (!validName(text)) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return 0;
    }
    const auto marker = parlune::platform::openInstanceMarker(text);
    if (marker.handle == 0) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return 0;
    }
    SetLastError(marker.heldElsewhere ? static_cast<DWORD>(ERROR_ALREADY_EXISTS) : 0);
    return marker.handle;
}

// Instance markers as flock(2) locks on files named after the semaphore. The lock goes
// with the open file, which the kernel closes when the process dies, so no stale marker
// survives a crash.
#include "platform/system/Instance.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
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

}  // namespace

HANDLE CreateSemaphore(void*, long, long, const char* name) {
    if (name == nullptr || *name == '\0' || std::string(name).size() > kMaxNameLength) {
        // Unnamed semaphores are private to a program; the programs name all of theirs.
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return 0;
    }
    auto path = parlune::platform::runtimeFolder() / fileNameFor(name);
    parlune::platform::FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!file.valid()) {
        SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
        return 0;
    }
    DWORD lastError = 0;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            SetLastError(static_cast<DWORD>(ERROR_ACCESS_DENIED));
            return 0;
        }
        lastError = ERROR_ALREADY_EXISTS;
        file = parlune::platform::FileDescriptor();  // a handle to the held marker owns nothing
    }
    HANDLE handle = parlune::platform::openHandle(std::make_shared<SemaphoreObject>(std::move(file)));
    SetLastError(lastError);
    return handle;
}

// The process's handle table. Like the system's own table it is process-wide: a handle is
// a number that any code of the program may pass around until it is closed.
#include "platform/system/Handles.h"

#include <map>
#include <mutex>

#include "platform/registry/Registry.h"

namespace parlune::platform {
namespace {

struct HandleTable {
    std::mutex lock;
    std::map<HANDLE, std::shared_ptr<KernelObject>> objects;
    HANDLE next = 4;  // small multiples of four, as handles usually look
};

HandleTable& table() {
    static HandleTable instance;
    return instance;
}

}  // namespace

HANDLE openHandle(std::shared_ptr<KernelObject> object) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    HANDLE handle = t.next;
    t.next += 4;
    t.objects.emplace(handle, std::move(object));
    return handle;
}

std::shared_ptr<KernelObject> handleObject(HANDLE handle) {
    auto& t = table();
    std::lock_guard guard(t.lock);
    auto found = t.objects.find(handle);
    return found == t.objects.end() ? nullptr : found->second;
}

}  // namespace parlune::platform

BOOL CloseHandle(HANDLE handle) {
    auto& t = parlune::platform::table();
    std::shared_ptr<parlune::platform::KernelObject> object;
    {
        std::lock_guard guard(t.lock);
        auto found = t.objects.find(handle);
        if (found == t.objects.end()) {
            SetLastError(static_cast<DWORD>(ERROR_INVALID_HANDLE));
            return FALSE;
        }
        object = std::move(found->second);
        t.objects.erase(found);
    }
    // The object is freed here, outside the table's lock.
    return TRUE;
}

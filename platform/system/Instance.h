// Named semaphores used as markers of a running instance. Such a marker is a lock held
// by the process on a file in the private run-time folder, so it vanishes when its holder
// ends, however it ends.
#pragma once

#include <string>

#include "platform/system/Handles.h"

// Opens the semaphore called name. A fresh one: a handle and the last error 0. One that
// a live handle (of any program under the same data root) already holds: a handle too,
// with the last error ERROR_ALREADY_EXISTS; that handle holds nothing. 0 when the marker
// cannot be made (last error set). The counts and attributes are kept for the callers;
// the semaphore is never waited on. CloseHandle gives it up.
HANDLE CreateSemaphore(void* attributes, long initialCount, long maximumCount, const char* name);

namespace parlune::platform {

// A marker as CreateSemaphore takes it, with what a caller needs to tell a second start
// (another holds the marker) from a marker that cannot be had at all.
struct InstanceMarker {
    HANDLE handle = 0;           // open unless the marker could not be made; CloseHandle it
    bool heldElsewhere = false;  // another live handle holds it; this handle holds nothing
    std::string failure;         // why it could not be made (handle 0), for the log
};
InstanceMarker openInstanceMarker(const std::string& name);

}  // namespace parlune::platform

// Handles: the numbers the programs hold for a started process, a named semaphore or a
// picture handed over, and CloseHandle, which gives any of them back.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/windows/Windows.h"

using HANDLE = std::intptr_t;  // 0 names no object
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

// Gives the handle back and frees its object (a process goes on running); FALSE with
// ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);

namespace parlune::platform {

// What a handle stands for. The table owns it until CloseHandle.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Enters the object and returns its new handle (positive, never reused in this process).
HANDLE openHandle(std::shared_ptr<KernelObject> object);
// The object behind an open handle; nullptr when the handle is not open.
std::shared_ptr<KernelObject> handleObject(HANDLE handle);

}  // namespace parlune::platform

// The fixed version answer.
#include "platform/system/Version.h"

#include "platform/registry/Registry.h"

BOOL GetVersionEx(OSVERSIONINFO* info) {
    // The size field must hold the record's size, as its default member value sets it.
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        return FALSE;
    }
    *info = OSVERSIONINFO{};
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 10;
    info->dwBuildNumber = 2222;
    info->dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    return TRUE;
}

// The system's version as the programs ask for it. They tell the consumer line of the
// platform (platform id 1) from the business line (id 2), which drew wallpapers
// differently; Linux answers as the consumer line, whose behaviour the programs expect.
#pragma once

#include "platform/windows/Windows.h"

inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {};
};

// Fills the record (version 4.10, platform id 1); FALSE for a null record or one whose
// size field is not the record's size.
BOOL GetVersionEx(OSVERSIONINFO* info);

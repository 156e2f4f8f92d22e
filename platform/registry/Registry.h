// The registry: both hives in one SQLite database per root (<root>/registry.db).
// Key and value names match without regard to letter case and keep the caller's
// spelling. A call that returns has made its write durable and visible to every other
// process. These are the raw calls; the class-library object TRegistry sits on them.
#pragma once

#include <cstdint>
#include <string>

using HKEY = std::uintptr_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;

// Predefined hive handles (fixed values that callers store nowhere but pass around).
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Results.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;

// Access rights are accepted and not enforced: every key is the user's own.
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// subKey uses "\" between names; a leading "\" is ignored.
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, HKEY* result);
// Copies at most *size bytes of the value into data (REG_SZ with its terminating zero);
// *size becomes the value's full size. data may be null to ask the size and type.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::uint8_t* data, DWORD* size);
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const std::uint8_t* data, DWORD size);
LONG RegDeleteValue(HKEY key, const std::string& valueName);
LONG RegCloseKey(HKEY key);

// The registry: both hives in one SQLite database per root (<root>/registry.db).
// Key and value names match without regard to letter case and keep the caller's
// spelling. A call that returns has made its write durable and visible to every other
// process (inside a RegistryBatch, when the batch ends). A read sees the newest committed
// state, or inside a RegistrySnapshot the state at the snapshot's start. These are the raw
// calls; the class-library object TRegistry sits on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using HKEY = std::uintptr_t;
using LONG = std::int32_t;
using DWORD = std::uint32_t;

// Predefined hive handles (fixed values that callers store nowhere but pass around).
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Results.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_WRITE_FAULT = 29;         // the store refused or could not complete a write
inline constexpr LONG ERROR_READ_FAULT = 30;          // the store could not be read
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_KEY_DELETED = 1018;       // the handle's key was deleted meanwhile
inline constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;  // a text read of a value that is not text

// Access rights are accepted and not enforced: every key is the user's own.
inline constexpr DWORD KEY_READ = 0x20019;
inline constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// Longest key name (one path component) the store accepts, in bytes.
inline constexpr std::size_t MaxKeyNameLength = 255;

// subKey uses "\" between names; a leading "\" is ignored, so are empty names ("a\\b").
// Every successful open or create returns a new handle that RegCloseKey releases.
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, HKEY* result);
// Copies the value into data (REG_SZ with its terminating zero) when *size is large
// enough, else copies nothing and answers ERROR_MORE_DATA; *size becomes the value's
// full size either way. data may be null to ask the size and type; type and size may
// be null when not wanted (size only together with a null data).
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::uint8_t* data, DWORD* size);
// A text value (REG_SZ or REG_EXPAND_SZ) read whole, up to its first zero. Answers
// ERROR_UNSUPPORTED_TYPE for a value of another type, ERROR_MORE_DATA when the value with
// its terminating zero is longer than maxBytes, or the query's own error; text changes
// only on success.
LONG RegQueryText(HKEY key, const std::string& valueName, std::string& text, std::size_t maxBytes = SIZE_MAX);
// Writes text as REG_SZ with its terminating zero, the form every program stores text in.
// ERROR_INVALID_PARAMETER for text too long for a value's 32-bit size; else the write's
// own result.
LONG RegSetText(HKEY key, const std::string& valueName, const std::string& text);
// REG_SZ data is text; its terminating zero (if any) is not stored, and a query adds one.
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const std::uint8_t* data, DWORD size);
LONG RegDeleteValue(HKEY key, const std::string& valueName);
// Deletes subKey with every key and value beneath it. A hive itself cannot be deleted.
LONG RegDeleteKey(HKEY key, const std::string& subKey);
LONG RegCloseKey(HKEY key);

// The names of the key's direct subkeys and of its values, in the callers' spelling,
// sorted without regard to letter case.
LONG RegEnumKeyNames(HKEY key, std::vector<std::string>* names);
LONG RegEnumValueNames(HKEY key, std::vector<std::string>* names);

// Moves (deleteOld) or copies the key oldSub to newSub, both relative to key, with all
// its values and subkeys. A move to a name that does not exist yet is a rename; into an
// existing key the source is merged (its values replace same-named ones). A missing
// source changes nothing and answers ERROR_FILE_NOT_FOUND; moving a key below itself
// answers ERROR_INVALID_PARAMETER.
LONG RegMoveKey(HKEY key, const std::string& oldSub, const std::string& newSub, bool deleteOld);

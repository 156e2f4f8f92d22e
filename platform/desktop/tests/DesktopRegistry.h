// Reading and writing the desktop values below HKEY_CURRENT_USER in tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

namespace parlune::test {

// Stored as REG_SZ with its terminating zero counted in the size; a failed ASSERT here returns
// from this helper only, so the caller carries on while the test is marked failed.
inline void writeUserValue(const std::string& key, const std::string& name, const std::string& text) {
    HKEY handle = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, &handle), ERROR_SUCCESS);
    RegSetValueEx(handle, name, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                  static_cast<DWORD>(text.size() + 1));
    RegCloseKey(handle);
}

// A value of any type, stored as these bytes.
inline void writeUserBytes(const std::string& key, const std::string& name, DWORD type, const std::string& bytes) {
    HKEY handle = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, &handle), ERROR_SUCCESS);
    // The bytes go in exactly as given, with no terminating zero added.
    RegSetValueEx(handle, name, type, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    RegCloseKey(handle);
}

// Gives nothing both when the key and when the value is missing; any value type is read as text.
inline std::optional<std::string> readUserValue(const std::string& key, const std::string& name) {
    HKEY handle = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
    DWORD size = 0, type = 0;
    std::optional<std::string> text;
    if (RegQueryValueEx(handle, name, &type, nullptr, &size) == ERROR_SUCCESS) {
        // One extra zeroed byte ends text stored without its terminating zero; the string stops at
        // the first zero byte.
        std::vector<std::uint8_t> data(size + 1);
        if (RegQueryValueEx(handle, name, &type, data.data(), &size) == ERROR_SUCCESS)
            text = std::string(reinterpret_cast<const char*>(data.data()));
    }
    RegCloseKey(handle);
    return text;
}

// A missing key is left alone, with nothing reported.
inline void deleteUserValue(const std::string& key, const std::string& name) {
    HKEY handle = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) return;
    RegDeleteValue(handle, name);
    RegCloseKey(handle);
}

}  // namespace parlune::test

// Reading values as text: types, embedded zeros, long values and a caller's limit; and
// writing text as the programs store it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/tests/RegistryTestKeys.h"

namespace {

using parlune::test::Key;

// Writes the bytes exactly as given, with no terminating zero added, so cases can store text
// without one or with zeros inside.
LONG setRaw(HKEY key, const std::string& name, DWORD type, const std::string& bytes) {
    return RegSetValueEx(key, name, type, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
}

TEST(RegistryText, ReadsTextValuesWholeAndRefusesOthers) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TextReader", &k.h), ERROR_SUCCESS);
    // Longer than 65535 bytes, so it does not fit in 16 bits.
    const std::string longText(70000, 'x');
    struct Case { const char* name; DWORD type; std::string stored; LONG result; std::string text; };
    // Text stops at its first zero, as InnerZero's "ab" shows, and a missing zero is accepted;
    // REG_EXPAND_SZ comes back unexpanded; numbers and binary values are refused with
    // ERROR_UNSUPPORTED_TYPE.
    const Case cases[] = {
        {"Plain", REG_SZ, std::string("True\0", 5), ERROR_SUCCESS, "True"},
        {"NoTerminator", REG_SZ, "True", ERROR_SUCCESS, "True"},
        {"Empty", REG_SZ, "", ERROR_SUCCESS, ""},
        {"InnerZero", REG_SZ, std::string("ab\0cd", 5), ERROR_SUCCESS, "ab"},
        {"Expand", REG_EXPAND_SZ, "%HOME%", ERROR_SUCCESS, "%HOME%"},
        {"Utf8", REG_SZ, "caf\xC3\xA9", ERROR_SUCCESS, "caf\xC3\xA9"},
        {"Edge", REG_SZ, std::string(255, 'e'), ERROR_SUCCESS, std::string(255, 'e')},  // 256 with its zero
        {"Long", REG_SZ, longText, ERROR_SUCCESS, longText},
        {"Number", REG_DWORD, std::string("1\0\0\0", 4), ERROR_UNSUPPORTED_TYPE, "kept"},
        {"Blob", REG_BINARY, "text", ERROR_UNSUPPORTED_TYPE, "kept"},
    };
    for (const auto& c : cases) ASSERT_EQ(setRaw(k.h, c.name, c.type, c.stored), ERROR_SUCCESS) << c.name;
    for (const auto& c : cases) {
        // Every failing case expects "kept", so a refused read must leave the caller's string
        // unchanged.
        std::string text = "kept";
        EXPECT_EQ(RegQueryText(k.h, c.name, text), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::string text = "kept";
    EXPECT_EQ(RegQueryText(k.h, "Absent", text), ERROR_FILE_NOT_FOUND);
    // Neither the absent value nor the unknown handle touches the string.
    EXPECT_EQ(RegQueryText(0x1234, "Plain", text), ERROR_INVALID_HANDLE);
    EXPECT_EQ(text, "kept");
}

TEST(RegistryText, ALimitCountsTheTerminatingZero) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TextLimit", &k.h), ERROR_SUCCESS);
    struct Case { std::size_t length; std::size_t limit; LONG result; };
    // The limit is the room in bytes including the zero: 499 characters need 500 and fit a limit
    // of 500, while 500 characters need 501 and get ERROR_MORE_DATA with the string left as it
    // was.
    const Case cases[] = {
        {499, 500, ERROR_SUCCESS}, {500, 500, ERROR_MORE_DATA}, {600, 500, ERROR_MORE_DATA},
        {0, 1, ERROR_SUCCESS}, {10, 10, ERROR_MORE_DATA}, {9, 10, ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        const std::string stored(c.length, 'v');
        // Stored without a zero, so only the limit decides; the same name is overwritten for each
        // case.
        ASSERT_EQ(setRaw(k.h, "Value", REG_SZ, stored), ERROR_SUCCESS);
        std::string text = "kept";
        EXPECT_EQ(RegQueryText(k.h, "Value", text, c.limit), c.result) << c.length << " in " << c.limit;
        EXPECT_EQ(text, c.result == ERROR_SUCCESS ? stored : "kept") << c.length << " in " << c.limit;
    }
}

TEST(RegistryText, WrittenTextIsStoredWithItsTerminatingZero) {
    Key k;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\TextWriter", &k.h), ERROR_SUCCESS);
    // The empty string, a plain word, a two-byte UTF-8 letter and a value longer than 16 bits.
    for (const std::string& text : {std::string(), std::string("True"), std::string("caf\xC3\xA9"), std::string(70000, 'w')}) {
        SCOPED_TRACE(text.size());
        ASSERT_EQ(RegSetText(k.h, "Value", text), ERROR_SUCCESS);
        DWORD type = REG_NONE;
        DWORD size = 0;
        ASSERT_EQ(RegQueryValueEx(k.h, "Value", &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_SZ);
        // One byte more than the text: an empty string is stored as the single zero.
        ASSERT_EQ(size, text.size() + 1);
        std::vector<std::uint8_t> stored(size);
        ASSERT_EQ(RegQueryValueEx(k.h, "Value", &type, stored.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(stored.back(), 0);
        std::string back;
        EXPECT_EQ(RegQueryText(k.h, "Value", back), ERROR_SUCCESS);
        EXPECT_EQ(back, text);
    }
    // An unknown handle is refused for writes as for reads.
    EXPECT_EQ(RegSetText(0x1234, "Value", "x"), ERROR_INVALID_HANDLE);
}

}  // namespace

// The wallpaper's desktop values kept before a change and put back after a refusal: each
// value exactly as it was stored (absent, text, another type), whatever was written over
// it meanwhile, with one log line naming the refused picture.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/desktop/WallpaperValues.h"
#include "platform/desktop/tests/DesktopRegistry.h"
#include "platform/registry/DesktopValueNames.h"
#include "tests/support/TestEnvironment.h"

namespace {

using parlune::platform::StoredValue;

// A value as the registry holds it, read raw; nothing when absent.
std::optional<StoredValue> stored(const char* name) {
    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    StoredValue value;
    DWORD size = 0;
    std::optional<StoredValue> result;
    if (RegQueryValueEx(key, name, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        if (RegQueryValueEx(key, name, &value.type, value.bytes.data(), &size) == ERROR_SUCCESS) {
            value.bytes.resize(size);
            result = value;
        }
    }
    RegCloseKey(key);
    return result;
}

TEST(WallpaperValues, ARefusedPictureLeavesEveryValueAsItWasStored) {
    struct Before {
        const char* name;      // the case
        DWORD type;            // REG_NONE: absent
        std::string bytes;
    };
    const Before cases[] = {
        {"absent", REG_NONE, ""},
        {"text", REG_SZ, "/home/u/Pictures/lake.bmp"},
        {"empty text", REG_SZ, ""},
        {"expandable text", REG_EXPAND_SZ, std::string("%HOME%/sea.bmp\0", 15)},
        {"a number", REG_DWORD, std::string("\x02\x00\x00\x00", 4)},
        {"bytes", REG_BINARY, std::string("\x01\xFF\x00\x7F", 4)},
    };
    const char* const names[] = {kWallPaperValue, kWallPaperStyleValue, kTileWallPaperValue};
    int round = 0;
    for (const Before& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteKey(HKEY_CURRENT_USER, kDesktopKey);
        // The case in one value, plain texts in the others (each value in turn).
        const char* changed = names[round++ % 3];
        for (const char* name : names) {
            if (name != changed)
                parlune::test::writeUserValue(kDesktopKey, name, "0");
            else if (c.type != REG_NONE)
                parlune::test::writeUserBytes(kDesktopKey, name, c.type, c.bytes);
        }
        std::optional<StoredValue> expected[3];
        for (int i = 0; i < 3; ++i) expected[i] = stored(names[i]);

        const auto before = parlune::platform::readWallpaperValues();
        for (const char* name : names) parlune::test::writeUserValue(kDesktopKey, name, "/tmp/refused.bmp");
        const std::string refused = std::string("/pictures/") + c.name + ".bmp";
        parlune::platform::restoreRefusedWallpaper(before, refused);

        for (int i = 0; i < 3; ++i) EXPECT_EQ(stored(names[i]), expected[i]) << names[i];
        EXPECT_EQ(stored(changed).has_value(), c.type != REG_NONE);
        const auto said = parlune::test::logLinesWith(refused);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("the desktop could not read it"), std::string::npos) << said[0];
    }

    // With no desktop key at all, every value is absent again afterwards.
    RegDeleteKey(HKEY_CURRENT_USER, kDesktopKey);
    const auto none = parlune::platform::readWallpaperValues();
    for (const char* name : names) parlune::test::writeUserValue(kDesktopKey, name, "x");
    parlune::platform::restoreRefusedWallpaper(none, "/pictures/none.bmp");
    for (const char* name : names) EXPECT_FALSE(stored(name)) << name;
}

}  // namespace

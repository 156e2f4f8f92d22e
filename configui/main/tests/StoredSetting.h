// What the settings tree holds for a value, read as another program reads it, for the
// tests of the real program.
#pragma once

#include <string>

#include "catalogue/SettingsNames.h"
#include "toolkit/registry/TRegistry.h"

namespace parlune::test {

// The text of value name in section of the settings tree, or "<absent>".
inline std::string storedSetting(const std::string& section, const std::string& name) {
    TRegistry registry;
    const std::string key = std::string("\\") + parlune::names::kSettingsRoot + "\\" + section;
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name)) return "<absent>";
    return registry.ReadString(name);
}

}  // namespace parlune::test

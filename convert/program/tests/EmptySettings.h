// The settings tree removed as a test starts and again as it ends: the request a test's
// converter reads holds only what that test wrote, never an earlier test's values.
#pragma once

#include <string>

#include "catalogue/SettingsNames.h"
#include "toolkit/registry/TRegistry.h"

namespace convert_test {

class EmptySettings {
public:
    EmptySettings() { remove(); }
    ~EmptySettings() { remove(); }
    EmptySettings(const EmptySettings&) = delete;
    EmptySettings& operator=(const EmptySettings&) = delete;

private:
    static void remove() {
        TRegistry registry;
        registry.DeleteKey(std::string("\\") + parlune::names::kSettingsRoot);
    }
};

}  // namespace convert_test

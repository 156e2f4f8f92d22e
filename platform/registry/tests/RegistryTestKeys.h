// What the registry tests and their writer program share: a key handle closed on scope
// exit and a text value written with its terminating zero.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry/Registry.h"

namespace parlune::test {

struct Key {
    HKEY h = 0;
    ~Key() {
        if (h) RegCloseKey(h);
    }
};

inline LONG setText(HKEY key, const std::string& name, const std::string& text) {
    return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

}  // namespace parlune::test

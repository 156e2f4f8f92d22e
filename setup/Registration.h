// TRegistration: the installer's registry object, the class library's registry wrapper
// with a root-and-path opener and a reader of one text value in a subkey.
#pragma once

#include <string>

#include "toolkit/registry/TRegistry.h"

class TRegistration : public TRegistry {
public:
    // Selects root and opens path below it, creating it; false when that fails.
    bool OpenRootKey(HKEY root, const std::string& path);
    // The text of valueName in subKey (relative to the current key; empty: the current
    // key); empty when the key or value is missing or not text. The current key stays.
    std::string ReadSubKeyString(const std::string& subKey, const std::string& valueName);
};

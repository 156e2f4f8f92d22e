/*
 * Adds to the registry wrapper a create-or-open of a path under a root, and a one-value read from
 * a subkey that afterwards reopens the key that was open.
 */
#include "setup/Registration.h"

#include "platform/log/Log.h"

bool TRegistration::OpenRootKey(HKEY root, const std::string& path) {
    SetRootKey(root);
    return OpenKey(path, true);
}

std::string TRegistration::ReadSubKeyString(const std::string& subKey, const std::string& valueName) {
    // The leading backslash makes the saved path absolute for reopening; "\" alone means no key
    // was open.
    const std::string current = "\\" + CurrentPath();
    if (!subKey.empty() && !OpenKeyReadOnly(subKey)) return "";
    std::string text;
    try {
        text = ReadString(valueName);
    } catch (const ERegistryException& error) {
        // Not text: read as missing, as an absent value is.
        parlune::log::warn("setup: {} in {} is not text: {}", valueName, current, error.what());
        text.clear();
    }
    if (subKey.empty()) return text;
    if (current == "\\") CloseKey();
    else OpenKey(current, false);
    return text;
}

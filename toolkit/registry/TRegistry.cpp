// The registry object over the raw calls. It mirrors the path of its current key as text
// so that callers can compare it cheaply; with no key open, calls act on the root key.
#include "toolkit/registry/TRegistry.h"

namespace {

// Drops every leading backslash but keeps trailing ones: "\\\\A\\B\\" becomes "A\\B\\". A name
// made only of separators, or an empty name, gives an empty string.
std::string stripLeadingSeparators(const std::string& key) {
    const auto first = key.find_first_not_of('\\');
    return first == std::string::npos ? std::string() : key.substr(first);
}

// Only the first character decides, so "\\A" is absolute and "A\\B" is relative.
bool isAbsolute(const std::string& key) { return !key.empty() && key.front() == '\\'; }

}  // namespace

TRegistry::TRegistry() = default;

// Releases the handle the object holds, if any; copying is deleted, so each object owns its handle
// alone.
TRegistry::~TRegistry() { CloseKey(); }

// Closes first, so the current key and path can never belong to a hive other than m_rootKey.
void TRegistry::SetRootKey(HKEY root) {
    CloseKey();
    m_rootKey = root;
}

// Safe to call repeatedly; a zero handle marks "no key open", which makes baseKey and valueKey
// fall back to the root.
void TRegistry::CloseKey() {
    if (m_currentKey) RegCloseKey(m_currentKey);
    m_currentKey = 0;
    m_currentPath.clear();
}

// An absolute name, or any name while no key is open, starts from the root; otherwise it starts
// from the current key.
HKEY TRegistry::baseKey(const std::string& key) const {
    if (isAbsolute(key) || !m_currentKey) return m_rootKey;
    return m_currentKey;
}

// With current path "Software\\X": "Inner" gives "Software\\X\\Inner", "\\Software" gives
// "Software", and "" gives "Software\\X". With no key open, the stripped name is returned as it
// stands.
std::string TRegistry::pathFromRoot(const std::string& key) const {
    const std::string rest = stripLeadingSeparators(key);
    if (isAbsolute(key) || m_currentPath.empty()) return rest;
    if (rest.empty()) return m_currentPath;
    return m_currentPath + "\\" + rest;
}

// The new key is opened before the old one is closed, because base may be the current key itself.
// A failed call returns before anything changes, so the current key and path stay as they were.
bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
    HKEY opened = 0;
    const HKEY base = baseKey(key);
    const std::string sub = stripLeadingSeparators(key);
    // canCreate selects between creating missing keys and a plain open with full access; the plain
    // open never creates anything.
    const LONG rc = canCreate ? RegCreateKeyEx(base, sub, &opened) : RegOpenKeyEx(base, sub, 0, KEY_ALL_ACCESS, &opened);
    if (rc != ERROR_SUCCESS) return false;
    // The path must be computed here, because CloseKey clears m_currentPath, which pathFromRoot
    // reads for relative names.
    std::string path = pathFromRoot(key);
    CloseKey();
    m_currentKey = opened;
    m_currentPath = std::move(path);
    return true;
}

// Same order of steps as OpenKey, but the key is opened with read access only and never created.
bool TRegistry::OpenKeyReadOnly(const std::string& key) {
    HKEY opened = 0;
    if (RegOpenKeyEx(baseKey(key), stripLeadingSeparators(key), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    std::string path = pathFromRoot(key);
    CloseKey();
    m_currentKey = opened;
    m_currentPath = std::move(path);
    return true;
}

bool TRegistry::CreateKey(const std::string& key) {
    HKEY created = 0;
    // The handle is closed at once, so the new key is never adopted and the current key and path
    // stay.
    if (RegCreateKeyEx(baseKey(key), stripLeadingSeparators(key), &created) != ERROR_SUCCESS) return false;
    RegCloseKey(created);
    return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
    const std::string sub = stripLeadingSeparators(key);
    if (sub.empty()) return false;   // never the root or the current key by an empty name
    // A relative name is deleted beneath the current key, an absolute one beneath the root.
    return RegDeleteKey(baseKey(key), sub) == ERROR_SUCCESS;
}

bool TRegistry::KeyExists(const std::string& key) {
    HKEY opened = 0;
    // A read-only open that is closed again at once; it neither creates the key nor moves the
    // current key.
    if (RegOpenKeyEx(baseKey(key), stripLeadingSeparators(key), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

void TRegistry::MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld) {
    // One base for both names: relative names are resolved through the current path
    // when the other name is absolute.
    if (isAbsolute(oldName) != isAbsolute(newName) && m_currentKey) {
        // Both names become paths from the root, so they share one base: with current path
        // "Software\\A", MoveKey("G4", "\\Software\\B\\G7") moves "Software\\A\\G4" to
        // "Software\\B\\G7".
        RegMoveKey(m_rootKey, pathFromRoot(oldName), pathFromRoot(newName), deleteOld);
        return;
    }
    // When both names are of the same kind, or no key is open, both are resolved from the base
    // chosen for oldName.
    RegMoveKey(baseKey(oldName), stripLeadingSeparators(oldName), stripLeadingSeparators(newName), deleteOld);
}

// Every value and enumeration call works on this handle, so with no key open they touch the root
// key's own values.
HKEY TRegistry::valueKey() const { return m_currentKey ? m_currentKey : m_rootKey; }

bool TRegistry::ValueExists(const std::string& name) {
    DWORD type = 0;
    // Only the type is asked for, with no data buffer, so values of any size are checked cheaply.
    return RegQueryValueEx(valueKey(), name, &type, nullptr, nullptr) == ERROR_SUCCESS;
}

TRegDataType TRegistry::GetDataType(const std::string& name) {
    DWORD type = 0;
    // An absent value and a value of an unmapped type both give rdUnknown, so this result alone
    // does not tell the two apart.
    if (RegQueryValueEx(valueKey(), name, &type, nullptr, nullptr) != ERROR_SUCCESS) return TRegDataType::rdUnknown;
    switch (type) {
    case REG_SZ: return TRegDataType::rdString;
    case REG_EXPAND_SZ: return TRegDataType::rdExpandString;
    case REG_DWORD: return TRegDataType::rdInteger;
    case REG_BINARY: return TRegDataType::rdBinary;
    default: return TRegDataType::rdUnknown;
    }
}

std::string TRegistry::ReadString(const std::string& name) {
    std::string text;
    // An absent value reads as empty text, the same as an empty value; ValueExists tells them
    // apart.
    switch (RegQueryText(valueKey(), name, text)) {
    case ERROR_SUCCESS: return text;
    case ERROR_FILE_NOT_FOUND: return std::string();
    case ERROR_UNSUPPORTED_TYPE: throw ERegistryException("Invalid data type for '" + name + "'");
    default: throw ERegistryException("Failed to get data for '" + name + "'");
    }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    // Fails, for example, when another object has deleted the current key while this one still
    // holds its handle.
    if (RegSetText(valueKey(), name, value) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

int TRegistry::ReadInteger(const std::string& name) {
    DWORD type = 0;
    std::uint8_t data[4] = {};
    DWORD size = sizeof data;
    const LONG rc = RegQueryValueEx(valueKey(), name, &type, data, &size);
    // The type is checked before the size, so a 4-byte value of another type is still reported as
    // a type error.
    if (rc == ERROR_SUCCESS && type != REG_DWORD) throw ERegistryException("Invalid data type for '" + name + "'");
    // A value too large for the 4-byte buffer is treated as the wrong type.
    if (rc == ERROR_MORE_DATA) throw ERegistryException("Invalid data type for '" + name + "'");
    // An absent value raises here, unlike ReadString; a value shorter than 4 bytes also fails.
    if (rc != ERROR_SUCCESS || size != 4) throw ERegistryException("Failed to get data for '" + name + "'");
    // A double word is stored little-endian, whatever the machine.
    const std::uint32_t v = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t(data[3]) << 24);
    return static_cast<int>(v);
}

void TRegistry::WriteInteger(const std::string& name, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    // -2 becomes 0xFFFFFFFE and is stored as bytes FE FF FF FF, the exact inverse of ReadInteger.
    const std::uint8_t data[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    if (RegSetValueEx(valueKey(), name, REG_DWORD, data, 4) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for '" + name + "'");
}

// Returns false when the value is absent, so a second delete of the same name fails.
bool TRegistry::DeleteValue(const std::string& name) { return RegDeleteValue(valueKey(), name) == ERROR_SUCCESS; }

std::vector<std::string> TRegistry::GetKeyNames() {
    std::vector<std::string> names;
    // On failure the list is cleared, so callers get an empty list rather than a partial one.
    if (RegEnumKeyNames(valueKey(), &names) != ERROR_SUCCESS) names.clear();
    return names;
}

std::vector<std::string> TRegistry::GetValueNames() {
    std::vector<std::string> names;
    if (RegEnumValueNames(valueKey(), &names) != ERROR_SUCCESS) names.clear();
    return names;
}

// The settings accessors over SettingsRegistry. A run of accesses to one section opens
// its key once: the key is re-opened only when the registry object's current path is not
// already that section's (an exact comparison; another spelling simply opens again).
#include "catalogue/SettingsStore.h"

#include "catalogue/SettingsNames.h"
#include "toolkit/sysutils/SysUtils.h"

std::unique_ptr<TRegistry> SettingsRegistry;

TRegistry& OpenSettingsRegistry() {
    if (!SettingsRegistry) throw ERegistryException("The settings registry is not open");
    return *SettingsRegistry;
}

namespace {

std::string relativeSectionKey(const std::string& section) {
    return std::string(parlune::names::kSettingsRoot) + "\\" + section;
}

// Brings the registry object to the section's key. A failed open leaves the current key
// where it was, which may be another section: callers must then not touch the current key.
bool openSection(const std::string& section, bool canCreate) {
    TRegistry& reg = OpenSettingsRegistry();
    const std::string relative = relativeSectionKey(section);
    if (reg.CurrentPath() == relative) return true;
    return reg.OpenKey("\\" + relative, canCreate);
}

void openSectionForWriting(const std::string& section) {
    if (!openSection(section, true))
        throw ERegistryException("Failed to create key " + relativeSectionKey(section));
}

bool openOtherKey(const std::string& key) {
    TRegistry& reg = OpenSettingsRegistry();
    return reg.CurrentPath() == key || reg.OpenKey(key, true);
}

void openSettingsRoot() {
    if (!OpenSettingsRegistry().OpenKey(std::string("\\") + parlune::names::kSettingsRoot, true))
        throw ERegistryException(std::string("Failed to create key ") + parlune::names::kSettingsRoot);
}

}  // namespace

// The text is read first; only an empty text needs the question whether the value
// exists at all, which saves a registry query on every present value.
bool GetSettingInt(const std::string& valueName, const std::string& section, int& target) {
    if (!openSection(section, false)) return false;
    const std::string text = OpenSettingsRegistry().ReadString(valueName);
    if (text.empty() && !OpenSettingsRegistry().ValueExists(valueName)) return false;
    target = StrToIntDef(text, 0);
    return true;
}

std::string GetSetting(const std::string& valueName, const std::string& section) {
    if (!openSection(section, false)) return {};
    return OpenSettingsRegistry().ReadString(valueName);
}

bool GetSettingBool(const std::string& valueName, const std::string& section, bool& target) {
    if (!openSection(section, true)) return false;
    const std::string text = OpenSettingsRegistry().ReadString(valueName);
    if (text.empty() && !OpenSettingsRegistry().ValueExists(valueName)) return false;
    target = UpperCase(text) == "TRUE";
    return true;
}

void SaveSetting(const std::string& valueName, const std::string& section, const std::string& text) {
    openSectionForWriting(section);
    OpenSettingsRegistry().WriteString(valueName, text);
}

void SaveSettingBool(const std::string& valueName, const std::string& section, std::uint8_t b) {
    SaveSetting(valueName, section, b == 1 ? "True" : "False");
}

void WriteRegString(const std::string& key, const std::string& valueName, const std::string& text) {
    if (!openOtherKey(key)) throw ERegistryException("Failed to create key " + key);
    OpenSettingsRegistry().WriteString(valueName, text);
}

std::string ReadRegString(const std::string& key, const std::string& valueName) {
    if (!openOtherKey(key)) return {};
    return OpenSettingsRegistry().ReadString(valueName);
}

void CreateSection(const std::string& section) {
    if (section.empty()) return;
    openSettingsRoot();
    if (!OpenSettingsRegistry().CreateKey(section)) throw ERegistryException("Failed to create key " + section);
}

void RenameSection(const std::string& oldSection, const std::string& newSection) {
    if (oldSection.empty() || newSection.empty()) return;
    // Working from the root also moves the current key off the section being moved, so
    // no later access can land in the key that the move removes.
    openSettingsRoot();
    TRegistry& reg = OpenSettingsRegistry();
    if (reg.KeyExists(oldSection) && !reg.KeyExists(newSection)) reg.MoveKey(oldSection, newSection, true);
}

void DeleteSection(const std::string& section) {
    if (section.empty()) return;
    openSettingsRoot();
    OpenSettingsRegistry().DeleteKey(section);
}

// Loading and saving the settings record. The load reads in the order the tree was
// designed with and the save writes in its own fixed order; peers read single values,
// so only the names, sections and encodings matter to them.
#include "catalogue/Settings.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/UnreadableValue.h"
#include "platform/desktop/Desktop.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/root/DataRoot.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/windows/Windows.h"
#include "toolkit/sysutils/SysUtils.h"

TSettings Settings;
OSVERSIONINFO VersionInfo;

using namespace parlune::names;

std::string defaultPictureLoadPath() {
    std::string folder = parlune::platform::homeFolder().string();
    if (folder.empty()) folder = "/";
    if (folder.back() != '/') folder += '/';
    return folder;
}

namespace {

// A value stored as anything but text cannot be read: it is reported, the field keeps
// its default, and the next save writes it as text. (Raising here would stop the
// program at every start.)
template <typename Read>
void readTolerantly(const char* name, const char* section, Read read) {
    try {
        read();
    } catch (const ERegistryException&) {
        ReportUnreadableValue(section, name);
    }
}

void readInt(const char* name, const char* section, std::int32_t& field) {
    readTolerantly(name, section, [&] { GetSettingInt(name, section, field); });
}

void readBool(const char* name, const char* section, bool& field) {
    readTolerantly(name, section, [&] { GetSettingBool(name, section, field); });
}

void readText(const char* name, const char* section, std::string& field) {
    readTolerantly(name, section, [&] { field = GetSetting(name, section); });
}

void writeInt(const char* name, const char* section, std::int32_t value) {
    SaveSetting(name, section, IntToStr(value));
}

void writeBool(const char* name, const char* section, bool value) {
    SaveSettingBool(name, section, value ? 1 : 0);
}

std::string cellName(const char* matrix, int n) {
    return matrix + std::to_string(n);
}

// One filter cell. An absent (or empty) cell keeps its default, so a first run never
// stores zero kernels; false when the text is not a decimal integer.
bool readFilterCell(const std::string& name, std::int32_t& cell) {
    std::string text;
    readText(name.c_str(), kProperties, text);
    if (text.empty()) return true;
    const std::optional<int> value = TryStrToInt(text);
    if (!value) return false;
    cell = *value;
    return true;
}

void readFilterMatrices(TSettings& s) {
    for (int n = 1; n <= 10; ++n) {
        if (!readFilterCell(cellName(kSoftenFilterPrefix, n), s.SoftenFilter[n - 1]) ||
            !readFilterCell(cellName(kSharpenFilterPrefix, n), s.SharpenFilter[n - 1])) {
            // Repair the tree: the cells read so far and the defaults of the rest. The
            // filter type comes after the cells; read it first, so the repair does not
            // replace the user's choice with the default.
            GetSettingInt(kResampleFilterType, kProperties, s.ResampleFilterType);
            SaveSettings();
            return;
        }
    }
}

// The settings record's stored fields, in the order a save writes them: the value's
// name, its section and the field. Texts are read as stored (absent: empty). The filter
// cells and the filter type, which the load treats on their own, are not listed.
using StoredMember = std::variant<bool TSettings::*, std::int32_t TSettings::*, std::string TSettings::*>;
struct StoredField {
    const char* name;
    const char* section;
    StoredMember member;
};
const StoredField kStoredFields[] = {
    {kCycleMethod, kProperties, &TSettings::CycleMethod},
    {"SaveSettings", kProperties, &TSettings::SaveSettings},
    {"Preview", kProperties, &TSettings::Preview},
    {kChangeTimer, kProperties, &TSettings::ChangeTimer},
    {kChangeInterval, kProperties, &TSettings::ChangeInterval},
    {kDisableScreenSaver, kProperties, &TSettings::DisableScreenSaver},
    {kHotKeySuspend, kProperties, &TSettings::HotKeySuspend},
    {kSuspendModifier, kProperties, &TSettings::SuspendModifier},
    {kSuspendKeyCode, kProperties, &TSettings::SuspendKeyCode},
    {kReverseCycleModifier, kProperties, &TSettings::ReverseCycleModifier},
    {kReverseCycleKeyCode, kProperties, &TSettings::ReverseCycleKeyCode},
    {kCycleModifier, kProperties, &TSettings::CycleModifier},
    {kCycleKeyCode, kProperties, &TSettings::CycleKeyCode},
    {"TipIndex", kProperties, &TSettings::TipIndex},
    {kFavouritesCycleModifier, kProperties, &TSettings::FavouritesCycleModifier},
    {kFavouritesCycleKeyCode, kProperties, &TSettings::FavouritesCycleKeyCode},
    {kHotKeyCycle, kProperties, &TSettings::HotKeyCycle},
    {kHotKeyReverseCycle, kProperties, &TSettings::HotKeyReverseCycle},
    {"PictureLoadPath", kProperties, &TSettings::PictureLoadPath},
    {kStartUpChange, kProperties, &TSettings::StartUpChange},
    {"SplashScreen", kProperties, &TSettings::SplashScreen},
    {"DeletePictureConfirmation", kProperties, &TSettings::DeletePictureConfirmation},
    {"DeleteGroupConfirmation", kProperties, &TSettings::DeleteGroupConfirmation},
    {"AlphabeticalOrder", kProperties, &TSettings::AlphabeticalOrder},
    {kHotKeyFavouritesCycle, kProperties, &TSettings::HotKeyFavouritesCycle},
    {kCycleFavouritesOnly, kProperties, &TSettings::CycleFavouritesOnly},
    {"ManyBitBitmap", kProperties, &TSettings::ManyBitBitmap},
    {"ShowStatusBar", kProperties, &TSettings::ShowStatusBar},
    {"ShowTipForm", kProperties, &TSettings::ShowTipForm},
    {"PictureFileDelete", kProperties, &TSettings::PictureFileDelete},
    {kResampleImage, kProperties, &TSettings::ResampleImage},
    {"FastJPEGPreview", kProperties, &TSettings::FastJPEGPreview},
    {"NormalToolbarButtons", kProperties, &TSettings::NormalToolbarButtons},
    {"HighQualityConversion", kProperties, &TSettings::HighQualityConversion},
    {kConvertTo8Bit, kProperties, &TSettings::ConvertTo8Bit},
    {"SendToRecycleBin", kProperties, &TSettings::SendToRecycleBin},
    {kFastWallpaperChange, kProperties, &TSettings::FastWallpaperChange},
    {kTransparentDesktopText, kProperties, &TSettings::TransparentDesktopText},
    {"UseDesktopBackground", kProperties, &TSettings::UseDesktopBackground},
    {kDesktopTextBackgroundColour, kProperties, &TSettings::DesktopTextBackgroundColour},
    {kDesktopTextForeColour, kProperties, &TSettings::DesktopTextForeColour},
    {"DeactivateOnMouseMove", kScreenSaver, &TSettings::DeactivateOnMouseMove},
    {"EnabledGroupsOnly", kScreenSaver, &TSettings::EnabledGroupsOnly},
    {"AllowHotKeys", kScreenSaver, &TSettings::AllowHotKeys},
    {kScreenSaverCycleInterval, kScreenSaver, &TSettings::ScreenSaverCycleInterval},
    {"AnimationType", kScreenSaver, &TSettings::AnimationType},
    {"AnimationSpeed", kScreenSaver, &TSettings::AnimationSpeed},
    {"PasswordEnabled", kScreenSaver, &TSettings::PasswordEnabled},
    {"Password", kScreenSaver, &TSettings::Password},
    {"StretchEffect", kScreenSaver, &TSettings::StretchEffect},
    {"BlendDissolveSpeed", kScreenSaver, &TSettings::BlendDissolveSpeed},
};

// An Active Desktop shows its web view inside the desktop's icon view; such a desktop
// does not take the fast wallpaper change.
bool activeDesktopShown() {
    const HWND desktop = FindWindow(kDesktopShellClass, kDesktopShellTitle);
    if (!desktop) return false;
    const HWND iconView = FindWindowEx(desktop, 0, kDesktopViewClass, "");
    return iconView && FindWindowEx(iconView, 0, "Internet Explorer_Server", "");
}

}  // namespace

void LoadSettings() {
    VersionInfo = OSVERSIONINFO{};
    VersionInfo.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    GetVersionEx(&VersionInfo);
    OpenSettingsRegistry().SetRootKey(HKEY_CURRENT_USER);
    // All settings from one state of the store: a save by another program that commits
    // while they are read is seen whole or not at all.
    RegistrySnapshot snapshot;
    SettingsRegistry->OpenKey(std::string("\\") + kSettingsRoot + "\\" + kProperties, false);

    TSettings& s = Settings;
    TCatalogueState& c = CatalogueState;
    readInt(kAppliedPicture, kWallPaper, c.AppliedPicture);
    readInt(kAppliedGroup, kWallPaper, c.AppliedGroup);
    readInt(kNumberCycled, kData, c.NumberCycled);
    readInt(kNumberOfGroups, kGroupDetails, c.NumberOfGroups);
    // The group count drives every walk over the group sections.
    if (c.NumberOfGroups < 0) c.NumberOfGroups = 0;
    if (c.NumberOfGroups > MaxGroups) c.NumberOfGroups = MaxGroups;

    for (const StoredField& stored : kStoredFields) {
        std::visit(
            [&](auto member) {
                using Field = std::remove_reference_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<Field, bool>)
                    readBool(stored.name, stored.section, s.*member);
                else if constexpr (std::is_same_v<Field, std::int32_t>)
                    readInt(stored.name, stored.section, s.*member);
                else {
                    (s.*member).clear();
                    readText(stored.name, stored.section, s.*member);
                }
            },
            stored.member);
    }
    // A negative index (damaged or hand-edited) is read as 0.
    if (s.TipIndex < 0) s.TipIndex = 0;

    readFilterMatrices(s);
    readInt(kResampleFilterType, kProperties, s.ResampleFilterType);
    // In memory only: the tree keeps the user's choice until the next save.
    if (activeDesktopShown()) s.FastWallpaperChange = false;
}

void SaveSettings() {
    // One batch: peers see the whole new tree or the whole old one, and a crash mid-save
    // leaves the old one.
    RegistryBatch batch;
    const TSettings& s = Settings;
    const TCatalogueState& c = CatalogueState;
    writeInt(kAppliedPicture, kWallPaper, c.AppliedPicture);
    writeInt(kAppliedGroup, kWallPaper, c.AppliedGroup);
    writeInt(kNumberCycled, kData, c.NumberCycled);
    writeInt(kNumberOfGroups, kGroupDetails, c.NumberOfGroups);

    for (const StoredField& stored : kStoredFields) {
        std::visit(
            [&](auto member) {
                using Field = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<Field, bool>)
                    writeBool(stored.name, stored.section, s.*member);
                else if constexpr (std::is_same_v<Field, std::int32_t>)
                    writeInt(stored.name, stored.section, s.*member);
                else
                    SaveSetting(stored.name, stored.section, s.*member);
            },
            stored.member);
    }

    for (int n = 1; n <= 10; ++n) {
        writeInt(cellName(kSoftenFilterPrefix, n).c_str(), kProperties, s.SoftenFilter[n - 1]);
        writeInt(cellName(kSharpenFilterPrefix, n).c_str(), kProperties, s.SharpenFilter[n - 1]);
    }
    writeInt(kResampleFilterType, kProperties, s.ResampleFilterType);
    if (batch.commit() != ERROR_SUCCESS) throw ERegistryException("Failed to save the settings");
}

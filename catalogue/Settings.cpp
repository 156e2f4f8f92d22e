// Loading and saving the settings record. The load reads in the order the tree was
// designed with and the save writes in its own fixed order; peers read single values,
// so only the names, sections and encodings matter to them.
#include "catalogue/Settings.h"

#include <optional>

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

    readInt(kCycleMethod, kProperties, s.CycleMethod);
    readBool("SaveSettings", kProperties, s.SaveSettings);
    readBool("Preview", kProperties, s.Preview);
    readBool(kChangeTimer, kProperties, s.ChangeTimer);
    readInt(kChangeInterval, kProperties, s.ChangeInterval);
    readBool(kDisableScreenSaver, kProperties, s.DisableScreenSaver);
    readBool(kHotKeySuspend, kProperties, s.HotKeySuspend);
    readInt(kSuspendModifier, kProperties, s.SuspendModifier);
    readInt(kSuspendKeyCode, kProperties, s.SuspendKeyCode);
    readInt(kReverseCycleModifier, kProperties, s.ReverseCycleModifier);
    readInt(kReverseCycleKeyCode, kProperties, s.ReverseCycleKeyCode);
    readInt(kCycleModifier, kProperties, s.CycleModifier);
    readInt(kCycleKeyCode, kProperties, s.CycleKeyCode);
    readInt("TipIndex", kProperties, s.TipIndex);
    if (s.TipIndex < 0) s.TipIndex = 0;
    readInt(kFavouritesCycleModifier, kProperties, s.FavouritesCycleModifier);
    readInt(kFavouritesCycleKeyCode, kProperties, s.FavouritesCycleKeyCode);
    readBool(kHotKeyCycle, kProperties, s.HotKeyCycle);
    readBool(kHotKeyReverseCycle, kProperties, s.HotKeyReverseCycle);
    // Read as stored: an absent value is empty text (the chooser then opens the home folder).
    s.PictureLoadPath.clear();
    readText("PictureLoadPath", kProperties, s.PictureLoadPath);
    readBool(kStartUpChange, kProperties, s.StartUpChange);
    readBool("SplashScreen", kProperties, s.SplashScreen);
    readBool("DeletePictureConfirmation", kProperties, s.DeletePictureConfirmation);
    readBool("DeleteGroupConfirmation", kProperties, s.DeleteGroupConfirmation);
    readBool("AlphabeticalOrder", kProperties, s.AlphabeticalOrder);
    readBool(kHotKeyFavouritesCycle, kProperties, s.HotKeyFavouritesCycle);
    readBool(kCycleFavouritesOnly, kProperties, s.CycleFavouritesOnly);
    readBool("ManyBitBitmap", kProperties, s.ManyBitBitmap);
    readBool("ShowStatusBar", kProperties, s.ShowStatusBar);
    readBool("ShowTipForm", kProperties, s.ShowTipForm);
    readBool("PictureFileDelete", kProperties, s.PictureFileDelete);
    readBool(kResampleImage, kProperties, s.ResampleImage);
    readBool("FastJPEGPreview", kProperties, s.FastJPEGPreview);
    readBool("NormalToolbarButtons", kProperties, s.NormalToolbarButtons);
    readBool("HighQualityConversion", kProperties, s.HighQualityConversion);
    readBool(kConvertTo8Bit, kProperties, s.ConvertTo8Bit);
    readBool("SendToRecycleBin", kProperties, s.SendToRecycleBin);
    readBool(kFastWallpaperChange, kProperties, s.FastWallpaperChange);
    readBool(kTransparentDesktopText, kProperties, s.TransparentDesktopText);
    readBool("UseDesktopBackground", kProperties, s.UseDesktopBackground);
    readInt(kDesktopTextBackgroundColour, kProperties, s.DesktopTextBackgroundColour);
    readInt(kDesktopTextForeColour, kProperties, s.DesktopTextForeColour);
    readBool("DeactivateOnMouseMove", kScreenSaver, s.DeactivateOnMouseMove);
    readBool("EnabledGroupsOnly", kScreenSaver, s.EnabledGroupsOnly);
    readBool("AllowHotKeys", kScreenSaver, s.AllowHotKeys);
    readInt(kScreenSaverCycleInterval, kScreenSaver, s.ScreenSaverCycleInterval);
    readInt("AnimationType", kScreenSaver, s.AnimationType);
    readInt("AnimationSpeed", kScreenSaver, s.AnimationSpeed);
    readBool("PasswordEnabled", kScreenSaver, s.PasswordEnabled);
    readInt("BlendDissolveSpeed", kScreenSaver, s.BlendDissolveSpeed);
    s.Password.clear();
    readText("Password", kScreenSaver, s.Password);
    readBool("StretchEffect", kScreenSaver, s.StretchEffect);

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

    writeInt(kCycleMethod, kProperties, s.CycleMethod);
    writeBool("SaveSettings", kProperties, s.SaveSettings);
    writeBool("Preview", kProperties, s.Preview);
    writeBool(kChangeTimer, kProperties, s.ChangeTimer);
    writeInt(kChangeInterval, kProperties, s.ChangeInterval);
    writeBool(kDisableScreenSaver, kProperties, s.DisableScreenSaver);
    writeBool(kHotKeySuspend, kProperties, s.HotKeySuspend);
    writeInt(kSuspendModifier, kProperties, s.SuspendModifier);
    writeInt(kSuspendKeyCode, kProperties, s.SuspendKeyCode);
    writeInt(kReverseCycleModifier, kProperties, s.ReverseCycleModifier);
    writeInt(kReverseCycleKeyCode, kProperties, s.ReverseCycleKeyCode);
    writeInt(kCycleModifier, kProperties, s.CycleModifier);
    writeInt(kCycleKeyCode, kProperties, s.CycleKeyCode);
    writeInt("TipIndex", kProperties, s.TipIndex);
    writeInt(kFavouritesCycleModifier, kProperties, s.FavouritesCycleModifier);
    writeInt(kFavouritesCycleKeyCode, kProperties, s.FavouritesCycleKeyCode);
    writeBool(kHotKeyCycle, kProperties, s.HotKeyCycle);
    writeBool(kHotKeyReverseCycle, kProperties, s.HotKeyReverseCycle);
    SaveSetting("PictureLoadPath", kProperties, s.PictureLoadPath);
    writeBool(kStartUpChange, kProperties, s.StartUpChange);
    writeBool("SplashScreen", kProperties, s.SplashScreen);
    writeBool("DeletePictureConfirmation", kProperties, s.DeletePictureConfirmation);
    writeBool("DeleteGroupConfirmation", kProperties, s.DeleteGroupConfirmation);
    writeBool("AlphabeticalOrder", kProperties, s.AlphabeticalOrder);
    writeBool(kHotKeyFavouritesCycle, kProperties, s.HotKeyFavouritesCycle);
    writeBool(kCycleFavouritesOnly, kProperties, s.CycleFavouritesOnly);
    writeBool("ManyBitBitmap", kProperties, s.ManyBitBitmap);
    writeBool("ShowStatusBar", kProperties, s.ShowStatusBar);
    writeBool("ShowTipForm", kProperties, s.ShowTipForm);
    writeBool("PictureFileDelete", kProperties, s.PictureFileDelete);
    writeBool(kResampleImage, kProperties, s.ResampleImage);
    writeBool("FastJPEGPreview", kProperties, s.FastJPEGPreview);
    writeBool("NormalToolbarButtons", kProperties, s.NormalToolbarButtons);
    writeBool("HighQualityConversion", kProperties, s.HighQualityConversion);
    writeBool(kConvertTo8Bit, kProperties, s.ConvertTo8Bit);
    writeBool("SendToRecycleBin", kProperties, s.SendToRecycleBin);
    writeBool(kFastWallpaperChange, kProperties, s.FastWallpaperChange);
    writeBool(kTransparentDesktopText, kProperties, s.TransparentDesktopText);
    writeBool("UseDesktopBackground", kProperties, s.UseDesktopBackground);
    writeInt(kDesktopTextBackgroundColour, kProperties, s.DesktopTextBackgroundColour);
    writeInt(kDesktopTextForeColour, kProperties, s.DesktopTextForeColour);

    writeBool("DeactivateOnMouseMove", kScreenSaver, s.DeactivateOnMouseMove);
    writeBool("EnabledGroupsOnly", kScreenSaver, s.EnabledGroupsOnly);
    writeBool("AllowHotKeys", kScreenSaver, s.AllowHotKeys);
    writeInt(kScreenSaverCycleInterval, kScreenSaver, s.ScreenSaverCycleInterval);
    writeInt("AnimationType", kScreenSaver, s.AnimationType);
    writeInt("AnimationSpeed", kScreenSaver, s.AnimationSpeed);
    writeBool("PasswordEnabled", kScreenSaver, s.PasswordEnabled);
    SaveSetting("Password", kScreenSaver, s.Password);
    writeBool("StretchEffect", kScreenSaver, s.StretchEffect);
    writeInt("BlendDissolveSpeed", kScreenSaver, s.BlendDissolveSpeed);

    for (int n = 1; n <= 10; ++n) {
        writeInt(cellName(kSoftenFilterPrefix, n).c_str(), kProperties, s.SoftenFilter[n - 1]);
        writeInt(cellName(kSharpenFilterPrefix, n).c_str(), kProperties, s.SharpenFilter[n - 1]);
    }
    writeInt(kResampleFilterType, kProperties, s.ResampleFilterType);
    if (batch.commit() != ERROR_SUCCESS) throw ERegistryException("Failed to save the settings");
}

// Loading and saving the settings record. The load reads in the order the tree was
// designed with and the save writes in its own fixed order; peers read single values,
// so only the names, sections and encodings matter to them.
#include "catalogue/Settings.h"

#include <cstdlib>
#include <optional>

#include "catalogue/CatalogueState.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/UnreadableValue.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/windows/Windows.h"
#include "toolkit/sysutils/SysUtils.h"

TSettings Settings;
OSVERSIONINFO VersionInfo;

using namespace parlune::names;

std::string defaultPictureLoadPath() {
    const char* home = std::getenv("HOME");
    std::string folder = home && *home ? home : "/";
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
        if (!readFilterCell(cellName("SoftenFilter", n), s.SoftenFilter[n - 1]) ||
            !readFilterCell(cellName("SharpenFilter", n), s.SharpenFilter[n - 1])) {
            // Repair the tree: the cells read so far and the defaults of the rest. The
            // filter type comes after the cells; read it first, so the repair does not
            // replace the user's choice with the default.
            GetSettingInt("ResampleFilterType", kProperties, s.ResampleFilterType);
            SaveSettings();
            return;
        }
    }
}

// An Active Desktop shows its web view inside the desktop's icon view; such a desktop
// does not take the fast wallpaper change.
bool activeDesktopShown() {
    const HWND desktop = FindWindow("Progman", "Program Manager");
    if (!desktop) return false;
    const HWND iconView = FindWindowEx(desktop, 0, "SHELLDLL_DefView", "");
    return iconView && FindWindowEx(iconView, 0, "Internet Explorer_Server", "");
}

}  // namespace

void LoadSettings() {
    VersionInfo = OSVERSIONINFO{};
    VersionInfo.dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    GetVersionEx(&VersionInfo);
    if (!SettingsRegistry) throw ERegistryException("The settings registry is not open");
    SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
    // All settings from one state of the store: a save by another program that commits
    // while they are read is seen whole or not at all.
    RegistrySnapshot snapshot;
    SettingsRegistry->OpenKey(std::string("\\") + kSettingsRoot + "\\" + kProperties, false);

    TSettings& s = Settings;
    TCatalogueState& c = CatalogueState;
    readInt("AppliedPicture", kWallPaper, c.AppliedPicture);
    readInt("AppliedGroup", kWallPaper, c.AppliedGroup);
    readInt("NumberCycled", kData, c.NumberCycled);
    readInt("NumberOfGroups", kGroupDetails, c.NumberOfGroups);
    // The group count drives every walk over the group sections.
    if (c.NumberOfGroups < 0) c.NumberOfGroups = 0;
    if (c.NumberOfGroups > MaxGroups) c.NumberOfGroups = MaxGroups;

    readInt("CycleMethod", kProperties, s.CycleMethod);
    readBool("SaveSettings", kProperties, s.SaveSettings);
    readBool("Preview", kProperties, s.Preview);
    readBool("ChangeTimer", kProperties, s.ChangeTimer);
    readInt("ChangeInterval", kProperties, s.ChangeInterval);
    readBool("DisableScreenSaver", kProperties, s.DisableScreenSaver);
    readBool("HotKeySuspend", kProperties, s.HotKeySuspend);
    readInt("SuspendModifier", kProperties, s.SuspendModifier);
    readInt("SuspendKeyCode", kProperties, s.SuspendKeyCode);
    readInt("ReverseCycleModifier", kProperties, s.ReverseCycleModifier);
    readInt("ReverseCycleKeyCode", kProperties, s.ReverseCycleKeyCode);
    readInt("CycleModifier", kProperties, s.CycleModifier);
    readInt("CycleKeyCode", kProperties, s.CycleKeyCode);
    readInt("TipIndex", kProperties, s.TipIndex);
    if (s.TipIndex < 0) s.TipIndex = 0;
    readInt("FavouritesCycleModifier", kProperties, s.FavouritesCycleModifier);
    readInt("FavouritesCycleKeyCode", kProperties, s.FavouritesCycleKeyCode);
    readBool("HotKeyCycle", kProperties, s.HotKeyCycle);
    readBool("HotKeyReverseCycle", kProperties, s.HotKeyReverseCycle);
    // Read as stored: an absent value is empty text (the chooser then opens the home folder).
    s.PictureLoadPath.clear();
    readText("PictureLoadPath", kProperties, s.PictureLoadPath);
    readBool("StartUpChange", kProperties, s.StartUpChange);
    readBool("SplashScreen", kProperties, s.SplashScreen);
    readBool("DeletePictureConfirmation", kProperties, s.DeletePictureConfirmation);
    readBool("DeleteGroupConfirmation", kProperties, s.DeleteGroupConfirmation);
    readBool("AlphabeticalOrder", kProperties, s.AlphabeticalOrder);
    readBool("HotKeyFavouritesCycle", kProperties, s.HotKeyFavouritesCycle);
    readBool("CycleFavouritesOnly", kProperties, s.CycleFavouritesOnly);
    readBool("ManyBitBitmap", kProperties, s.ManyBitBitmap);
    readBool("ShowStatusBar", kProperties, s.ShowStatusBar);
    readBool("ShowTipForm", kProperties, s.ShowTipForm);
    readBool("PictureFileDelete", kProperties, s.PictureFileDelete);
    readBool("ResampleImage", kProperties, s.ResampleImage);
    readBool("FastJPEGPreview", kProperties, s.FastJPEGPreview);
    readBool("NormalToolbarButtons", kProperties, s.NormalToolbarButtons);
    readBool("HighQualityConversion", kProperties, s.HighQualityConversion);
    readBool("ConvertTo8Bit", kProperties, s.ConvertTo8Bit);
    readBool("SendToRecycleBin", kProperties, s.SendToRecycleBin);
    readBool("FastWallpaperChange", kProperties, s.FastWallpaperChange);
    readBool("TransparentDesktopText", kProperties, s.TransparentDesktopText);
    readBool("UseDesktopBackground", kProperties, s.UseDesktopBackground);
    readInt("DesktopTextBackgroundColour", kProperties, s.DesktopTextBackgroundColour);
    readInt("DesktopTextForeColour", kProperties, s.DesktopTextForeColour);
    readBool("DeactivateOnMouseMove", kScreenSaver, s.DeactivateOnMouseMove);
    readBool("EnabledGroupsOnly", kScreenSaver, s.EnabledGroupsOnly);
    readBool("AllowHotKeys", kScreenSaver, s.AllowHotKeys);
    readInt("ScreenSaverCycleInterval", kScreenSaver, s.ScreenSaverCycleInterval);
    readInt("AnimationType", kScreenSaver, s.AnimationType);
    readInt("AnimationSpeed", kScreenSaver, s.AnimationSpeed);
    readBool("PasswordEnabled", kScreenSaver, s.PasswordEnabled);
    readInt("BlendDissolveSpeed", kScreenSaver, s.BlendDissolveSpeed);
    s.Password.clear();
    readText("Password", kScreenSaver, s.Password);
    readBool("StretchEffect", kScreenSaver, s.StretchEffect);

    readFilterMatrices(s);
    readInt("ResampleFilterType", kProperties, s.ResampleFilterType);
    // In memory only: the tree keeps the user's choice until the next save.
    if (activeDesktopShown()) s.FastWallpaperChange = false;
}

void SaveSettings() {
    // One batch: peers see the whole new tree or the whole old one, and a crash mid-save
    // leaves the old one.
    RegistryBatch batch;
    const TSettings& s = Settings;
    const TCatalogueState& c = CatalogueState;
    writeInt("AppliedPicture", kWallPaper, c.AppliedPicture);
    writeInt("AppliedGroup", kWallPaper, c.AppliedGroup);
    writeInt("NumberCycled", kData, c.NumberCycled);
    writeInt("NumberOfGroups", kGroupDetails, c.NumberOfGroups);

    writeInt("CycleMethod", kProperties, s.CycleMethod);
    writeBool("SaveSettings", kProperties, s.SaveSettings);
    writeBool("Preview", kProperties, s.Preview);
    writeBool("ChangeTimer", kProperties, s.ChangeTimer);
    writeInt("ChangeInterval", kProperties, s.ChangeInterval);
    writeBool("DisableScreenSaver", kProperties, s.DisableScreenSaver);
    writeBool("HotKeySuspend", kProperties, s.HotKeySuspend);
    writeInt("SuspendModifier", kProperties, s.SuspendModifier);
    writeInt("SuspendKeyCode", kProperties, s.SuspendKeyCode);
    writeInt("ReverseCycleModifier", kProperties, s.ReverseCycleModifier);
    writeInt("ReverseCycleKeyCode", kProperties, s.ReverseCycleKeyCode);
    writeInt("CycleModifier", kProperties, s.CycleModifier);
    writeInt("CycleKeyCode", kProperties, s.CycleKeyCode);
    writeInt("TipIndex", kProperties, s.TipIndex);
    writeInt("FavouritesCycleModifier", kProperties, s.FavouritesCycleModifier);
    writeInt("FavouritesCycleKeyCode", kProperties, s.FavouritesCycleKeyCode);
    writeBool("HotKeyCycle", kProperties, s.HotKeyCycle);
    writeBool("HotKeyReverseCycle", kProperties, s.HotKeyReverseCycle);
    SaveSetting("PictureLoadPath", kProperties, s.PictureLoadPath);
    writeBool("StartUpChange", kProperties, s.StartUpChange);
    writeBool("SplashScreen", kProperties, s.SplashScreen);
    writeBool("DeletePictureConfirmation", kProperties, s.DeletePictureConfirmation);
    writeBool("DeleteGroupConfirmation", kProperties, s.DeleteGroupConfirmation);
    writeBool("AlphabeticalOrder", kProperties, s.AlphabeticalOrder);
    writeBool("HotKeyFavouritesCycle", kProperties, s.HotKeyFavouritesCycle);
    writeBool("CycleFavouritesOnly", kProperties, s.CycleFavouritesOnly);
    writeBool("ManyBitBitmap", kProperties, s.ManyBitBitmap);
    writeBool("ShowStatusBar", kProperties, s.ShowStatusBar);
    writeBool("ShowTipForm", kProperties, s.ShowTipForm);
    writeBool("PictureFileDelete", kProperties, s.PictureFileDelete);
    writeBool("ResampleImage", kProperties, s.ResampleImage);
    writeBool("FastJPEGPreview", kProperties, s.FastJPEGPreview);
    writeBool("NormalToolbarButtons", kProperties, s.NormalToolbarButtons);
    writeBool("HighQualityConversion", kProperties, s.HighQualityConversion);
    writeBool("ConvertTo8Bit", kProperties, s.ConvertTo8Bit);
    writeBool("SendToRecycleBin", kProperties, s.SendToRecycleBin);
    writeBool("FastWallpaperChange", kProperties, s.FastWallpaperChange);
    writeBool("TransparentDesktopText", kProperties, s.TransparentDesktopText);
    writeBool("UseDesktopBackground", kProperties, s.UseDesktopBackground);
    writeInt("DesktopTextBackgroundColour", kProperties, s.DesktopTextBackgroundColour);
    writeInt("DesktopTextForeColour", kProperties, s.DesktopTextForeColour);

    writeBool("DeactivateOnMouseMove", kScreenSaver, s.DeactivateOnMouseMove);
    writeBool("EnabledGroupsOnly", kScreenSaver, s.EnabledGroupsOnly);
    writeBool("AllowHotKeys", kScreenSaver, s.AllowHotKeys);
    writeInt("ScreenSaverCycleInterval", kScreenSaver, s.ScreenSaverCycleInterval);
    writeInt("AnimationType", kScreenSaver, s.AnimationType);
    writeInt("AnimationSpeed", kScreenSaver, s.AnimationSpeed);
    writeBool("PasswordEnabled", kScreenSaver, s.PasswordEnabled);
    SaveSetting("Password", kScreenSaver, s.Password);
    writeBool("StretchEffect", kScreenSaver, s.StretchEffect);
    writeInt("BlendDissolveSpeed", kScreenSaver, s.BlendDissolveSpeed);

    for (int n = 1; n <= 10; ++n) {
        writeInt(cellName("SoftenFilter", n).c_str(), kProperties, s.SoftenFilter[n - 1]);
        writeInt(cellName("SharpenFilter", n).c_str(), kProperties, s.SharpenFilter[n - 1]);
    }
    writeInt("ResampleFilterType", kProperties, s.ResampleFilterType);
    if (batch.commit() != ERROR_SUCCESS) throw ERegistryException("Failed to save the settings");
}

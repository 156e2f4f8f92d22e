// The settings record of the configuration program and its load and save over the
// settings tree. Every field bears the name of its registry value; the initial values are
// the system's defaults, which an absent value leaves in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/system/Version.h"

// "c:\" of the original design: the user's home folder, ending with "/".
std::string defaultPictureLoadPath();

struct TSettings {
    // "Properties"
    std::int32_t CycleMethod = 2;      // 0 in order, 1 random, 2 random without repeats
    bool SaveSettings = true;          // stored and carried
    bool Preview = true;
    bool ChangeTimer = true;
    std::int32_t ChangeInterval = 3;   // minutes
    bool DisableScreenSaver = true;
    // Hot keys: an enabled flag, modifier bits (1 Alt, 2 Ctrl, 4 Shift) and a virtual-key
    // code for each of Suspend, ReverseCycle, Cycle and FavouritesCycle.
    bool HotKeySuspend = true;
    std::int32_t SuspendModifier = 2;
    std::int32_t SuspendKeyCode = 120;           // F9
    std::int32_t ReverseCycleModifier = 2;
    std::int32_t ReverseCycleKeyCode = 122;      // F11
    std::int32_t CycleModifier = 2;
    std::int32_t CycleKeyCode = 123;             // F12
    std::int32_t TipIndex = 0;
    std::int32_t FavouritesCycleModifier = 2;
    std::int32_t FavouritesCycleKeyCode = 121;   // F10
    bool HotKeyCycle = true;
    bool HotKeyReverseCycle = true;
    std::string PictureLoadPath = defaultPictureLoadPath();
    bool StartUpChange = true;
    bool SplashScreen = true;
    bool DeletePictureConfirmation = true;
    bool DeleteGroupConfirmation = true;
    bool AlphabeticalOrder = true;
    bool HotKeyFavouritesCycle = true;
    bool CycleFavouritesOnly = false;
    bool ManyBitBitmap = true;
    bool ShowStatusBar = true;
    bool ShowTipForm = true;
    bool PictureFileDelete = false;
    bool ResampleImage = true;
    bool FastJPEGPreview = true;
    bool NormalToolbarButtons = false;
    bool HighQualityConversion = true;
    bool ConvertTo8Bit = true;
    bool SendToRecycleBin = true;
    bool FastWallpaperChange = true;
    bool TransparentDesktopText = false;
    bool UseDesktopBackground = true;
    std::int32_t DesktopTextBackgroundColour = 0;          // 0x00BBGGRR
    std::int32_t DesktopTextForeColour = 16777215;
    // "ScreenSaver"
    bool DeactivateOnMouseMove = true;
    bool EnabledGroupsOnly = true;
    bool AllowHotKeys = false;
    std::int32_t ScreenSaverCycleInterval = 15;   // seconds
    std::int32_t AnimationType = 12;
    std::int32_t AnimationSpeed = 2;
    bool PasswordEnabled = false;
    std::int32_t BlendDissolveSpeed = 7;
    std::string Password;
    bool StretchEffect = false;
    // "Properties" again: the two 3x3 kernels in row order, then the divisor.
    std::array<std::int32_t, 10> SoftenFilter {1, 1, 1, 1, 1, 1, 1, 1, 1, 9};
    std::array<std::int32_t, 10> SharpenFilter {0, -1, 0, -1, 5, -1, 0, -1, 0, 1};
    std::int32_t ResampleFilterType = 1;   // triangle

    bool operator==(const TSettings&) const = default;
};

// The one settings record of the configuration program.
extern TSettings Settings;

// The running system's version, filled by LoadSettings; the properties dialog asks it
// for the platform line (the business line's wallpaper update differs).
extern OSVERSIONINFO VersionInfo;

// Fills VersionInfo, then Settings and the catalogue counters from the tree; absent
// values keep what the record holds. A filter cell that is not a number makes the load write everything back
// as it stands and skip the remaining cells.
void LoadSettings();
// Writes every setting and the four catalogue counters, as one batch.
void SaveSettings();

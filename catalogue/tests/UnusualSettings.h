// A settings record with every field away from its default, for the tests that carry
// the whole record through the tree or a dialog and back.
#pragma once

#include "catalogue/Settings.h"

// Every field away from its default: flipped Booleans, negative cells, extreme colours.
inline TSettings unusualSettings() {
    TSettings s;
    s.CycleMethod = 0;
    s.SaveSettings = false;
    s.Preview = false;
    s.ChangeTimer = false;
    s.ChangeInterval = 1440;
    s.DisableScreenSaver = false;
    s.HotKeySuspend = false;
    s.SuspendModifier = 7;
    s.SuspendKeyCode = 65;
    s.ReverseCycleModifier = 1;
    s.ReverseCycleKeyCode = 49;
    s.CycleModifier = 4;
    s.CycleKeyCode = 127;
    s.TipIndex = 11;
    s.FavouritesCycleModifier = 0;
    s.FavouritesCycleKeyCode = 90;
    s.HotKeyCycle = false;
    s.HotKeyReverseCycle = false;
    s.PictureLoadPath = "/home/u/My Pictures/été/";
    s.StartUpChange = false;
    s.SplashScreen = false;
    s.DeletePictureConfirmation = false;
    s.DeleteGroupConfirmation = false;
    s.AlphabeticalOrder = false;
    s.HotKeyFavouritesCycle = false;
    s.CycleFavouritesOnly = true;
    s.ManyBitBitmap = false;
    s.ShowStatusBar = false;
    s.ShowTipForm = false;
    s.PictureFileDelete = true;
    s.ResampleImage = false;
    s.FastJPEGPreview = false;
    s.NormalToolbarButtons = true;
    s.HighQualityConversion = false;
    s.ConvertTo8Bit = false;
    s.SendToRecycleBin = false;
    s.FastWallpaperChange = false;
    s.TransparentDesktopText = true;
    s.UseDesktopBackground = false;
    s.DesktopTextBackgroundColour = 16777215;
    s.DesktopTextForeColour = 0x00123456;
    s.DeactivateOnMouseMove = false;
    s.EnabledGroupsOnly = false;
    s.AllowHotKeys = true;
    s.ScreenSaverCycleInterval = 600;
    s.AnimationType = 255;
    s.AnimationSpeed = 5;
    s.PasswordEnabled = true;
    s.BlendDissolveSpeed = 0;
    s.Password = "p\xC3\xA4ss word";
    s.StretchEffect = true;
    s.SoftenFilter = {-50, 50, -1, 0, 2, 3, 4, 5, 6, -9};
    s.SharpenFilter = {1, -2, 3, -4, 5, -6, 7, -8, 9, 0};
    s.ResampleFilterType = 6;
    return s;
}

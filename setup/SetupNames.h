// The installer's file and link names. The uninstaller finds what to remove through the
// log, and the build's distribution folder ships the documents under these names, so each
// is spelled here once.
#pragma once

#include "platform/system/ProgramNames.h"

namespace parlune::setup {

// The log of everything an install made, in the install folder.
inline constexpr char kUninstallLog[] = "uninstall.log";

// The product's name in captions; also the folder of links in the desktop's applications
// menu, and the folder added to a chosen root folder.
inline constexpr char kProductName[] = "Parlune Wallpaper Manager";
inline constexpr const char* kMenuFolder = kProductName;
// The caption of the setup window and of its messages.
inline constexpr char kSetupCaption[] = "Parlune Wallpaper Manager Setup";
// The name that stands for the login start-up folder.
inline constexpr char kStartUpFolder[] = "StartUp";

// Documents shipped beside the programs.
inline constexpr char kLicenseFile[] = "License Agreement.txt";
inline constexpr char kWhatsNewFile[] = "Whats New.txt";
inline constexpr char kMakerPage[] = "Kestrum.htm";
inline constexpr char kProductPage[] = "Kestrum Parlune.htm";

// The install's own files: what it copies from its source folder into the install folder
// (the build's distribution folder holds exactly these), and the only files the
// uninstaller removes there. A folder the user installs into may hold files of the user's.
inline constexpr const char* kInstallFiles[] = {
    parlune::names::kConfigurationProgram, parlune::names::kConverterProgram, parlune::names::kPlayerProgram,
    parlune::names::kSetupProgram,         parlune::names::kScreenSaverFile,  parlune::names::kHelpFile,
    kLicenseFile,                          kWhatsNewFile,                     kMakerPage,
    kProductPage,
};

// Link names.
inline constexpr char kPlayerLink[] = "Parlune Player";
inline constexpr char kHelpLink[] = "Parlune Help";
inline constexpr char kProductPageLink[] = "Parlune Home Page";
inline constexpr char kMakerPageLink[] = "Kestrum Home Page";
inline constexpr char kUninstallLink[] = "Uninstall Parlune";

// The links an install makes, in the order it makes them: the link's name, the folder it
// goes in (the menu folder or the start-up folder) and its target in the install folder.
// Outside the install folder the uninstaller removes no other entry.
struct InstallLink {
    const char* name;
    const char* folder;
    const char* target;
};
inline constexpr InstallLink kInstallLinks[] = {
    {kPlayerLink, kMenuFolder, parlune::names::kPlayerProgram},
    {kPlayerLink, kStartUpFolder, parlune::names::kPlayerProgram},
    {kHelpLink, kMenuFolder, parlune::names::kHelpFile},
    {kProductPageLink, kMenuFolder, kProductPage},
    {kMakerPageLink, kMenuFolder, kMakerPage},
    {kUninstallLink, kMenuFolder, parlune::names::kSetupProgram},
};

// What an install copies from the install folder into the data root's Windows folder and
// into its system folder, in that order; the uninstaller removes nothing else there.
inline constexpr const char* kWindowsFolderFiles[] = {kMakerPage, kProductPage};
inline constexpr const char* kSystemFolderFiles[] = {parlune::names::kScreenSaverFile};

}  // namespace parlune::setup

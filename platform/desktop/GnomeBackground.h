// GNOME draws its own desktop over the root window and takes the wallpaper from its
// background settings, so in a GNOME session the wallpaper is also handed to those.
#pragma once

#include <string>

#include "platform/desktop/WallpaperLayout.h"

namespace parlune::platform {

// Whether XDG_CURRENT_DESKTOP names GNOME among its entries.
bool inGnomeSession();

// "file://" and the path with every byte outside the unreserved set and "/" escaped.
std::string fileUri(const std::string& path);

// GNOME's name for a placement: "centered", "wallpaper" (tiled) or "stretched".
const char* gnomePictureOption(WallpaperPlacement placement);

// Runs gsettings (found on PATH, without a shell) for picture-uri, picture-uri-dark and
// picture-options; an empty file sets the option "none". True when every run succeeded.
bool setGnomeBackground(const std::string& file, WallpaperPlacement placement);

}  // namespace parlune::platform

// Making a catalogue picture the desktop wallpaper, and the colours of the desktop icon
// captions. Pictures the desktop cannot show as they are go through the converter first.
#pragma once

#include <string>

// The converted wallpaper in the Windows folder; the player writes the same file, so
// both programs take its name from here.
inline constexpr char kConvertedWallpaperName[] = "Parlune.bmp";

// Makes picture CurrentPicture of group CurrentGroup the wallpaper; file is its path.
// When the picture needs converting, the conversion runs first, and unless it produced a
// new output file nothing is changed (no desktop value, no applied numbers). Returns
// whether the wallpaper was applied; a file that does not exist or cannot be read changes
// nothing either (the log says why), and neither does one the desktop refuses (its
// desktop values are put back).
bool ApplyWallpaper(const std::string& file);

// Sets the desktop icon captions' text and background colours from the settings (and
// takes the desktop colour into DesktopTextBackgroundColour when that is asked for).
void ApplyDesktopTextColours();

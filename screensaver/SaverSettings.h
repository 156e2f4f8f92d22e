// The picture the player has ready for the screen saver: "Filename" and "DisplayType" in
// the settings tree's "ScreenSaver" section, written before each command 42.
#pragma once

#include <string>

namespace parlune::screensaver {

struct SaverPicture {
    std::string file;
    int displayType = 0;
};

// Read afresh from the settings tree; a missing or malformed "DisplayType" reads as 0.
SaverPicture readSaverPicture();

// Whether a mouse movement ends the screen saver: true unless the properties dialog
// stored anything but "True" (in any letter case), as the configuration program reads it.
bool readEndOnMouseMove();

}  // namespace parlune::screensaver

// What the screen saver shows for a picture and its placement ("DisplayType", the
// placement bits of the picture's display method): centred, tiled, stretched, or
// stretched keeping its shape, on black. Pure arithmetic over pixels.
#pragma once

#include <string>

#include "platform/desktop/WallpaperLayout.h"
#include "platform/dib/Dib.h"

namespace parlune::screensaver {

// displayType: 0 centre, 1 tile, 2 stretch, 3 stretch keeping the aspect ratio (centred);
// anything else centres.
parlune::platform::ScreenPixels saverScreen(const parlune::platform::Dib& picture, int displayType, int width,
                                           int height);

// The picture in file (a bitmap file), or an empty picture when it cannot be read.
parlune::platform::Dib loadSaverPicture(const std::string& file);

}  // namespace parlune::screensaver

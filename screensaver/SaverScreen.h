// What the screen saver shows for a picture and its placement ("DisplayType", the
// placement bits of the picture's display method): centred, tiled, stretched, or
// stretched keeping its shape, on black. Pure arithmetic over pixels.
#pragma once

#include <string>

#include "platform/desktop/WallpaperLayout.h"
#include "toolkit/graphics/Bitmap.h"

namespace parlune::screensaver {

// displayType: 0 centre, 1 tile, 2 stretch, 3 stretch keeping the aspect ratio (centred);
// anything else centres.
parlune::platform::ScreenPixels saverScreen(const TBitmap& picture, int displayType, int width, int height);

// The picture in file (a bitmap file), or an empty bitmap when it cannot be read.
TBitmap loadSaverPicture(const std::string& file);

}  // namespace parlune::screensaver

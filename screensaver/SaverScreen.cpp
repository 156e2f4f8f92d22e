#include "screensaver/SaverScreen.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/sysutils/Exceptions.h"

namespace parlune::screensaver {

using parlune::platform::composeWallpaper;
using parlune::platform::ScreenPixels;
using parlune::platform::WallpaperPlacement;

namespace {

// The largest size of the picture's shape that fits the screen, at least one pixel a side.
void fitKeepingShape(int pictureWidth, int pictureHeight, int width, int height, int& fitWidth, int& fitHeight) {
    const std::int64_t pw = pictureWidth, ph = pictureHeight;
    if (pw * height <= ph * width) {
        fitHeight = height;
        fitWidth = static_cast<int>(std::max<std::int64_t>(1, pw * height / ph));
    } else {
        fitWidth = width;
        fitHeight = static_cast<int>(std::max<std::int64_t>(1, ph * width / pw));
    }
}

}  // namespace

ScreenPixels saverScreen(const TBitmap& picture, int displayType, int width, int height) {
    switch (displayType) {
        case 1: return composeWallpaper(picture, WallpaperPlacement::Tile, width, height, 0);
        case 2: return composeWallpaper(picture, WallpaperPlacement::Stretch, width, height, 0);
        case 3: {
            if (picture.Empty() || width <= 0 || height <= 0) break;
            int fitWidth = 0, fitHeight = 0;
            fitKeepingShape(picture.Width(), picture.Height(), width, height, fitWidth, fitHeight);
            const ScreenPixels fitted = composeWallpaper(picture, WallpaperPlacement::Stretch, fitWidth, fitHeight, 0);
            ScreenPixels screen = composeWallpaper(TBitmap(), WallpaperPlacement::Centre, width, height, 0);
            const int left = (width - fitWidth) / 2, top = (height - fitHeight) / 2;
            for (int y = 0; y < fitHeight; ++y)
                std::copy_n(fitted.pixels.begin() + static_cast<std::ptrdiff_t>(y) * fitWidth, fitWidth,
                            screen.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left);
            return screen;
        }
        default: break;
    }
    return composeWallpaper(picture, WallpaperPlacement::Centre, width, height, 0);
}

TBitmap loadSaverPicture(const std::string& file) {
    TBitmap picture;
    try {
        picture.LoadFromFile(file);
    } catch (const Exception&) {
        return TBitmap();
    } catch (const std::bad_alloc&) {
        return TBitmap();
    }
    return picture;
}

}  // namespace parlune::screensaver

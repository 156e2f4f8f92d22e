/*
 * Turns a decoded picture and a placement code into a screen of pixels, and loads that picture
 * from a bitmap file. saverScreen hands tiling, stretching and centring to composeWallpaper. For
 * the shape-keeping case it works out the fitted size, stretches the picture to exactly that size,
 * and copies its rows into the middle of a black screen of the full size. loadSaverPicture reads
 * the whole file into memory, rejects sizes out of range, and parses the bytes with readDibFile.
 * Every failure becomes an empty Dib plus a log warning, which saverScreen then draws as a black
 * screen.
 */
#include "screensaver/SaverScreen.h"

#include <algorithm>
#include <cstdint>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/dib/DibFile.h"
#include "platform/log/Log.h"

namespace parlune::screensaver {

using parlune::platform::composeWallpaper;
using parlune::platform::Dib;
using parlune::platform::ScreenPixels;
using parlune::platform::WallpaperPlacement;

namespace {

// The largest size of the picture's shape that fits the screen, at least one pixel a side.
void fitKeepingShape(int pictureWidth, int pictureHeight, int width, int height, int& fitWidth, int& fitHeight) {
    // Widened to 64 bits so that picture side times screen side cannot overflow int.
    const std::int64_t pw = pictureWidth, ph = pictureHeight;
    // Compares the two aspect ratios by cross-multiplying (pw/ph <= width/height) so no division
    // is needed; a picture that is relatively taller fills the height. For 2 x 1 on 8 x 6, 2*6=12
    // > 1*8=8, so the width fills: fitWidth 8, fitHeight 1*8/2 = 4.
    if (pw * height <= ph * width) {
        fitHeight = height;
        // The floor of one pixel keeps a very thin picture from fitting to zero width.
        fitWidth = static_cast<int>(std::max<std::int64_t>(1, pw * height / ph));
    } else {
        fitWidth = width;
        fitHeight = static_cast<int>(std::max<std::int64_t>(1, ph * width / pw));
    }
}

}  // namespace

ScreenPixels saverScreen(const Dib& picture, int displayType, int width, int height) {
    switch (displayType) {
        case 1: return composeWallpaper(picture, WallpaperPlacement::Tile, width, height, 0);
        case 2: return composeWallpaper(picture, WallpaperPlacement::Stretch, width, height, 0);
        case 3: {
            // An empty picture or a screen with no area falls through to the centre placement
            // below.
            if (picture.empty() || width <= 0 || height <= 0) break;
            int fitWidth = 0, fitHeight = 0;
            fitKeepingShape(picture.width, picture.height, width, height, fitWidth, fitHeight);
            const ScreenPixels fitted = composeWallpaper(picture, WallpaperPlacement::Stretch, fitWidth, fitHeight, 0);
            // An empty Dib centred yields a black screen of the full size, which serves as the
            // border around the fitted picture.
            ScreenPixels screen = composeWallpaper(Dib(), WallpaperPlacement::Centre, width, height, 0);
            // For the 8 x 6 example the fitted 8 x 4 picture goes at left 0, top (6-4)/2 = 1.
            const int left = (width - fitWidth) / 2, top = (height - fitHeight) / 2;
            // Rows are copied one at a time because the fitted rows are fitWidth pixels long and
            // the screen rows are width pixels long.
            for (int y = 0; y < fitHeight; ++y)
                std::copy_n(fitted.pixels.begin() + static_cast<std::ptrdiff_t>(y) * fitWidth, fitWidth,
                            screen.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * width + left);
            return screen;
        }
        default: break;
    }
    return composeWallpaper(picture, WallpaperPlacement::Centre, width, height, 0);
}

Dib loadSaverPicture(const std::string& file) {
    // Larger than any bitmap the reader takes: such a file is not one.
    constexpr std::streamoff kLargestPicture = std::streamoff{1} << 31;
    // Whatever cannot be shown leaves the screen black, and the log says why.
    const auto nothing = [&](const std::string& why) {
        parlune::log::warn("screen saver: cannot show {}: {}", file, why);
        return Dib();
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return nothing("it cannot be opened");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg returns -1 when it fails, so that case is caught by the same check as an empty file.
    if (size <= 0 || size > kLargestPicture) return nothing("its size is " + std::to_string(size) + " bytes");
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nothing("it cannot be read");
    try {
        return parlune::platform::readDibFile(bytes);
    } catch (const parlune::platform::DibFileError& error) {
        return nothing(error.what());
    } catch (const std::bad_alloc&) {
        return nothing("there is not enough memory");
    }
}

}  // namespace parlune::screensaver

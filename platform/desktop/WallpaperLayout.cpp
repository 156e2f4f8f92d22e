// Centring, tiling and stretching a picture over the screen.
#include "platform/desktop/WallpaperLayout.h"

#include <algorithm>

namespace parlune::platform {

WallpaperPlacement placementFromDesktopValues(const std::string& style, const std::string& tile) {
    if (tile == "1") return WallpaperPlacement::Tile;
    if (style == "2") return WallpaperPlacement::Stretch;
    return WallpaperPlacement::Centre;
}

namespace {

// The picture as rows of 0x00RRGGBB, whatever its stored format.
std::vector<std::uint32_t> rgbRows(const TBitmap& picture) {
    TBitmap wide(picture);
    if (wide.PixelFormat() != pf24bit) wide.SetPixelFormat(pf24bit);
    const int w = wide.Width();
    const int h = wide.Height();
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* line = wide.ScanLine(y);
        std::uint32_t* out = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x, line += 3)
            out[x] = (std::uint32_t {line[2]} << 16) | (std::uint32_t {line[1]} << 8) | line[0];
    }
    return rows;
}

}  // namespace

ScreenPixels composeWallpaper(const TBitmap& picture, WallpaperPlacement placement, int width, int height,
                              std::uint32_t background) {
    ScreenPixels screen;
    if (width <= 0 || height <= 0) return screen;
    screen.width = width;
    screen.height = height;
    screen.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background & 0xFFFFFFu);
    if (picture.Empty()) return screen;

    const int pw = picture.Width();
    const int ph = picture.Height();
    const std::vector<std::uint32_t> source = rgbRows(picture);
    auto src = [&](int x, int y) {
        return source[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)];
    };
    auto dst = [&](int x, int y) -> std::uint32_t& {
        return screen.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    };

    switch (placement) {
    case WallpaperPlacement::Centre: {
        // A picture larger than the screen shows its middle part.
        const int left = (width - pw) / 2;
        const int top = (height - ph) / 2;
        for (int y = std::max(0, top); y < std::min(height, top + ph); ++y)
            for (int x = std::max(0, left); x < std::min(width, left + pw); ++x) dst(x, y) = src(x - left, y - top);
        break;
    }
    case WallpaperPlacement::Tile:
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) dst(x, y) = src(x % pw, y % ph);
        break;
    case WallpaperPlacement::Stretch:
        // Nearest pixel: the source pixel whose span holds the centre of the target pixel.
        for (int y = 0; y < height; ++y) {
            const int sy = static_cast<int>((2 * static_cast<std::int64_t>(y) + 1) * ph / (2 * static_cast<std::int64_t>(height)));
            for (int x = 0; x < width; ++x) {
                const int sx = static_cast<int>((2 * static_cast<std::int64_t>(x) + 1) * pw / (2 * static_cast<std::int64_t>(width)));
                dst(x, y) = src(sx, sy);
            }
        }
        break;
    }
    return screen;
}

}  // namespace parlune::platform

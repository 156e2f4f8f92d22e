// Centring, tiling and stretching a picture over each monitor of the screen.
#include "platform/desktop/WallpaperLayout.h"

#include <algorithm>

namespace parlune::platform {

// The tile value is checked first, so style "2" with tile "1" gives Tile; only the exact strings
// match, so "10" or " 1" fall through to Centre.
WallpaperPlacement placementFromDesktopValues(const std::string& style, const std::string& tile) {
    if (tile == "1") return WallpaperPlacement::Tile;
    if (style == "2") return WallpaperPlacement::Stretch;
    return WallpaperPlacement::Centre;
}

namespace {

// The picture as rows of 0x00RRGGBB, whatever its stored format.
std::vector<std::uint32_t> rgbRows(const Dib& picture) {
    const int w = picture.width;
    const int h = picture.height;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // One three-byte-per-pixel buffer is reused for every row; dibRowToBgr fills it in blue,
    // green, red order.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        dibRowToBgr(picture.format, picture.row(y), picture.palette, 0, w, line.data());
        std::uint32_t* out = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const std::uint8_t* in = line.data();
        // Repacking moves red (in[2]) to bits 16 to 23: bytes 0x10, 0x20, 0x30 become 0x00302010.
        for (int x = 0; x < w; ++x, in += 3)
            out[x] = (std::uint32_t {in[2]} << 16) | (std::uint32_t {in[1]} << 8) | in[0];
    }
    return rows;
}

// One monitor's part of the screen, already cut to the screen.
struct Area {
    int x, y, width, height;
};

void placeOnArea(const std::vector<std::uint32_t>& source, int pw, int ph, WallpaperPlacement placement,
                 const Area& area, ScreenPixels& screen) {
    auto src = [&](int x, int y) {
        return source[static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x)];
    };
    auto dst = [&](int x, int y) -> std::uint32_t& {
        return screen.pixels[static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(screen.width) +
                             static_cast<std::size_t>(area.x + x)];
    };
    const int width = area.width;
    const int height = area.height;
    switch (placement) {
    case WallpaperPlacement::Centre: {
        // A picture larger than the monitor shows its middle part.
        const int left = (width - pw) / 2;
        const int top = (height - ph) / 2;
        for (int y = std::max(0, top); y < std::min(height, top + ph); ++y)
            for (int x = std::max(0, left); x < std::min(width, left + pw); ++x) dst(x, y) = src(x - left, y - top);
        break;
    }
    case WallpaperPlacement::Tile:
        // Tiling restarts from each area's own top-left corner; the modulo needs pw and ph above
        // zero, which holds only because composeWallpaper has already returned for an empty
        // picture.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) dst(x, y) = src(x % pw, y % ph);
        break;
    case WallpaperPlacement::Stretch:
        // Nearest pixel: the source pixel whose span holds the centre of the target pixel.
        for (int y = 0; y < height; ++y) {
            // This is floor((y + 0.5) * ph / height) in integers, 64-bit so that 2*y*ph cannot
            // overflow; with ph 3 and height 6, rows 0, 2 and 5 read source rows 0, 1 and 2, and
            // the result always stays below ph.
            const int sy = static_cast<int>((2 * static_cast<std::int64_t>(y) + 1) * ph / (2 * static_cast<std::int64_t>(height)));
            for (int x = 0; x < width; ++x) {
                const int sx = static_cast<int>((2 * static_cast<std::int64_t>(x) + 1) * pw / (2 * static_cast<std::int64_t>(width)));
                dst(x, y) = src(sx, sy);
            }
        }
        break;
    }
}

}  // namespace

ScreenPixels composeWallpaper(const Dib& picture, WallpaperPlacement placement, int width, int height,
                              std::uint32_t background, const std::vector<MonitorArea>& monitors) {
    ScreenPixels screen;
    // A zero or negative size gives a 0 by 0 screen with no pixels at all.
    if (width <= 0 || height <= 0) return screen;
    screen.width = width;
    screen.height = height;
    // The top byte of background is masked off so every pixel keeps the 0x00RRGGBB form.
    screen.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background & 0xFFFFFFu);
    if (picture.empty()) return screen;

    std::vector<Area> areas;
    for (const MonitorArea& m : monitors) {
        // Each monitor is clipped to the screen: one at x -100, 300 wide, becomes x 0, 200 wide,
        // and centring then happens within the clipped part; a monitor wholly outside the screen
        // is dropped.
        const int left = std::max(m.x, 0), top = std::max(m.y, 0);
        const int right = std::min(m.x + m.width, width), bottom = std::min(m.y + m.height, height);
        if (right > left && bottom > top) areas.push_back({left, top, right - left, bottom - top});
    }
    // Only an empty list stands for the whole screen; if every monitor was dropped, no area
    // remains and the screen stays plain colour.
    if (monitors.empty()) areas.push_back({0, 0, width, height});

    // The picture is converted once and shared by all areas; where monitors overlap, a later one
    // overwrites an earlier one.
    const std::vector<std::uint32_t> source = rgbRows(picture);
    for (const Area& area : areas) placeOnArea(source, picture.width, picture.height, placement, area, screen);
    return screen;
}

}  // namespace parlune::platform

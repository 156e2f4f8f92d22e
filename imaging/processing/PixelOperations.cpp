// Grey scale and flips over whole rows of a 24-bit picture.
#include "imaging/processing/PixelOperations.h"

#include <algorithm>
#include <cstring>
#include <vector>

void greyRows(TBitmap& picture, const WorkRect& rect, const std::function<void(int)>& rowDone) {
    if (rect.empty()) return;
    for (int y = rect.y1; y <= rect.y2; ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = rect.x1; x <= rect.x2; ++x) {
            std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
            const std::uint8_t g = greyLevel(p[0], p[1], p[2]);
            p[0] = p[1] = p[2] = g;
        }
        if (rowDone) rowDone(y);
    }
}

void flipPicture(TBitmap& picture, TFlipDirection direction) {
    const int w = picture.Width();
    const int h = picture.Height();
    if (w == 0 || h == 0) return;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(w);
    if (direction == fdHorizontal) {
        for (int y = 0; y < h; ++y) {
            std::uint8_t* row = picture.ScanLine(y);
            for (int l = 0, r = w - 1; l < r; ++l, --r)
                std::swap_ranges(row + 3 * static_cast<std::size_t>(l), row + 3 * static_cast<std::size_t>(l) + 3,
                                 row + 3 * static_cast<std::size_t>(r));
        }
    } else if (direction == fdVertical) {
        std::vector<std::uint8_t> spare(rowBytes);
        for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* a = picture.ScanLine(top);
            std::uint8_t* b = picture.ScanLine(bottom);
            std::memcpy(spare.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, spare.data(), rowBytes);
        }
    }
}

// Grey scale and flips over whole rows of a 24-bit picture.
#include "imaging/processing/PixelOperations.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/processing/VectorClones.h"

namespace {

// greyLevel without branches, so the compiler can run many pixels at once: n div 100 is
// (n x 5243) >> 19 for every n up to 25500 (the error stays below 0.003 of a unit, less
// than the distance of n / 100 from the next integer), and the half-to-even step is a
// comparison that adds 0 or 1.
PARLUNE_VECTOR_CLONES
void greySpan(std::uint8_t* p, int count) {
    for (int i = 0; i < count; ++i) {
        std::uint8_t* px = p + 3 * i;
        const std::uint32_t n = 30u * px[2] + 59u * px[1] + 11u * px[0];
        const std::uint32_t q = (n * 5243u) >> 19;
        const std::uint32_t rest = n - 100u * q;
        const std::uint32_t up = (rest > 50u) | ((rest == 50u) & q);
        const auto g = static_cast<std::uint8_t>(q + (up & 1u));
        px[0] = g;
        px[1] = g;
        px[2] = g;
    }
}

}  // namespace

void greyRows(TBitmap& picture, const WorkRect& rect, const std::function<void(int)>& rowDone) {
    if (rect.empty()) return;
    for (int y = rect.y1; y <= rect.y2; ++y) {
        greySpan(picture.ScanLine(y) + 3 * static_cast<std::size_t>(rect.x1), rect.x2 - rect.x1 + 1);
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

#include "toolkit/graphics/tests/TextFonts.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "toolkit/graphics/Canvas.h"

namespace parlune::test {

std::string matchedFamily(const std::string& face) {
    const std::string command = "fc-match -f '%{family[0]}' '" + face + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
    return out;
}

bool faceResolvesTo(const std::string& face, const std::string& family) { return matchedFamily(face) == family; }

std::optional<InkBox> inkOf(TBitmap& bitmap, TColor color, const TRect& area) {
    std::optional<InkBox> box;
    for (int y = std::max(0, area.Top); y < std::min(bitmap.Height(), area.Bottom); ++y) {
        for (int x = std::max(0, area.Left); x < std::min(bitmap.Width(), area.Right); ++x) {
            if (bitmap.Canvas().Pixels(x, y) != color) continue;
            if (!box) box = InkBox{x, y, x, y, 0};
            box->left = std::min(box->left, x);
            box->right = std::max(box->right, x);
            box->top = std::min(box->top, y);
            box->bottom = std::max(box->bottom, y);
            ++box->pixels;
        }
    }
    return box;
}

}  // namespace parlune::test

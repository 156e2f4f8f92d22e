/*
 * Answers font questions by running fontconfig's fc-match and fc-list through a shell pipe, and
 * measures ink in bitmaps by reading canvas pixels one at a time. Every fontconfig helper goes
 * through outputOf, so a command that cannot be started gives an empty answer. placesOf finds
 * where a glyph drawn alone matches a line by darkness. inkOf boxes the pixels of one colour,
 * using blendOf to count smoothed edge pixels that lie at least halfway from the background to
 * that colour.
 */
#include "toolkit/graphics/tests/TextFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "toolkit/graphics/Canvas.h"

namespace parlune::test {

namespace {

std::string outputOf(const std::string& command) {
    // Standard error is discarded so only the command's output is collected; pclose runs when the
    // pipe goes out of scope.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>/dev/null").c_str(), "r"), ::pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
    return out;
}

// Only the green channel is read: for black-on-white text, 0 means white and 255 black.
int darkness(TBitmap& bitmap, int x, int y) { return 255 - GetGValue(bitmap.Canvas().Pixels(x, y)); }

}  // namespace

std::string matchedFamily(const std::string& face) { return outputOf("fc-match -f '%{family[0]}' '" + face + "'"); }

std::string matchedFile(const std::string& face) { return outputOf("fc-match -f '%{file}' '" + face + "'"); }

bool someFontCovers(char32_t ch) {
    char hex[16];
    // fc-list takes the character as a hexadecimal code point in its charset pattern; any listed
    // family means some font covers it.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(ch));
    return !outputOf(std::string("fc-list ':charset=") + hex + "' family").empty();
}

std::vector<int> placesOf(TBitmap& haystack, TBitmap& needle, const TRect& area, int tolerance) {
    struct Ink {
        int x, y, dark;
    };
    std::vector<Ink> ink;
    // Only clearly inked needle pixels (darkness above 64) inside both the area and the needle's
    // bounds have to match.
    for (int y = std::max(0, area.Top); y < std::min(needle.Height(), area.Bottom); ++y)
        for (int x = std::max(0, area.Left); x < std::min(needle.Width(), area.Right); ++x)
            if (const int d = darkness(needle, x, y); d > 64) ink.push_back({x, y, d});
    std::vector<int> places;
    if (ink.empty()) return places;
    int left = ink[0].x, right = ink[0].x;
    for (const Ink& p : ink) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // Shifts start where the leftmost ink lands on column 0 and stop before the rightmost would
    // pass the haystack's width, so every tested column is in range; ink on a row below the
    // haystack fails the match.
    for (int dx = -left; dx + right < haystack.Width(); ++dx) {
        bool match = true;
        for (const Ink& p : ink) {
            if (p.y >= haystack.Height() || std::abs(darkness(haystack, p.x + dx, p.y) - p.dark) > tolerance) {
                match = false;
                break;
            }
        }
        if (match) places.push_back(dx);
    }
    return places;
}

bool faceResolvesTo(const std::string& face, const std::string& family) { return matchedFamily(face) == family; }

double blendOf(TColor pixel, TColor color, TColor below) {
    const int p[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    const int c[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    const int b[3] = {GetRValue(below), GetGValue(below), GetBValue(below)};
    double low = 0, high = 1;
    bool seen = false;
    for (int i = 0; i < 3; ++i) {
        // A channel where color and below agree says nothing about the blend, but it must still
        // equal below within one step.
        if (c[i] == b[i]) {
            if (std::abs(p[i] - b[i]) > 1) return -1;
            continue;
        }
        // Rounding leaves a channel up to one step off the exact blend.
        const double t0 = (p[i] - 1.0 - b[i]) / (c[i] - b[i]), t1 = (p[i] + 1.0 - b[i]) / (c[i] - b[i]);
        low = seen ? std::max(low, std::min(t0, t1)) : std::min(t0, t1);
        high = seen ? std::min(high, std::max(t0, t1)) : std::max(t0, t1);
        seen = true;
    }
    if (!seen || low > high) return -1;
    return std::clamp((low + high) / 2, 0.0, 1.0);
}

std::optional<InkBox> inkOf(TBitmap& bitmap, TColor color, const TRect& area, TColor below) {
    std::optional<InkBox> box;
    for (int y = std::max(0, area.Top); y < std::min(bitmap.Height(), area.Bottom); ++y) {
        for (int x = std::max(0, area.Left); x < std::min(bitmap.Width(), area.Right); ++x) {
            const TColor pixel = bitmap.Canvas().Pixels(x, y);
            // A pixel counts when it is exactly the colour or, not being the background itself,
            // lies at least halfway from the background towards it.
            if (pixel != color && !(pixel != below && blendOf(pixel, color, below) >= 0.5)) continue;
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

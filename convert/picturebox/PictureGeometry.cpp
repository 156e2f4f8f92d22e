// The picture box's fit and centring rules.
#include "convert/picturebox/PictureGeometry.h"

namespace {

int truncated(double value) { return static_cast<int>(value); }

}  // namespace

TRect FitRect(int freeWidth, int freeHeight, int pictureWidth, int pictureHeight) {
    // A caption or a frame can leave no room at all in a small box: nothing is drawn then
    // (the ratio arithmetic below would divide by a zero height).
    if (freeWidth <= 0 || freeHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {0, 0, 0, 0};
    const double fw = freeWidth, fh = freeHeight, pw = pictureWidth, ph = pictureHeight;
    const bool wider = pictureWidth > freeWidth;
    const bool taller = pictureHeight > freeHeight;
    if (wider && taller) {
        double height = truncated(fw / pw * ph);
        double width = freeWidth;
        if (height > fh) {
            width = truncated(fh / height * fw);
            height = freeHeight;
        }
        return {0, 0, static_cast<int>(width), static_cast<int>(height)};
    }
    if (taller) return {0, 0, truncated(pw * (fh / ph)), freeHeight};
    if (wider) return {0, 0, freeWidth, truncated(fw / pw * ph)};
    return {0, 0, pictureWidth, pictureHeight};
}

TRect CenterRect(const TRect& area, const TRect& rect) {
    const int width = rect.Width();
    const int height = rect.Height();
    const int left = area.Left + area.Width() / 2 - width / 2;
    const int top = area.Top + area.Height() / 2 - height / 2;
    return {left, top, left + width, top + height};
}

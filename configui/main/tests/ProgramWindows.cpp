// Capturing the program's windows through Xlib.
#include "configui/main/tests/ProgramWindows.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/TestEnvironment.h"

#include <X11/Xutil.h>

namespace parlune::test {

QImage capture(Display* x, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, window, &attributes)) return {};
    XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage shot(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y)
        for (int x0 = 0; x0 < attributes.width; ++x0)
            shot.setPixel(x0, y, static_cast<QRgb>(XGetPixel(image, x0, y) | 0xFF000000));
    XDestroyImage(image);
    return shot;
}

std::vector<QPoint> iconPositions(const QImage& shot, int index) {
    static const QImage strip = QImage(fixture("../configui/main/resources/images.png").string().c_str())
                                    .convertToFormat(QImage::Format_ARGB32);
    const QImage icon = strip.copy(index * 16, 0, 16, 16);
    std::vector<QPoint> opaque;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) opaque.emplace_back(x, y);
    auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    std::vector<QPoint> found;
    for (int y = 0; y + 16 <= shot.height(); ++y)
        for (int x = 0; x + 16 <= shot.width(); ++x)
            if (std::all_of(opaque.begin(), opaque.end(), [&](const QPoint& p) {
                    return close(shot.pixel(x + p.x(), y + p.y()), icon.pixel(p.x(), p.y()));
                }))
                found.emplace_back(x, y);
    std::stable_sort(found.begin(), found.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    return found;
}

}  // namespace parlune::test

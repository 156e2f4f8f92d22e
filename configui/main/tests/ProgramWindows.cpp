// Finding, capturing and clicking the program's windows through Xlib and XTest.
#include "configui/main/tests/ProgramWindows.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/TestEnvironment.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace parlune::test {

// Searches only the direct children of the root window and matches the window name exactly. The
// window must also be viewable. Returns 0 when the query fails or nothing matches.
Window shownWindow(Display* x, const std::string& title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // On failure nothing was allocated, so the function returns at once.
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    // Children come bottom to top: the last match is the topmost.
    for (unsigned i = count; i-- > 0 && !found;) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(x, children[i], &name) && name) {
            if (title == name && XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
            // The name is freed for each child whether or not it matched.
            XFree(name);
        }
    }
    XFree(children);
    return found;
}

// Reads the whole window at its current size; returns an empty image when either call fails, for
// example after the window has closed.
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

// The strip holds 16 x 16 images side by side, so index 8 takes columns 128 to 143; the strip is
// loaded only once because it is static.
std::vector<QPoint> iconPositions(const QImage& shot, int index) {
    static const QImage strip = QImage(fixture("../configui/main/resources/images.png").string().c_str())
                                    .convertToFormat(QImage::Format_ARGB32);
    const QImage icon = strip.copy(index * 16, 0, 16, 16);
    // Only fully opaque pixels are compared, so the icon matches whatever the window draws behind
    // its transparent parts.
    std::vector<QPoint> opaque;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) opaque.emplace_back(x, y);
    // Allows up to 12 per channel, so slight colour shifts still count as a match.
    auto close = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
               std::abs(qBlue(a) - qBlue(b)) <= 12;
    };
    std::vector<QPoint> found;
    // Tries every place where a 16 x 16 square fits, checking every opaque pixel at each one.
    for (int y = 0; y + 16 <= shot.height(); ++y)
        for (int x = 0; x + 16 <= shot.width(); ++x)
            if (std::all_of(opaque.begin(), opaque.end(), [&](const QPoint& p) {
                    return close(shot.pixel(x + p.x(), y + p.y()), icon.pixel(p.x(), p.y()));
                }))
                found.emplace_back(x, y);
    // The scan goes row by row, so y already rises; the stable sort keeps that order and keeps the
    // left-to-right order within a row.
    std::stable_sort(found.begin(), found.end(), [](QPoint a, QPoint b) { return a.y() < b.y(); });
    return found;
}

// Converts the point to root coordinates, presses the held keys, moves, presses and releases
// button 1, then releases the keys.
void click(Display* x, Window window, QPoint at, std::initializer_list<KeySym> held) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), at.x(), at.y(), &rootX, &rootY, &child);
    for (KeySym modifier : held) XTestFakeKeyEvent(x, XKeysymToKeycode(x, modifier), True, CurrentTime);
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    for (KeySym modifier : held) XTestFakeKeyEvent(x, XKeysymToKeycode(x, modifier), False, CurrentTime);
    // Waits until the server has taken the fake events before the caller goes on.
    XSync(x, False);
}

}  // namespace parlune::test

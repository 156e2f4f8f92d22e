// Xlib reads for the wallpaper tests.
#include "platform/desktop/tests/RootPixels.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace parlune::test {

namespace {
// Counts X errors since it was last zeroed. pixmapExists and readDrawable zero it, send one
// request, and call XSync so that request's error has arrived, then read it. XSetErrorHandler is
// process-wide, so the counter is shared by every connection in the program.
int g_errors = 0;
// Returning instead of using Xlib's default handler, which prints and exits, means a request on a
// vanished pixmap becomes a counted error rather than the end of the test run.
int countErrors(Display*, XErrorEvent*) {
    ++g_errors;
    return 0;
}
}  // namespace

// Owns the connection. If XOpenDisplay fails, display stays null and the destructor has nothing to
// close.
struct RootPixels::Impl {
    Display* display = nullptr;
    Window root = 0;
    ~Impl() {
        if (display) XCloseDisplay(display);
    }
};

std::string testDisplay() {
    const char* value = std::getenv("PARLUNE_TEST_DISPLAY");
    return value ? value : "";
}

// Returns null when the display cannot be opened. The error handler is installed only once a
// connection exists.
std::unique_ptr<RootPixels> RootPixels::open(const std::string& display) {
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(display.c_str());
    if (!impl->display) return nullptr;
    XSetErrorHandler(countErrors);
    impl->root = DefaultRootWindow(impl->display);
    return std::unique_ptr<RootPixels>(new RootPixels(std::move(impl)));
}

RootPixels::RootPixels(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
RootPixels::~RootPixels() = default;

int RootPixels::width() const { return DisplayWidth(m_impl->display, DefaultScreen(m_impl->display)); }
int RootPixels::height() const { return DisplayHeight(m_impl->display, DefaultScreen(m_impl->display)); }

// only_if_exists True means a property name the server has never interned gives None and 0,
// without creating the atom. One 32-bit item is read; anything but exactly one PIXMAP of format 32
// gives 0. Format-32 data comes back from Xlib as longs, which is why it can be read as a Pixmap.
unsigned long RootPixels::propertyPixmap(const char* property) const {
    Display* d = m_impl->display;
    const Atom atom = XInternAtom(d, property, True);
    if (atom == None) return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long found = 0;
    if (XGetWindowProperty(d, m_impl->root, atom, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_PIXMAP && format == 32 && count == 1) found = *reinterpret_cast<const Pixmap*>(data);
        XFree(data);
    }
    return found;
}

// XGetGeometry on a freed id fails with an error that arrives asynchronously; XSync makes sure it
// has been counted before g_errors is checked.
bool RootPixels::pixmapExists(unsigned long pixmap) const {
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    g_errors = 0;
    const Status ok = XGetGeometry(m_impl->display, pixmap, &root, &x, &y, &w, &h, &border, &depth);
    XSync(m_impl->display, False);
    return ok != 0 && g_errors == 0;
}

namespace {
// Reads width × height from the origin. Any X error, such as a drawable smaller than the screen or
// one that no longer exists, gives nullopt instead of partial pixels.
std::optional<parlune::platform::ScreenPixels> readDrawable(Display* d, Drawable drawable, int width, int height) {
    g_errors = 0;
    XImage* image = XGetImage(d, drawable, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    XSync(d, False);
    if (!image || g_errors) {
        if (image) XDestroyImage(image);
        return std::nullopt;
    }
    parlune::platform::ScreenPixels pixels;
    pixels.width = width;
    pixels.height = height;
    // Row-major, the same indexing ScreenPixels::at is compared against: pixel (x, y) at y * width
    // + x.
    pixels.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The test server runs at depth 24 with 8-bit channels in the usual places.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}
}  // namespace

// Read at the screen's size, so a pixmap that does not cover the whole screen fails the XGetImage
// and yields nothing.
std::optional<parlune::platform::ScreenPixels> RootPixels::pixmapPixels(unsigned long pixmap) const {
    return readDrawable(m_impl->display, pixmap, width(), height());
}

std::optional<parlune::platform::ScreenPixels> RootPixels::rootPixels() const {
    return readDrawable(m_impl->display, m_impl->root, width(), height());
}

}  // namespace parlune::test

// The X root window's background and its pixmap properties. X errors (a stale pixmap
// named by an old property, a server refusing a request) must never end the program, so
// every error on our own connection is only counted. The count is kept per connection
// through an error hook of that display, not through the process-wide error handler:
// the desktop's worker thread may draw while the program's own thread grabs hot keys.
#include "platform/desktop/RootWindow.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/system/Monitors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// The extension hooks (XAddExtension, XESetError); its min and max macros would break
// every C++ header after it, so it comes last.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace parlune::platform {

namespace {

// Errors seen on the connection the calling thread draws with; each connection is used
// by one thread, and its errors are read on that thread.
thread_local int t_xErrors = 0;

int countError(Display*, xError*, XExtCodes*, int* code) {
    ++t_xErrors;
    *code = 0;
    return 1;  // handled: the process-wide handler never hears of it
}

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Opens the display with every error of the connection counted, never fatal.
DisplayPtr openCounting(const char* name) {
    DisplayPtr display(XOpenDisplay(name));
    if (!display) return display;
    XExtCodes* codes = XAddExtension(display.get());  // a private hook slot of this display
    if (!codes) return nullptr;
    XESetError(display.get(), codes->extension, countError);
    t_xErrors = 0;
    return display;
}

// Two threads painting at once would each free the other's pixmap.
std::mutex g_paintLock;

// The pixmap a root property names, when it is one 32-bit pixmap id.
Pixmap pixmapProperty(Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Pixmap found = None;
    if (XGetWindowProperty(display, root, property, 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == XA_PIXMAP && format == 32 && count == 1) found = *reinterpret_cast<const Pixmap*>(data);
        XFree(data);
    }
    return found;
}

// Whether the id names a pixmap of the screen's size that another connection made.
bool isLeftWallpaper(Display* display, Pixmap candidate, Pixmap ours, int width, int height) {
    // The client part of a resource id sits in its upper bits (bit 21 up for a server of
    // 256 clients, lower for larger ones); ids that agree from bit 21 up might be our own
    // connection's, and killing those would end this program's connection.
    if ((candidate >> 21) == (ours >> 21)) return false;
    const int errorsBefore = t_xErrors;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, candidate, &attributes);  // must fail: a pixmap is no window
    XSync(display, False);
    if (t_xErrors == errorsBefore) return false;
    const int errorsAfterWindowCheck = t_xErrors;
    Window geometryRoot = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    const Status found = XGetGeometry(display, candidate, &geometryRoot, &x, &y, &w, &h, &border, &depth);
    XSync(display, False);
    if (!found || t_xErrors != errorsAfterWindowCheck) return false;
    return static_cast<int>(w) == width && static_cast<int>(h) == height;
}

// Position of a channel mask's lowest bit and its width, for TrueColor visuals.
struct Channel {
    int shift = 0;
    int bits = 0;
};
Channel channelOf(unsigned long mask) {
    Channel c;
    if (mask == 0) return c;
    while (!(mask & 1)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1) {
        mask >>= 1;
        ++c.bits;
    }
    return c;
}

unsigned long pixelValue(std::uint32_t rgb, const Channel& r, const Channel& g, const Channel& b) {
    auto part = [](std::uint32_t v8, const Channel& c) -> unsigned long {
        if (c.bits == 0) return 0;
        const unsigned long v = c.bits >= 8 ? (static_cast<unsigned long>(v8) << (c.bits - 8)) : (v8 >> (8 - c.bits));
        return v << c.shift;
    };
    return part((rgb >> 16) & 0xFF, r) | part((rgb >> 8) & 0xFF, g) | part(rgb & 0xFF, b);
}

// The screen's pixels as an X image in the visual's format; null when the visual is not
// one whose pixels we can compute (only TrueColor and DirectColor are).
XImage* makeImage(Display* display, int screen, const ScreenPixels& pixels) {
    Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class != TrueColor && visual->c_class != DirectColor) return nullptr;
    const int depth = DefaultDepth(display, screen);
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height), 32, 0);
    if (!image) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(pixels.height);
    image->data = static_cast<char*>(std::malloc(bytes));  // XDestroyImage frees it
    if (!image->data) {
        XDestroyImage(image);
        return nullptr;
    }
    const Channel r = channelOf(visual->red_mask), g = channelOf(visual->green_mask), b = channelOf(visual->blue_mask);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) XPutPixel(image, x, y, pixelValue(pixels.at(x, y), r, g, b));
    return image;
}

}  // namespace

RootPaint paintRootWindow(const Dib& picture, WallpaperPlacement placement, std::uint32_t background) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return RootPaint::NoDisplay;
    std::lock_guard paintGuard(g_paintLock);
    DisplayPtr display = openCounting(name);
    if (!display) return RootPaint::NoDisplay;
    Display* d = display.get();

    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const int width = DisplayWidth(d, screen);
    const int height = DisplayHeight(d, screen);
    const ScreenPixels pixels = composeWallpaper(picture, placement, width, height, background, screenMonitors(d));

    XImage* image = makeImage(d, screen, pixels);
    if (!image) return RootPaint::Failed;
    const Pixmap pixmap = XCreatePixmap(d, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                        static_cast<unsigned>(DefaultDepth(d, screen)));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(d, gc);
    XDestroyImage(image);
    XSync(d, False);
    if (t_xErrors != 0) {
        XFreePixmap(d, pixmap);
        XSync(d, False);
        return RootPaint::Failed;
    }

    // The pixmap the last setter left behind belongs to a connection that closed with its
    // resources retained; killing that client's resources frees it. Only when both
    // properties agree, and the id still names a screen-sized pixmap of another client,
    // is it taken for such a pixmap: a stale id may meanwhile belong to a live program.
    const Atom rootId = XInternAtom(d, "_XROOTPMAP_ID", False);
    const Atom setrootId = XInternAtom(d, "ESETROOT_PMAP_ID", False);
    const Pixmap oldRoot = pixmapProperty(d, root, rootId);
    const Pixmap oldSetroot = pixmapProperty(d, root, setrootId);
    if (oldRoot != None && oldRoot == oldSetroot && isLeftWallpaper(d, oldRoot, pixmap, width, height)) {
        XKillClient(d, oldRoot);
        XSync(d, False);
    }

    XChangeProperty(d, root, rootId, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(d, root, setrootId, XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pixmap),
                    1);
    XSetWindowBackgroundPixmap(d, root, pixmap);
    XClearWindow(d, root);
    XSetCloseDownMode(d, RetainPermanent);
    XSync(d, False);
    return RootPaint::Shown;
}

}  // namespace parlune::platform

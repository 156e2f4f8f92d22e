// XFCE's desktop draws each backdrop (screen, monitor, workspace) from the properties of
// the "xfce4-desktop" channel in xfconf. The daemon is asked over the session bus (the
// bus starts it when needed) which backdrops exist, and each one's picture and style are
// set; backdrops are never invented, since their monitor names are the desktop's own.
#include <regex>
#include <set>

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/SessionBus.h"

namespace parlune::platform {
namespace {

constexpr char kService[] = "org.xfce.Xfconf";
constexpr char kPath[] = "/org/xfce/Xfconf";
constexpr char kInterface[] = "org.xfce.Xfconf";
constexpr char kChannel[] = "xfce4-desktop";
// Long enough for the bus to start the daemon.
constexpr int kTimeoutMs = 10000;

// The backdrop folders ("/backdrop/screen0/monitorHDMI-1/workspace0") that have a picture.
std::set<std::string> backdropsOf(GVariant* properties) {
    static const std::regex lastImage(R"(^(/backdrop/screen[0-9]+/monitor[^/]+/workspace[0-9]+)/last-image$)");
    std::set<std::string> backdrops;
    GVariantIter iter;
    g_variant_iter_init(&iter, properties);
    const gchar* name = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_next(&iter, "{&sv}", &name, &value)) {
        std::cmatch match;
        if (std::regex_match(name, match, lastImage)) backdrops.insert(match[1].str());
        g_variant_unref(value);
    }
    return backdrops;
}

}  // namespace

int xfceImageStyle(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile: return 2;
    case WallpaperPlacement::Stretch: return 3;
    case WallpaperPlacement::Centre: break;
    }
    return 1;
}

DesktopFailure setXfceBackdrops(const DesktopWallpaper& wallpaper) {
    std::string error;
    auto bus = SessionBus::connect(error);
    if (!bus) return error;
    std::string errorName;
    GVariantPtr reply = bus->call(kService, kPath, kInterface, "GetAllProperties",
                                  g_variant_new("(ss)", kChannel, "/backdrop"), kTimeoutMs, true, error, &errorName);
    if (!reply) {
        if (errorName == "org.xfce.Xfconf.Error.PropertyNotFound" ||
            errorName == "org.xfce.Xfconf.Error.ChannelNotFound")
            return std::string("the XFCE desktop has no backdrops in xfconf yet");
        return "xfconf did not list the backdrops: " + error;
    }
    GVariantPtr properties(g_variant_get_child_value(reply.get(), 0));
    const std::set<std::string> backdrops = backdropsOf(properties.get());
    if (backdrops.empty()) return std::string("the XFCE desktop has no backdrops in xfconf yet");

    // The style first: the desktop redraws on each change, and the picture's change
    // should find its placement already set. No picture: style 0, the plain colour.
    const int style = wallpaper.file.empty() ? 0 : xfceImageStyle(wallpaper.placement);
    for (const std::string& backdrop : backdrops) {
        const std::string styleName = backdrop + "/image-style";
        if (!bus->call(kService, kPath, kInterface, "SetProperty",
                       g_variant_new("(ssv)", kChannel, styleName.c_str(), g_variant_new_int32(style)), kTimeoutMs,
                       true, error))
            return "xfconf did not take " + styleName + ": " + error;
        if (wallpaper.file.empty()) continue;
        const std::string imageName = backdrop + "/last-image";
        if (!bus->call(kService, kPath, kInterface, "SetProperty",
                       g_variant_new("(ssv)", kChannel, imageName.c_str(), g_variant_new_string(wallpaper.file.c_str())),
                       kTimeoutMs, true, error))
            return "xfconf did not take " + imageName + ": " + error;
    }
    return std::nullopt;
}

}  // namespace parlune::platform

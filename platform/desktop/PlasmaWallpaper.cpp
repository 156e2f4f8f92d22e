// KDE Plasma draws each desktop (one per monitor and activity) with its own wallpaper
// plugin. Its shell runs scripts sent over the session bus; the script below sets every
// desktop's image plugin to the picture with its fill mode. A shell that is not running
// is not started: Plasma without its shell is no Plasma session.
#include "platform/desktop/DesktopBackend.h"
#include "platform/text/FileUri.h"
#include "platform/desktop/SessionBus.h"

namespace parlune::platform {
namespace {

constexpr char kService[] = "org.kde.plasmashell";
constexpr char kPath[] = "/PlasmaShell";
constexpr char kInterface[] = "org.kde.PlasmaShell";
// The shell answers once the script has run; a busy shell may take a while.
constexpr int kTimeoutMs = 10000;

}  // namespace

int plasmaFillMode(WallpaperPlacement placement) {
    // The image plugin's fill modes are the picture element's: 0 stretch, 3 tile, 6 pad
    // (the picture at its own size, centred on the background colour).
    switch (placement) {
    case WallpaperPlacement::Tile: return 3;
    case WallpaperPlacement::Stretch: return 0;
    case WallpaperPlacement::Centre: break;
    }
    return 6;
}

std::string plasmaScript(const DesktopWallpaper& wallpaper) {
    // The URI is percent-encoded: nothing in it can end the script's string.
    std::string script = "var all = desktops();\n"
                         "for (var i = 0; i < all.length; i++) {\n"
                         "    var d = all[i];\n";
    if (wallpaper.file.empty()) {
        script += "    d.wallpaperPlugin = \"org.kde.color\";\n";
    } else {
        script += "    d.wallpaperPlugin = \"org.kde.image\";\n"
                  "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
                  "    d.writeConfig(\"Image\", \"" + fileUri(wallpaper.file) + "\");\n"
                  "    d.writeConfig(\"FillMode\", " + std::to_string(plasmaFillMode(wallpaper.placement)) + ");\n";
    }
    script += "}\n";
    return script;
}

DesktopFailure setPlasmaWallpaper(const DesktopWallpaper& wallpaper) {
    std::string error;
    auto bus = SessionBus::connect(error);
    if (!bus) return error;
    const std::string script = plasmaScript(wallpaper);
    std::string errorName;
    if (!bus->call(kService, kPath, kInterface, "evaluateScript", g_variant_new("(s)", script.c_str()), kTimeoutMs,
                   false, error, &errorName)) {
        if (errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
            errorName == "org.freedesktop.DBus.Error.NameHasNoOwner")
            return std::string("the Plasma shell is not running on the session bus");
        return "the Plasma shell refused the wallpaper script: " + error;
    }
    return std::nullopt;
}

}  // namespace parlune::platform

// GNOME, Cinnamon and MATE take the wallpaper from their background settings. They are
// written through GIO's GSettings (dconf in a desktop session), all keys in one change
// set so the desktop never sees the new picture with the old placement, and flushed
// before the backend reports success.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstring>
#include <vector>

#include "platform/desktop/DesktopBackend.h"
#include "platform/text/FileUri.h"
#include "platform/glib/GlibHandles.h"

namespace parlune::platform {
namespace {

struct BackgroundSchema {
    const char* id;
    std::vector<const char*> pictureKeys;  // the keys that name the picture
    bool pictureAsUri;                     // file:// URI, else a plain path
    const char* noPictureKey;              // key and value that show no picture
    const char* noPictureValue;
};

const BackgroundSchema& schemaOf(DesktopKind desktop) {
    static const BackgroundSchema gnome{"org.gnome.desktop.background",
                                        {"picture-uri", "picture-uri-dark"},
                                        true,
                                        "picture-options",
                                        "none"};
    static const BackgroundSchema cinnamon{
        "org.cinnamon.desktop.background", {"picture-uri"}, true, "picture-options", "none"};
    // MATE's options have no "none": an empty file name shows the plain colour.
    static const BackgroundSchema mate{"org.mate.background", {"picture-filename"}, false, "picture-filename", ""};
    switch (desktop) {
    case DesktopKind::Cinnamon: return cinnamon;
    case DesktopKind::Mate: return mate;
    default: return gnome;
    }
}

}  // namespace

const char* gsettingsPictureOption(WallpaperPlacement placement) {
    switch (placement) {
    case WallpaperPlacement::Tile: return "wallpaper";
    case WallpaperPlacement::Stretch: return "stretched";
    case WallpaperPlacement::Centre: break;
    }
    return "centered";
}

DesktopFailure setGSettingsBackground(DesktopKind desktop, const DesktopWallpaper& wallpaper) {
    const BackgroundSchema& wanted = schemaOf(desktop);
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();  // not owned
    GSettingsSchemaPtr schema(source ? g_settings_schema_source_lookup(source, wanted.id, TRUE) : nullptr);
    if (!schema) return std::string("the settings schema ") + wanted.id + " is not installed";
    // Without dconf GIO keeps settings in memory only, where no desktop would see them.
    if (GSettingsBackend* backend = g_settings_backend_get_default()) {
        const bool inMemory = std::strcmp(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0;
        g_object_unref(backend);
        if (inMemory) return std::string("GSettings has no settings store (dconf is missing): ") + wanted.id + " unchanged";
    }

    GObjectPtr<GSettings> settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    std::vector<std::pair<const char*, std::string>> values;
    if (wallpaper.file.empty()) {
        values.emplace_back(wanted.noPictureKey, wanted.noPictureValue);
    } else {
        const std::string picture = wanted.pictureAsUri ? fileUri(wallpaper.file) : wallpaper.file;
        for (const char* key : wanted.pictureKeys)
            if (g_settings_schema_has_key(schema.get(), key)) values.emplace_back(key, picture);  // dark: GNOME 42 on
        values.emplace_back("picture-options", gsettingsPictureOption(wallpaper.placement));
    }
    for (const auto& [key, value] : values)
        if (!g_settings_is_writable(settings.get(), key))
            return std::string(wanted.id) + " " + key + " is locked by the administrator";

    g_settings_delay(settings.get());
    for (const auto& [key, value] : values) {
        if (!g_settings_set_string(settings.get(), key, value.c_str())) {
            g_settings_revert(settings.get());
            return std::string(wanted.id) + " " + key + " does not take \"" + value + "\"";
        }
    }
    g_settings_apply(settings.get());
    g_settings_sync();
    return std::nullopt;
}

}  // namespace parlune::platform

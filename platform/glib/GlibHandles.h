// Owning handles for GLib and GIO objects (the desktop backends, the default-application
// lookup), so that every early return gives back what it took.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

namespace parlune::platform {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GVariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GSchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using GSettingsSchemaPtr = std::unique_ptr<GSettingsSchema, GSchemaUnref>;

// The error's message, or the fallback when there is none.
inline std::string messageOf(const GError* error, const char* fallback) {
    return error && error->message ? error->message : fallback;
}

}  // namespace parlune::platform

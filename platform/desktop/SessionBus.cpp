// Session bus connections for the desktop backends, through GIO's D-Bus.
#include "platform/desktop/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace parlune::platform {
namespace {

// The address of the session bus, or empty when this session has none.
std::string sessionBusAddress() {
    // A non-empty DBUS_SESSION_BUS_ADDRESS is used exactly as given; the runtime-folder socket is
    // tried only when that variable is unset or empty.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::string socket = std::string(runtime) + "/bus";
        struct stat info {};
        // The fallback counts only when "$XDG_RUNTIME_DIR/bus" exists and is a socket; a missing
        // path or a regular file there gives the empty result.
        if (::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            // The path is escaped so that characters the D-Bus address syntax reserves still reach
            // the socket name intact.
            gchar* escaped = g_dbus_address_escape_value(socket.c_str());
            std::string address = std::string("unix:path=") + escaped;
            g_free(escaped);
            return address;
        }
    }
    return {};
}

}  // namespace

std::unique_ptr<SessionBus> SessionBus::connect(std::string& error) {
    const std::string address = sessionBusAddress();
    if (address.empty()) {
        error = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return nullptr;
    }
    GError* raw = nullptr;
    // No cancellable and no auth observer are passed; the two flags make this a client that
    // authenticates and then registers with the message bus, giving a connection of its own rather
    // than a shared one.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw);
    // Ownership of the GError passes to the guard here, on success too, when raw is still null.
    GErrorPtr failure(raw);
    if (!connection) {
        error = "cannot reach the session bus: " + messageOf(failure.get(), "no reason given");
        return nullptr;
    }
    // A later disconnect from the bus side then leaves the process running instead of ending it.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return std::unique_ptr<SessionBus>(new SessionBus(connection));
}

SessionBus::~SessionBus() {
    // Closed before the last reference is dropped so the bus sees the disconnect at once; errors
    // from the close are ignored.
    g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
    g_object_unref(m_connection);
}

GVariantPtr SessionBus::call(const char* service, const char* path, const char* interface, const char* method,
                             GVariant* arguments, int timeoutMs, bool autoStart, std::string& error,
                             std::string* errorName) {
    GError* raw = nullptr;
    // No reply type is checked (the null), so callers must read the reply's shape themselves.
    GVariant* reply = g_dbus_connection_call_sync(m_connection, service, path, interface, method, arguments, nullptr,
                                                  autoStart ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  timeoutMs, nullptr, &raw);
    GErrorPtr failure(raw);
    if (!reply) {
        std::string remote;
        // The remote error name is read before stripping, because stripping removes the name
        // prefix from the message so that error carries only the service's own text.
        if (failure && g_dbus_error_is_remote_error(failure.get())) {
            gchar* name = g_dbus_error_get_remote_error(failure.get());
            remote = name ? name : "";
            g_free(name);
            g_dbus_error_strip_remote_error(failure.get());
        }
        error = messageOf(failure.get(), "no reply");
        // Local failures such as a timeout write an empty name, so a caller never sees a name left
        // over from an earlier call; on success neither error nor errorName is touched.
        if (errorName) *errorName = remote;
    }
    return GVariantPtr(reply);
}

}  // namespace parlune::platform

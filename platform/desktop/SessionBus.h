// A connection of its own to the user's session bus, for the desktops reached over
// D-Bus. Found from DBUS_SESSION_BUS_ADDRESS, else the per-user bus socket in
// XDG_RUNTIME_DIR; never by starting a bus (a program without a session has none).
#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/glib/GlibHandles.h"

namespace parlune::platform {

class SessionBus {
public:
    // The connection, or nothing with the reason in error.
    static std::unique_ptr<SessionBus> connect(std::string& error);
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Calls method with its arguments (a tuple; floating references are taken) and waits
    // at most timeoutMs for the reply. autoStart lets the bus start a service that is
    // not running. The reply, or nothing with the reason in error and, when the service
    // answered with an error, its D-Bus error name in errorName.
    GVariantPtr call(const char* service, const char* path, const char* interface, const char* method,
                     GVariant* arguments, int timeoutMs, bool autoStart, std::string& error,
                     std::string* errorName = nullptr);

private:
    explicit SessionBus(GDBusConnection* connection) : m_connection(connection) {}
    GDBusConnection* m_connection;
};

}  // namespace parlune::platform

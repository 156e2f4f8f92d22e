// A stand-in for the Plasma shell's scripting interface on the session bus (the shell
// itself is far too large for the tests): it owns org.kde.plasmashell, appends each
// script it is sent to a file, and answers as told.
//   plasma-standin <record file> <ready file>
// STANDIN_FAIL set: each script is answered with an error. STANDIN_GATE=<file>: the
// answer waits until that file exists. STANDIN_DELAY_MS=<n>: the answer comes n ms after
// the script (a busy shell). The ready file appears once the name is owned.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const char kIntrospection[] =
    "<node><interface name='org.kde.PlasmaShell'>"
    "<method name='evaluateScript'><arg type='s' name='script' direction='in'/></method>"
    "</interface></node>";

std::string g_record, g_ready;

void answer(GDBusMethodInvocation* invocation) {
    if (std::getenv("STANDIN_FAIL"))
        g_dbus_method_invocation_return_dbus_error(invocation, "org.kde.PlasmaShell.Error", "the script failed");
    else
        g_dbus_method_invocation_return_value(invocation, nullptr);
}

gboolean answerWhenOpen(gpointer data) {
    const char* gate = std::getenv("STANDIN_GATE");
    if (gate && access(gate, F_OK) != 0) return G_SOURCE_CONTINUE;
    answer(static_cast<GDBusMethodInvocation*>(data));
    return G_SOURCE_REMOVE;
}

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer) {
    const gchar* script = nullptr;
    g_variant_get(parameters, "(&s)", &script);
    std::ofstream(g_record, std::ios::app) << script << "----\n";
    (void)method;
    const char* delay = std::getenv("STANDIN_DELAY_MS");
    g_timeout_add(delay ? static_cast<guint>(std::atoi(delay)) : 10, answerWhenOpen, invocation);
}

void onBus(GDBusConnection* connection, const gchar*, gpointer) {
    static const GDBusInterfaceVTable table = {onCall, nullptr, nullptr, {}};
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    g_dbus_connection_register_object(connection, "/PlasmaShell", node->interfaces[0], &table, nullptr, nullptr,
                                      nullptr);
    g_dbus_node_info_unref(node);
}

void onName(GDBusConnection*, const gchar*, gpointer) { std::ofstream(g_ready) << "ready\n"; }
void onLost(GDBusConnection*, const gchar*, gpointer) { std::exit(2); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 1;
    g_record = argv[1];
    g_ready = argv[2];
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.kde.plasmashell", G_BUS_NAME_OWNER_FLAGS_NONE, onBus, onName, onLost,
                   nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}

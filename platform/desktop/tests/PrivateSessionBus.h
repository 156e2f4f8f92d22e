// A session bus of the test's own (dbus-daemon --session), so that desktop services run
// for a test never meet the machine's session. Services the bus starts on demand (such as
// xfconf's daemon) inherit the test's private folders.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace parlune::test {

class PrivateSessionBus {
public:
    // Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it; available() tells whether
    // dbus-daemon could be started (it is not installed everywhere).
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool available() const { return !m_address.empty(); }
    const std::string& address() const { return m_address; }

private:
    pid_t m_daemon = 0;
    std::string m_address;
};

// Runs program (found on PATH) with the arguments, waits for it, and returns its standard
// output; exit status in *status (-1 when it could not be run).
std::string runTool(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace parlune::test

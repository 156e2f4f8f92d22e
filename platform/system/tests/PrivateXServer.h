// An X server of the test's own (Xvfb), for tests that change what the whole server
// shows or how its monitors are laid out, which the shared test display must not see.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace parlune::test {

class PrivateXServer {
public:
    // Starts Xvfb with one screen of width x height at 24 bits (kept alive between
    // clients, as a desktop session is). available() tells whether it runs.
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool available() const { return !m_display.empty(); }
    const std::string& display() const { return m_display; }

    // Defines a RandR monitor with xrandr --setmonitor ("*name" marks it primary; output
    // "screen" takes over the server's one output, "none" adds a monitor beside it).
    bool addMonitor(const std::string& name, int width, int height, int x, int y, const std::string& output);
    // Removes a monitor defined by addMonitor (its name without the "*").
    bool removeMonitor(const std::string& name);

private:
    bool runXrandr(const std::vector<std::string>& arguments);

    pid_t m_server = 0;
    std::string m_display;
};

}  // namespace parlune::test

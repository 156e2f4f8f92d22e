// A stand-in for the desktop's opener: while it lives, an "xdg-open" that records how it
// was run comes first on PATH, so a test sees what a program hands to the desktop
// without opening anything.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace parlune::test {

class DesktopOpenerRecorder {
public:
    DesktopOpenerRecorder();
    ~DesktopOpenerRecorder();
    DesktopOpenerRecorder(const DesktopOpenerRecorder&) = delete;
    DesktopOpenerRecorder& operator=(const DesktopOpenerRecorder&) = delete;

    // The first run's working folder followed by its arguments, one a line, waiting up
    // to five seconds for it; empty when the opener was not run.
    std::vector<std::string> waitForRun() const;
    // Whether the opener has been run by now.
    bool ran() const;

private:
    std::filesystem::path m_log;
    std::string m_savedPath;
};

}  // namespace parlune::test

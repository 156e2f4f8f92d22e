// A stand-in for the desktop's default applications: desktop entries in the test's
// $XDG_DATA_HOME/applications, named in $XDG_CONFIG_HOME/mimeapps.list as the default for
// web pages, text, pictures, folders and web and mail links (an application that takes
// links, as a user's browser and viewer do) and for CSV tables (one that takes only file
// names). While a recorder lives, each start of either is recorded; a test sees what a
// program hands to the desktop without opening anything. The registration stays for the
// rest of the test program (the desktop library reads it once per process); without a
// recorder alive the stand-in does nothing, so no test reaches the machine's own browser.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace parlune::test {

class DesktopOpenerRecorder {
public:
    // Registers the stand-in (once per test program, and waits until the desktop library
    // of this process sees it) and starts recording into a fresh folder of its own.
    DesktopOpenerRecorder();
    ~DesktopOpenerRecorder();
    DesktopOpenerRecorder(const DesktopOpenerRecorder&) = delete;
    DesktopOpenerRecorder& operator=(const DesktopOpenerRecorder&) = delete;

    // The arguments of the first start (the URIs or files handed over), waiting up to
    // five seconds for it; empty when it was not started.
    std::vector<std::string> waitForRun() const;
    // Whether it has been started by now.
    bool ran() const;
    // The arguments of every start so far, oldest first.
    std::vector<std::vector<std::string>> runs() const;

    // The file: URI of path as the desktop hands it to an application.
    static std::string uri(const std::filesystem::path& path);

private:
    std::filesystem::path m_log;
    std::string m_savedLog;
    bool m_hadLog = false;
};

}  // namespace parlune::test

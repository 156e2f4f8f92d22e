// The recording opener: a shell script that writes its folder and arguments to a file
// (through a temporary name, so a reader never sees half of it).
#include "tests/support/DesktopOpenerRecorder.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace parlune::test {

DesktopOpenerRecorder::DesktopOpenerRecorder() {
    const std::filesystem::path bin = freshFolder("desktop-opener");
    m_log = bin / "opened.txt";
    const std::filesystem::path opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$PWD\" \"$@\" > '" << m_log.string() << ".tmp'\nmv '"
                          << m_log.string() << ".tmp' '" << m_log.string() << "'\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    m_savedPath = path ? path : "";
    setenv("PATH", (bin.string() + ":" + m_savedPath).c_str(), 1);
}

DesktopOpenerRecorder::~DesktopOpenerRecorder() { setenv("PATH", m_savedPath.c_str(), 1); }

bool DesktopOpenerRecorder::ran() const { return std::filesystem::exists(m_log); }

std::vector<std::string> DesktopOpenerRecorder::waitForRun() const {
    for (int i = 0; i < 500 && !ran(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace parlune::test

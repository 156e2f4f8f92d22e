// The application object over the program's loop (platform/windows, or the GUI library's
// loop once a host is installed).
#include "toolkit/app/Application.h"

#include <cstdio>
#include <filesystem>

#include "platform/system/Processes.h"
#include "platform/windows/Windows.h"

namespace {
TApplication theApplication;
}  // namespace

TApplication* const Application = &theApplication;

void TApplication::ProcessMessages() {
    parlune::platform::loopHost().processPending();
}

void TApplication::Run() {
    if (m_terminated)
        return;
    m_exitCode = parlune::platform::loopHost().run();
    m_terminated = true;
}

void TApplication::Terminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    PostQuitMessage(0);
}

void TApplication::ShowException(const std::exception& error) {
    if (OnShowException) {
        OnShowException(error);
        return;
    }
    std::fprintf(stderr, "%s\n", error.what());
}

void TApplication::Minimize() {
    if (OnMinimize)
        OnMinimize();
}

bool TApplication::HelpCommand(unsigned command, std::intptr_t) {
    if (command != HELP_CONTENTS || HelpFile.empty())
        return false;
    const std::string folder = std::filesystem::path(HelpFile).parent_path().string();
    return ShellExecute(0, "open", HelpFile.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL) > 32;
}

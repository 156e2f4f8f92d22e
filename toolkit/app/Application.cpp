// The application object over the program's loop (platform/windows, or the GUI library's
// loop once a host is installed).
#include "toolkit/app/Application.h"

#include <cstdio>
#include <filesystem>

#include "platform/shell/ShellExecute.h"
#include "platform/text/FileUri.h"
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

bool TApplication::HelpCommand(unsigned command, std::intptr_t data) {
    if (HelpFile.empty())
        return false;
    const std::string folder = std::filesystem::path(HelpFile).parent_path().string();
    if (command == HELP_CONTENTS)
        return ShellExecute(0, "open", HelpFile.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL) > 32;
    if (command != HELP_CONTEXT || data <= 0)
        return false;
    // The page at the topic's anchor: a link to the file, which the desktop's browser
    // takes whole.
    std::error_code error;
    const std::string path = std::filesystem::absolute(HelpFile, error).string();
    const std::string link = parlune::platform::fileUri(path) + "#context-" + std::to_string(data);
    return ShellExecute(0, "open", link.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL) > 32;
}

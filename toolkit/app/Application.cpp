// The application object over the program's loop (platform/windows, or the GUI library's
// loop once a host is installed).
#include "toolkit/app/Application.h"

#include <cstdio>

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

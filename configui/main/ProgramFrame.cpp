// The frame around the program's body.
#include "configui/main/ProgramFrame.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "catalogue/WindowNames.h"
#include "platform/log/Log.h"
#include "platform/system/Instance.h"
#include "toolkit/app/Application.h"

int RunConfigurationProgram(const TCommandLine& commandLine, const std::function<int()>& body) {
    // A second configuration program ends at once, silently; one started for the screen
    // saver's settings may run beside the first.
    const HANDLE instance = CreateSemaphore(nullptr, 0, 1, parlune::names::kConfigurationInstance);
    if (instance && GetLastError() == ERROR_ALREADY_EXISTS && !commandLine.screenSaverSettingsMode) {
        CloseHandle(instance);
        return 0;
    }
    int code = 1;
    try {
        code = body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "parlune: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "parlune: an unexpected error ended the program\n");
    }
    if (instance) CloseHandle(instance);
    // The player waits for this to take up its timer and hot keys again.
    if (commandLine.handBack)
        PostMessage(commandLine.handBackWindow, WM_KEYDOWN, parlune::names::pcConfigurationEnded, 0);
    return code;
}

void ShowHandlerErrors() {
    parlune::log::setErrorReporter([](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& shown) {
            Application->ShowException(shown);
        } catch (...) {
            Application->ShowException(std::runtime_error("An unexpected error occurred"));
        }
    });
}

// Posting the completion command and writing the answer flag.
#include "convert/program/Completion.h"

#include <exception>
#include <string>

#include "catalogue/ConvertRequest.h"
#include "catalogue/SettingsNames.h"
#include "catalogue/WindowNames.h"
#include "platform/windows/Windows.h"
#include "toolkit/registry/TRegistry.h"

void SignalCompletion(TRegistry& registry, std::uint32_t window) {
    // A post to window 0 (no receiver named) is dropped by the platform, as intended.
    PostMessage(window, WM_KEYDOWN, parlune::names::pcApplyPicture, 0);
    try {
        // The answer belongs in the request's own section, even if it had vanished.
        const std::string data =
            std::string("\\") + parlune::names::kSettingsRoot + "\\" + ConvertRequest::kSection;
        if (registry.OpenKey(data, true)) registry.WriteString(ConvertRequest::kComplete, "True");
    } catch (const std::exception&) {
        // Nothing else can tell the caller; the run still ends.
    }
}

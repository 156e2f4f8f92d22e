// parlune-convert: serves the one conversion request stored in the settings tree and
// ends. It takes no arguments and shows nothing.
#include <memory>

#include "convert/program/Completion.h"
#include "convert/program/ConvertJob.h"
#include "convert/program/Unit1.h"
#include "platform/windows/Windows.h"
#include "toolkit/registry/TRegistry.h"

namespace {

// The form could not be made (no window, no memory): the callers still get their answer.
void answerWithoutConverting() {
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_CURRENT_USER);
        SignalCompletion(registry, ReadCompletionWindow(registry));
    } catch (...) {
    }
}

}  // namespace

int main() {
    // The form does the whole job while it is created, then asks the loop to quit.
    std::unique_ptr<TForm1> form;
    try {
        form = std::make_unique<TForm1>();
    } catch (...) {
        answerWithoutConverting();
        return 1;
    }
    MSG message;
    while (GetMessage(&message, 0, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return 0;
}

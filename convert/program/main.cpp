// parlune-convert: serves the one conversion request stored in the settings tree and
// ends. It takes no arguments and shows nothing.
#include <malloc.h>
#include <memory>

#include "convert/program/Completion.h"
#include "convert/program/ConvertJob.h"
#include "convert/program/Unit1.h"
#include "toolkit/app/Application.h"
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
    // The conversion makes and drops several picture-sized buffers in turn. Kept in the
    // heap rather than given back to the system after each, a freed buffer is reused
    // without the page faults of fresh memory, which otherwise cost more than the work.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

    Application->Initialize();
    Application->ShowMainForm = false;
    // The form does the whole job while it is created and ends by terminating the
    // application, so Run returns as soon as it starts.
    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>();
    } catch (...) {
        answerWithoutConverting();
        return 1;
    }
    Application->Run();
    return 0;
}

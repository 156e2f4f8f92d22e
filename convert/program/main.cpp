// parlune-convert: serves the one conversion request stored in the settings tree and
// ends. It takes no arguments and shows nothing.
#include <malloc.h>
#include <memory>

#include "convert/program/Completion.h"
#include "convert/program/ConvertJob.h"
#include "convert/program/Unit1.h"
#include "platform/log/Log.h"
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
    // The conversion makes and drops several picture-sized buffers in turn. Taken from
    // the heap and kept there rather than mapped afresh and given back each time, a freed
    // buffer is reused without the page faults of new memory, which cost as much as the
    // work on a large picture. The peak stays the largest set of buffers alive at once.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

    Application->Initialize();
    Application->ShowMainForm = false;
    // The form does the whole job while it is created and ends by terminating the
    // application, so Run returns as soon as it starts.
    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>();
    } catch (...) {
        parlune::log::logCurrentException("Making the converter's form");
        answerWithoutConverting();
        return 1;
    }
    Application->Run();
    return 0;
}

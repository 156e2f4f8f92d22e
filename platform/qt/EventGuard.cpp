// The reporter of errors from the event loop: one per program, set at its start.
#include "platform/qt/EventGuard.h"

#include "platform/log/Log.h"

namespace parlune::platform {
namespace {

EventErrorReporter& reporter() {
    static EventErrorReporter installed;
    return installed;
}

}  // namespace

void setEventErrorReporter(EventErrorReporter installed) { reporter() = std::move(installed); }

void reportEventError(std::string_view entry) noexcept {
    parlune::log::logCurrentException(entry);
    if (!reporter()) return;
    try {
        reporter()(std::current_exception());
    } catch (...) {
        parlune::log::logCurrentException("Telling the user of an error");
    }
}

}  // namespace parlune::platform

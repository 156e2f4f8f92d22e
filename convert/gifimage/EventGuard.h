// How the timer pool and the GIF picture run their clients' events: an EAbort is dropped
// silently, any other exception is shown through the program's exception display and the
// caller carries on; anything that is not an exception passes on.
#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "toolkit/sysutils/Exceptions.h"

namespace parlune::gifimage {

// The program's exception display (the application object's ShowException). Without
// one installed the message goes to standard error.
using ExceptionDisplay = std::function<void(const Exception&)>;
void setExceptionDisplay(ExceptionDisplay display);
void showException(const Exception& error);

template <typename Event>
void runGuarded(Event&& event) {
    try {
        std::forward<Event>(event)();
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        showException(error);
    }
}

}  // namespace parlune::gifimage

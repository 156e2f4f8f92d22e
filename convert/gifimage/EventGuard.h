// How the timer pool and the GIF picture run their clients' events: an EAbort is dropped
// silently, any other exception is shown through the application object and the caller
// carries on; anything that is not an exception passes on.
#pragma once

#include <utility>

#include "toolkit/app/Application.h"
#include "toolkit/sysutils/Exceptions.h"

namespace parlune::gifimage {

template <typename Event>
void runGuarded(Event&& event) {
    try {
        std::forward<Event>(event)();
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        Application->ShowException(error);
    }
}

}  // namespace parlune::gifimage

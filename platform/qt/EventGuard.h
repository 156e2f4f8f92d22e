// A handler for a signal or a control's event, wrapped in the guard of every entry from
// the event loop (parlune::log::guarded): what it lets out is logged, told to the
// program's reporter when it has one, and goes no further, so Qt's loop is never unwound
// by an exception and the program goes on with the next event.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/log/Log.h"

namespace parlune::platform {

// The entry named in the log for a handler that gives no name of its own.
inline constexpr std::string_view kEventHandler = "An event handler";

// The handler takes the arguments the event passes when it declares them (a list's item
// and change), and none otherwise (a button's "checked").
template <typename F>
auto guardedHandler(F handler) {
    return [handler](auto&&... arguments) {
        parlune::log::guarded(kEventHandler, [&] {
            if constexpr (std::is_invocable_v<const F&, decltype(arguments)...>)
                handler(std::forward<decltype(arguments)>(arguments)...);
            else
                handler();
        });
    };
}

}  // namespace parlune::platform

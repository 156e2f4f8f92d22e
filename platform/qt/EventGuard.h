// The guard around every entry from a Qt program's event loop (a slot, a timer, a socket
// notifier, any event Qt delivers). Qt's loop must never be unwound by an exception: what
// an entry lets out is logged, told to the program's reporter when it has one, and goes
// no further, so the program goes on with the next event.
#pragma once

#include <exception>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

namespace parlune::platform {

// How a program tells its user of such an error besides the log (the configuration
// program shows it in a message box). It may raise; what it raises is logged.
using EventErrorReporter = std::function<void(std::exception_ptr error)>;

// Replaces the reporter; an empty one leaves the log alone to tell (the default).
void setEventErrorReporter(EventErrorReporter reporter);

// Logs the exception being handled as "<entry> failed: <what>" and hands it to the
// reporter; call it inside a catch block. Never raises.
void reportEventError(std::string_view entry) noexcept;

// The entry named in the log for a handler that gives no name of its own.
inline constexpr std::string_view kEventHandler = "An event handler";

// Runs work as an entry from the event loop. Returns whether it ran to its end.
template <typename Work>
bool runGuarded(std::string_view entry, Work&& work) noexcept {
    try {
        std::forward<Work>(work)();
        return true;
    } catch (...) {
        reportEventError(entry);
        return false;
    }
}

// A handler wrapped in the guard, for a signal or a control's event. It takes the
// arguments the event passes when it declares them (a list's item and change), and none
// otherwise (a button's "checked").
template <typename F>
auto guardedHandler(F handler) {
    return [handler](auto&&... arguments) {
        runGuarded(kEventHandler, [&] {
            if constexpr (std::is_invocable_v<const F&, decltype(arguments)...>)
                handler(std::forward<decltype(arguments)>(arguments)...);
            else
                handler();
        });
    };
}

}  // namespace parlune::platform

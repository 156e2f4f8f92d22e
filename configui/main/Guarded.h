// Every handler the event loop calls runs inside a guard: an error it lets through is
// shown to the user through the application object, and the program goes on, as it
// always has. (An exception must never unwind through Qt's own code.)
#pragma once

#include <QApplication>

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "toolkit/app/Application.h"

// Runs handler with the guard.
template <typename F>
void RunGuarded(F&& handler) {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& error) {
        Application->ShowException(error);
    } catch (...) {
        Application->ShowException(std::runtime_error("An unexpected error occurred"));
    }
}

// A handler wrapped in the guard. It takes the arguments the event passes when it
// declares them (a list's item and change), and none otherwise (a button's "checked").
template <typename F>
auto Guarded(F handler) {
    return [handler](auto&&... arguments) {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(arguments)...>)
                handler(std::forward<decltype(arguments)>(arguments)...);
            else
                handler();
        });
    };
}

// The last net: an event whose handler was not wrapped is guarded here.
class TGuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        RunGuarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

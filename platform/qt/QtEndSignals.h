// The signals that ask a program to end (SIGTERM, SIGHUP, SIGINT), taken into the Qt event
// loop: a signal handler may do almost nothing, so it only writes the signal's number to a
// pipe, and the loop runs the program's own ending from there, where it may save, post
// and quit as usual.
#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace parlune::platform {

class QtEndSignals {
public:
    // onEnd gets the last signal that arrived. Only one object may watch at a time (the
    // handlers are process-wide); a second one is refused with std::logic_error.
    explicit QtEndSignals(std::function<void(int signal)> onEnd);
    ~QtEndSignals();
    QtEndSignals(const QtEndSignals&) = delete;
    QtEndSignals& operator=(const QtEndSignals&) = delete;

private:
    std::function<void(int)> m_onEnd;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace parlune::platform

/*
 * Routes the three end signals into the Qt loop through the one process-wide pipe. Each handler
 * writes the signal's number as a single byte. A socket notifier on the read end drains the pipe
 * in the loop and calls onEnd with the number of the last signal only. SignalPipe also marks
 * whether an object is watching: its read end is -1 when none is. The destructor puts the default
 * actions back before closing the pipe, so no handler writes after the close.
 */
#include "platform/qt/QtEndSignals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include "platform/log/Log.h"

namespace parlune::platform {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, read by the loop; -1 while nobody watches.
int SignalPipe[2] = {-1, -1};

void onSignal(int signal) {
    // Every number in kEndSignals fits in one char, so the loop side reads it back unchanged.
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &byte, 1);
}

}  // namespace

QtEndSignals::QtEndSignals(std::function<void(int)> onEnd) : m_onEnd(std::move(onEnd)) {
    if (SignalPipe[0] >= 0) throw std::logic_error("the end signals are watched already");
    // Without a pipe the signals keep their default: the program still ends, unsaved.
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        parlune::log::error("The end signals keep their default: no pipe ({})", std::strerror(errno));
        return;
    }
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
    m_notifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char buffer[16];
        int last = 0;
        // The read end is non-blocking, so the loop stops when the pipe is empty instead of
        // waiting. Three signals that arrive between two wakes give one call to onEnd, with the
        // number of the third.
        for (ssize_t got; (got = ::read(SignalPipe[0], buffer, sizeof buffer)) > 0;) last = buffer[got - 1];
        if (last > 0 && m_onEnd) m_onEnd(last);
    });
}

QtEndSignals::~QtEndSignals() {
    if (!m_notifier) return;
    m_notifier.reset();
    // This runs before the closes below, so a late signal takes its default action instead of
    // writing to a descriptor that is closed or already reused.
    for (int signal : kEndSignals) std::signal(signal, SIG_DFL);
    ::close(SignalPipe[0]);
    ::close(SignalPipe[1]);
    SignalPipe[0] = SignalPipe[1] = -1;
}

}  // namespace parlune::platform

// The Qt loop host: two socket notifiers (the message socket and the wake descriptor)
// and one single-shot timer for the next due timer of the program.
#include "platform/qt/QtLoopHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

namespace parlune::platform {

QtLoopHost::QtLoopHost() {
    auto watch = [this](int descriptor) -> std::unique_ptr<QSocketNotifier> {
        if (descriptor < 0)
            return nullptr;
        auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        connect(notifier.get(), &QSocketNotifier::activated, this, &QtLoopHost::serve);
        return notifier;
    };
    m_socketNotifier = watch(messageSocketDescriptor());
    m_wakeNotifier = watch(wakeDescriptor());
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QtLoopHost::serve);
    m_resume.setSingleShot(true);
    connect(&m_resume, &QTimer::timeout, this, &QtLoopHost::serve);
    setLoopHost(this);
    // Whatever was queued before we took over is served as soon as Qt runs.
    QTimer::singleShot(0, this, &QtLoopHost::serve);
}

QtLoopHost::~QtLoopHost() {
    if (&loopHost() == this)
        setLoopHost(nullptr);
}

void QtLoopHost::serve() {
    // A handler may run a nested loop (a modal dialog, the conversion wait) while messages
    // that already arrived still wait in the queue behind it; no descriptor would wake the
    // nested loop for them. This timer brings it back here at once; pumpMessages is
    // re-entrant, so the nested loop serves the rest. It never fires when no handler
    // nests: it is stopped before Qt's loop runs again.
    m_resume.start(0);
    std::optional<int> quit = pumpMessages();
    m_resume.stop();
    if (quit) {
        m_quit = quit;
        // Only a running loop is ended; outside one, exit() would make every later
        // modal loop return at once, and run() ends on the kept code instead.
        if (m_running)
            QCoreApplication::exit(*quit);
    }
    armTimer();
}

void QtLoopHost::armTimer() {
    auto due = nextTimerDue();
    if (!due) {
        m_timer.stop();
        return;
    }
    m_timer.start(static_cast<int>(std::min<long long>(due->count(), 1 << 30)));
}

void QtLoopHost::processPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    serve();
}

int QtLoopHost::run() {
    if (!m_quit) {
        m_running = true;
        int code = QCoreApplication::exec();
        m_running = false;
        if (!m_quit)
            return code;
    }
    return *std::exchange(m_quit, std::nullopt);
}

}  // namespace parlune::platform

// The Qt loop host: two socket notifiers (the message socket and the wake descriptor)
// and one single-shot timer for the next due timer of the program.
#include "platform/qt/QtLoopHost.h"

#include <QCoreApplication>
#include <QEventLoop>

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
    setLoopHost(this);
    // Whatever was queued before we took over is served as soon as Qt runs.
    QTimer::singleShot(0, this, &QtLoopHost::serve);
}

QtLoopHost::~QtLoopHost() {
    if (&loopHost() == this)
        setLoopHost(nullptr);
}

void QtLoopHost::serve() {
    // A handler that runs a nested loop (a modal dialog) comes back here from inside
    // the loop; pumpMessages itself is re-entrant, so the nested loop serves too.
    std::optional<int> quit = pumpMessages();
    if (quit) {
        m_quit = quit;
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
    if (m_quit)
        return *m_quit;
    int code = QCoreApplication::exec();
    return m_quit ? *m_quit : code;
}

}  // namespace parlune::platform

// Serves the program's message queue and timers from Qt's event loop, so a Qt program's
// windows get posted messages and timer ticks wherever Qt runs events: in the main loop,
// inside modal dialogs and inside ProcessMessages.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/windows/Windows.h"

namespace parlune::platform {

// Installs itself as the program's loop host while it lives; create it after the
// QApplication and before the first window.
class QtLoopHost final : public QObject, public LoopHost {
public:
    QtLoopHost();
    ~QtLoopHost() override;
    QtLoopHost(const QtLoopHost&) = delete;
    QtLoopHost& operator=(const QtLoopHost&) = delete;

    // Runs Qt's pending events, then everything queued for our windows.
    void processPending() override;
    // Runs Qt's loop until the quit message (or QCoreApplication::exit) ends it.
    int run() override;

private:
    // Takes what has arrived, dispatches it and sets the timer for the next due tick.
    void serve();
    void armTimer();

    std::unique_ptr<QSocketNotifier> m_socketNotifier;
    std::unique_ptr<QSocketNotifier> m_wakeNotifier;
    QTimer m_timer;
    QTimer m_resume;
    // A quit message taken before the loop ran: run() then ends at once with it.
    std::optional<int> m_quit;
    bool m_running = false;
};

}  // namespace parlune::platform

// The player's loop host over Qt.
#include "player/PlayerLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include "platform/hotkeys/HotKeys.h"

namespace parlune::player {

PlayerLoopHost::PlayerLoopHost() {
    m_socket = std::make_unique<QSocketNotifier>(parlune::platform::messageSocketDescriptor(), QSocketNotifier::Read);
    m_wake = std::make_unique<QSocketNotifier>(parlune::platform::wakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(m_socket.get(), &QSocketNotifier::activated, &m_context, [this] { pump(); });
    QObject::connect(m_wake.get(), &QSocketNotifier::activated, &m_context, [this] { pump(); });
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { pump(); });
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        // Hot-key events already read off the X connection would not wake the notifier.
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_context,
                         [] { parlune::platform::dispatchHotKeyEvents(); });
    }
    parlune::platform::setLoopHost(this);
}

PlayerLoopHost::~PlayerLoopHost() { parlune::platform::setLoopHost(nullptr); }

void PlayerLoopHost::pump() {
    if (const auto code = parlune::platform::pumpMessages()) {
        m_exitCode = code;
        QCoreApplication::exit(*code);
        return;
    }
    if (const auto due = parlune::platform::nextTimerDue())
        m_timer.start(static_cast<int>(std::max<long long>(0, due->count())));
    else
        m_timer.stop();
}

void PlayerLoopHost::processPending() {
    QCoreApplication::processEvents();
    pump();
}

int PlayerLoopHost::run() {
    pump();
    // A quit taken before the loop started would be lost on a loop not yet running.
    if (m_exitCode) return *m_exitCode;
    const int code = QCoreApplication::exec();
    return m_exitCode ? *m_exitCode : code;
}

}  // namespace parlune::player

// Serves the player's window messages and timers from Qt's event loop, so the tray
// menu and message boxes (which run nested loops) do not hold them up.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/windows/Windows.h"

namespace parlune::player {

class PlayerLoopHost : public parlune::platform::LoopHost {
public:
    PlayerLoopHost();
    ~PlayerLoopHost() override;
    void processPending() override;
    int run() override;

private:
    void pump();
    std::unique_ptr<QSocketNotifier> m_socket;
    std::unique_ptr<QSocketNotifier> m_wake;
    QTimer m_timer;
    QObject m_context;
    std::optional<int> m_exitCode;
};

}  // namespace parlune::player

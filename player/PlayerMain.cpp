// parlune-player: the resident player. A Qt application (for the tray icon, its menu
// and message boxes) whose loop also serves the player's window messages and timers,
// the X hot-key connection, and the signals that end it.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <exception>

#include "platform/hotkeys/HotKeys.h"
#include "platform/log/Log.h"
#include "platform/qt/QtEndSignals.h"
#include "platform/qt/QtGuardedApplication.h"
#include "platform/qt/QtLoopHost.h"
#include "platform/root/DataRoot.h"
#include "platform/system/Screen.h"
#include "player/PlayerNames.h"
#include "player/PlayerShell.h"
#include "player/PlayerState.h"

namespace {

// What must be there before anything starts; false (with the reason logged) when not.
bool canRun() {
    // The player draws the wallpaper and grabs its keys on an X display; without one Qt's
    // X platform would end it with abort(). Only a headless Qt platform (the tests') runs
    // it without a display.
    if (const auto why = parlune::platform::whyNoDisplayFor(parlune::platform::DisplayNeed::XDisplay)) {
        parlune::log::error("The player needs an X display: {}", *why);
        return false;
    }
    try {
        parlune::platform::dataRoot();
    } catch (const std::exception& error) {
        parlune::log::error("The player has nowhere to keep its settings: {}", error.what());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!canRun()) return 1;
    // The player runs without a window of its own; closing a message box or menu must
    // not end it. Exceptions out of any slot or handler are logged by the application.
    parlune::platform::QtGuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    parlune::platform::QtLoopHost loop;

    // SIGTERM, SIGHUP and SIGINT end the player as closing it does: its state is saved
    // once, its tray icon removed and its handle cleared.
    parlune::platform::QtEndSignals endSignals([](int last) {
        if (parlune::player::PlayerWindow && !parlune::player::player_shut_down()) {
            DestroyWindow(parlune::player::PlayerWindow);
        } else if (!parlune::player::PlayerWindow) {
            // No player yet (a message box is up): nothing to save, end as the signal asks.
            std::signal(last, SIG_DFL);
            std::raise(last);
        }
    });
    // The end of the desktop session.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
        if (parlune::player::PlayerWindow)
            SendMessage(parlune::player::PlayerWindow, WM_QUERYENDSESSION, 0, 0);
    });

    // Hot keys arrive on the player's own X connection.
    std::unique_ptr<QSocketNotifier> hotKeys;
    if (const int descriptor = parlune::platform::hotKeyDescriptor(); descriptor >= 0) {
        hotKeys = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        QObject::connect(hotKeys.get(), &QSocketNotifier::activated, [] { parlune::platform::dispatchHotKeyEvents(); });
        // Events already read off the connection (while grabbing) would not wake it.
        // Emitted by the dispatcher itself, outside the application's guard.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] {
            parlune::log::guarded("Reading the hot keys", [] { parlune::platform::dispatchHotKeyEvents(); });
        });
    }
    const int code = parlune::player::WinMain();
    hotKeys.reset();
    parlune::platform::closeHotKeys();
    return code;
}

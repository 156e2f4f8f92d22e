// Parlune.scr: the companion screen saver. It shows the pictures the player hands it,
// full screen, until a key is pressed or the mouse moves. It tells the player it has
// started (command 43, with its window) and ended (command 44); each picture arrives as
// command 42 with the file and its placement in the settings tree. It does not lock the
// screen.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

#include "catalogue/WindowNames.h"
#include "platform/log/Log.h"
#include "platform/qt/QtEndSignals.h"
#include "platform/qt/QtGuardedApplication.h"
#include "platform/qt/QtLoopHost.h"
#include "platform/screensaver/ScreenSaver.h"
#include "platform/windows/Windows.h"
#include "screensaver/SaverForm.h"
#include "screensaver/SaverScreen.h"
#include "screensaver/SaverSettings.h"

namespace {

using namespace parlune::names;

TSaverForm* SaverForm = nullptr;

// Shows the picture the player has just made ready.
void showNextPicture() {
    const auto next = parlune::screensaver::readSaverPicture();
    const auto picture = parlune::screensaver::loadSaverPicture(next.file);
    const auto screen = parlune::screensaver::saverScreen(picture, next.displayType, SaverForm->width(), SaverForm->height());
    QImage image(screen.width, screen.height, QImage::Format_RGB32);
    for (int y = 0; y < screen.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < screen.width; ++x) row[x] = 0xFF000000u | screen.at(x, y);
    }
    SaverForm->showScreen(std::move(image));
}

LRESULT saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == static_cast<WPARAM>(pcChangeNow)) {
        if (SaverForm) showNextPicture();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void tellPlayer(int command, LPARAM second) {
    if (const HWND player = FindWindow(kPlayerClass, nullptr)) PostMessage(player, WM_KEYDOWN, command, second);
}

}  // namespace

int main(int argc, char** argv) {
    parlune::platform::QtGuardedApplication app(argc, argv);
    parlune::platform::QtLoopHost loop;

    // Ended from outside (SIGTERM, SIGHUP, SIGINT), it still tells the player.
    parlune::platform::QtEndSignals endSignals([](int signal) {
        parlune::log::info("screen saver: ended by signal {}", signal);
        QApplication::quit();
    });

    WNDCLASS windowClass;
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.lpszClassName = parlune::platform::kScreenSaverClass;
    RegisterClass(&windowClass);
    const HWND window = CreateWindow(parlune::platform::kScreenSaverClass, "Parlune Screen Saver", WS_POPUP, 0, 0, 0, 0,
                                     0, 0, 0, nullptr);
    if (window == 0) return 1;

    TSaverForm form;
    SaverForm = &form;
    form.OnEnd = [] { QApplication::quit(); };
    form.EndOnMouseMove = parlune::screensaver::readEndOnMouseMove();
    // The whole screen also where no window manager acts on the full-screen request.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) form.setGeometry(screen->geometry());
    form.showFullScreen();
    // Every key comes here while the saver shows, whichever window had the focus.
    QTimer::singleShot(0, &form, [&form] {
        form.activateWindow();
        form.grabKeyboard();
    });

    tellPlayer(pcScreenSaverStarted, static_cast<LPARAM>(window));
    const int code = app.exec();
    tellPlayer(pcScreenSaverEnded, 0);
    SaverForm = nullptr;
    DestroyWindow(window);
    return code;
}

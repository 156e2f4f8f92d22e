// parlune: the configuration program. It refuses a second instance, loads the settings,
// creates its windows and runs its loop until the main window closes; started by the
// player as "parlune Config <window>", it tells the player that it has ended (command
// 41) however it ends, an escaping error included. With "/SCREENSAVER" as its last
// argument it only edits the companion screen saver's settings.
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalogue/CatalogueLists.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/Settings.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/WindowNames.h"
#include "configui/dialogs/AboutForm.h"
#include "configui/dialogs/InputForm.h"
#include "configui/dialogs/TipForm.h"
#include "configui/main/Artwork.h"
#include "configui/main/CommandLine.h"
#include "configui/main/FavouritesForm.h"
#include "configui/main/HackForm.h"
#include "configui/main/MainForm.h"
#include "configui/main/ProgramFrame.h"
#include "configui/main/ProgramState.h"
#include "configui/pictures/InputFormPrompt.h"
#include "configui/pictures/MovePictureForm.h"
#include "configui/pictures/OpenPictureForm.h"
#include "configui/properties/ProgramArguments.h"
#include "configui/properties/PropertiesForm.h"
#include "configui/properties/ScreenSaverSettingsMode.h"
#include "platform/log/Log.h"
#include "platform/qt/EventGuard.h"
#include "platform/qt/QtGuardedApplication.h"
#include "platform/qt/QtLoopHost.h"
#include "platform/system/ProgramNames.h"
#include "platform/system/Screen.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/QtApplicationHooks.h"

using parlune::platform::kEventHandler;
using parlune::log::guarded;

namespace {

int SignalPipe[2] = {-1, -1};

void onSignal(int signal) {
    const char byte = static_cast<char>(signal);
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &byte, 1);
}

// SIGTERM, SIGHUP and SIGINT close the main window as its close box does, so the
// settings are saved; without a main window the program ends as the signal asks.
std::unique_ptr<QSocketNotifier> closeOnSignals() {
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return nullptr;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    auto notifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [] {
        char buffer[16];
        int last = 0;
        for (ssize_t got; (got = ::read(SignalPipe[0], buffer, sizeof buffer)) > 0;) last = buffer[got - 1];
        if (MainForm && !ClosingDown) {
            guarded(kEventHandler, [] { MainForm->close(); });
        } else if (!MainForm && last > 0) {
            std::signal(last, SIG_DFL);
            std::raise(last);
        }
    });
    return notifier;
}

// Everything between the instance test and the hand-back.
int runProgram(int argc, char** argv) {
    // Without a display Qt's X platform would end the process at once; the program says
    // why and ends by itself instead, so the hand-back still reaches a waiting player.
    if (parlune::platform::whyNoDisplayFor(parlune::platform::DisplayNeed::AnyDisplay)) {
        parlune::log::error("no display to show the configuration window on (DISPLAY is not set or does not answer)");
        return 1;
    }
    parlune::platform::QtGuardedApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ProgramIcon());
    parlune::platform::QtLoopHost loop;
    installQtApplicationHooks();
    ShowHandlerErrors();
    const std::unique_ptr<QSocketNotifier> signalWatch = closeOnSignals();
    try {
        Application->Initialize();
        Application->Title = parlune::names::kConfigurationTitle;
        ProgramFolder = ExecutableFolder();
        Application->HelpFile = ProgramFolder + parlune::names::kHelpFile;
        auto hackForm = std::make_unique<THackForm>();
        HackForm = hackForm.get();
        SettingsRegistry = std::make_unique<TRegistry>();
        SettingsRegistry->SetRootKey(HKEY_CURRENT_USER);
        LoadSettings();

        if (ScreenSaverSettingsMode) {
            // The dialog alone; it saves the settings however it was closed.
            RunScreenSaverSettingsMode();
            SettingsRegistry.reset();
            HackForm = nullptr;
            return 0;
        }
        // Every form once, in this order, owned by the program.
        auto mainForm = std::make_unique<TMainForm>();
        auto favouritesForm = std::make_unique<TFavouritesForm>(mainForm.get());
        FavouritesForm = favouritesForm.get();
        auto aboutForm = std::make_unique<TAboutForm>(mainForm.get());
        AboutForm = aboutForm.get();
        auto movePictureForm = std::make_unique<TMovePictureForm>(mainForm.get());
        movePictureForm->SetGroupImages(mainForm->ImageList1.Icon(kImageEnabledGroup),
                                        mainForm->ImageList1.Icon(kImageDisabledGroup));
        auto openPictureForm = std::make_unique<TOpenPictureForm>(mainForm.get());
        auto inputForm = std::make_unique<TInputForm>(mainForm.get());
        InputForm = inputForm.get();
        const TInputFormPrompt inputPrompt(*inputForm);
        auto propertiesForm = std::make_unique<TPropertiesForm>(mainForm.get());
        PropertiesForm = propertiesForm.get();
        auto tipForm = std::make_unique<TTipForm>(mainForm.get());
        TipForm = tipForm.get();

        // Application.Run: the first form is shown, hides itself, and its activation
        // brings up the main window; so does every later activation of the program.
        HackForm->FormShow();
        HackForm->FormActivate();
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive && HackForm) guarded(kEventHandler, [] { HackForm->FormActivate(); });
        });
        Application->Run();
        HackForm = nullptr;
        return Application->ExitCode();
    } catch (const std::exception& error) {
        // Shown while the application can still show it; the hand-back follows.
        Application->ShowException(error);
        SettingsRegistry.reset();
        HackForm = nullptr;
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Recorded once: the forms read the same arguments (the properties dialog's "&Preview"
    // tells the same player the hand-back does).
    SetProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
    const TCommandLine commandLine = ReadCommandLine(argv[0], ProgramArguments());
    ScreenSaverSettingsMode = commandLine.screenSaverSettingsMode;
    return RunConfigurationProgram(commandLine, [&] { return runProgram(argc, argv); });
}

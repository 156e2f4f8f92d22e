// parlune-setup: with "-install" it shows the setup window and installs from the folder
// it runs from; with any other argument, or none, it removes the installation whose log
// lies beside it (the menu's "Uninstall Parlune" starts it so). The checks come first
// either way.
#include <cstring>

#include "platform/log/Log.h"
#include "platform/qt/QtGuardedApplication.h"
#include "platform/system/Screen.h"
#include "setup/BrowseForm.h"
#include "setup/CheckSystem.h"
#include "setup/LicenseForm.h"
#include "setup/SetupForm.h"
#include "setup/SetupState.h"
#include "setup/Uninstaller.h"
#include "toolkit/app/Application.h"
#include "toolkit/app/QtApplicationHooks.h"

int main(int argc, char** argv) {
    // Without a display Qt's X platform would end the program with abort(); it says why
    // and ends instead, having done nothing.
    if (const auto why = parlune::platform::whyNoDisplayFor(parlune::platform::DisplayNeed::AnyDisplay)) {
        parlune::log::error("Setup needs a display: {}", *why);
        return 1;
    }
    // The first argument as given, before Qt looks at the command line.
    const bool install = argc > 1 && std::strcmp(argv[1], "-install") == 0;
    parlune::platform::QtGuardedApplication app(argc, argv);
    installQtApplicationHooks();
    Application->Title = "Kestrum Setup Program";
    parlune::setup::initialiseFolders();

    TLicenseForm licenseForm;
    TBrowseForm browseForm;
    TSetupForm setupForm(licenseForm, browseForm);

    if (!CheckSystem()) return 0;
    if (!install) {
        RunUninstall();
        return 0;
    }
    setupForm.show();
    return app.exec();
}

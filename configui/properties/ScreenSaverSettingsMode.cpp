// The screen-saver settings mode: the dialog on its last page, then the save.
#include "configui/properties/ScreenSaverSettingsMode.h"

#include <QTabWidget>
#include <memory>

#include "catalogue/Settings.h"
#include "configui/properties/PropertiesForm.h"
#include "toolkit/app/Application.h"

void RunScreenSaverSettingsMode() {
    {
        auto form = std::make_unique<TPropertiesForm>();
        form->PageControl1->setCurrentWidget(form->TabSheet4);
        form->ShowModal();
    }
    // Cancelled or not: the tree is rewritten from the settings held in memory, which
    // hold what the controls wrote at once.
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        Application->ShowException(error);
    }
}

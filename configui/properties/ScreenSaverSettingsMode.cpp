// Until the properties dialog exists, the mode has no dialog to show: the settings are
// saved as they were loaded.
#include "configui/properties/ScreenSaverSettingsMode.h"

void RunScreenSaverSettingsMode() {}
